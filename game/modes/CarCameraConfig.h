#pragma once
// Per-car settings for the kit camera: its third-person distance and height from the car's size
// (`automatic`), the car made the camera's player car (`search`), and the stop of the opening
// cutscene's car at its "Finish" trigger, which closes the cutscene 2.5 s later.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/physics/Bounds.h"

namespace engine {
class Transform;
}

namespace game {

class CarCameraConfig final : public engine::Component {
public:
    bool automatic = true;
    engine::Bounds combinedBounds;
    float distance = 10;
    float height = 5;
    bool search = false;

    // Copies `distance` and `height` to the kit camera, if the scene has one.
    void SetCameraSettings();
    // The largest half-extent of the box around every mesh under `obj` (particles excluded).
    float MaxBoundsExtent(engine::Transform& obj);

    template <class D>
    static void describe(D& d) {
        using C = CarCameraConfig;
        d.field("automatic", &C::automatic);
        d.field("distance", &C::distance);
        d.field("height", &C::height);
        d.field("search", &C::search);
        d.method("SetCameraSettings", &C::SetCameraSettings);
    }

protected:
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Sequence closeCutscene();
};

} // namespace game
