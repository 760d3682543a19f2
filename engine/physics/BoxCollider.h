#pragma once
// A box centred on `center`. Scene data: "size" (Vector3, local units, each > 0).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    // Components <= 0 are refused with an error.
    void setSize(const Vector3& size);
    ColliderShape shape() const override;

    template <class D>
    static void describe(D& d) {
        Collider::describe(d);
        d.field("size", &BoxCollider::size_);
    }

private:
    Vector3 size_{1, 1, 1};
};

} // namespace engine
