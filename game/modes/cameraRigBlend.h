#pragma once
// The one render camera of a scene with several camera rigs (walking, driving, riding): after the
// rigs have moved it takes the pose of the first active rig in `rigs`, and when another rig becomes
// the active one it glides from where it was to the new rig over blendSeconds (eased), so getting in
// or out of a vehicle never cuts. Put it on the camera object, after the rigs in the scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {

class cameraRigBlend : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> rigs;
    float blendSeconds = 0.8f;

    template <class D>
    static void describe(D& d) {
        d.field("rigs", &cameraRigBlend::rigs);
        d.field("blendSeconds", &cameraRigBlend::blendSeconds, engine::atLeast(0).in("s"));
    }

    // The rig followed now, or null.
    engine::Transform* current() const { return current_.get(); }
    // 0..1 of the running glide; 1 when settled.
    float blend() const { return blendSeconds > 0 ? std::min(elapsed_ / blendSeconds, 1.0f) : 1.0f; }

protected:
    void lateUpdate() override;

private:
    engine::Ref<engine::Transform> current_;
    engine::Vector3 fromPosition_;
    engine::Quaternion fromRotation_;
    float elapsed_ = 0;
};

} // namespace game
