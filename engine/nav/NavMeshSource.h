#pragma once
// Marks an object as navigation-static: geometry the navigation mesh is built from. Either an
// axis-aligned box centred on the object's position (its rotation is ignored), sized `size` times the
// object's lossy scale; or, with fromColliders, the shapes of the live, non-trigger colliders (box,
// sphere, capsule, mesh) on the object and its descendants, placed as physics places them, so the
// level's geometry is authored once. A descendant with a NavMeshSource of its own is left to it.
// Walkable geometry is ground agents may stand on (its upward faces no steeper than the mesh's
// maxSlope); Obstacle geometry is solid: no mesh inside or on top of it, and agents keep their radius
// away from its sides (a mesh obstacle is solid below each of its triangles).
// Enabling, disabling or changing a source makes the mesh rebuild before its next use; the geometry
// is read at that build, so moving a source or editing its colliders afterwards needs a changed
// source (or NavigationSystem::markDirty) to show.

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
    bool fromColliders() const { return fromColliders_; }
    void setFromColliders(bool fromColliders);

    // World-space box corners (the object's position and lossy scale applied).
    Vector3 worldMin() const;
    Vector3 worldMax() const;

    template <class D>
    static void describe(D& d) {
        d.field("kind", &NavMeshSource::kind_);
        // Unused with fromColliders.
        d.field("size", &NavMeshSource::size_, above(0).in("local units"));
        d.field("fromColliders", &NavMeshSource::fromColliders_);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void changed() const;

    NavSourceKind kind_ = NavSourceKind::Walkable;
    Vector3 size_{1, 1, 1};
    bool fromColliders_ = false;
};

} // namespace engine
