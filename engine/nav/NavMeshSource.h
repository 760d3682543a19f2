#pragma once
// Marks an object as static geometry for the navigation mesh: an axis-aligned box centred on the
// object's position (its rotation is ignored), sized `size` times the object's lossy scale.
// A Walkable box is ground agents may stand on (its top face); an Obstacle box is solid: no mesh
// inside or on top of it, and agents keep their radius away from its sides.
// Enabling, disabling or changing a source makes the mesh rebuild before its next use.
//
// Scene data fields: "kind" ("Walkable" or "Obstacle"), "size" (Vector3, local units, each > 0).

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class NavSourceKind { Walkable, Obstacle };

template <>
struct EnumNames<NavSourceKind> {
    static constexpr std::pair<NavSourceKind, std::string_view> values[] = {
        {NavSourceKind::Walkable, "Walkable"}, {NavSourceKind::Obstacle, "Obstacle"}};
};

class NavMeshSource final : public Component {
public:
    NavSourceKind kind() const { return kind_; }
    void setKind(NavSourceKind kind);
    Vector3 size() const { return size_; }
    // Components <= 0 are refused with an error.
    void setSize(const Vector3& size);

    // World-space box corners (the object's position and lossy scale applied).
    Vector3 worldMin() const;
    Vector3 worldMax() const;

    template <class D>
    static void describe(D& d) {
        d.field("kind", &NavMeshSource::kind_);
        d.field("size", &NavMeshSource::size_);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void changed() const;

    NavSourceKind kind_ = NavSourceKind::Walkable;
    Vector3 size_{1, 1, 1};
};

} // namespace engine
