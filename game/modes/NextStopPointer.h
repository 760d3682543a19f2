#pragma once
// The pointer to where the player goes next: a chunky arrow that hovers `height` over the top of
// whoever the player moves now (the walker or the vehicle under control), leaning toward the camera,
// and turns to point at the first active target, with the way to it in metres on the HUD
// ("Next stop  120 m"). It shows only while play runs: not before the
// objective is confirmed, not after a result, not while a cutscene plays or any of `hideWhile` (the
// panels) is open, and the arrow not once the player stands within `hideWithin` of the target.
//
// `targets` are the destination markers in the order they are looked at (a scene turns them on and
// off as its legs go); `carriers` are the walkers and vehicles the player may be moving: a vehicle
// counts while its CarController takes the player's input, a walker while its Character_Controller is
// on. `captions` (parallel to `targets`, optional) name the target on the HUD.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class NextStopPointer : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::vector<std::string> captions;
    std::vector<engine::Ref<engine::GameObject>> carriers;
    std::vector<engine::Ref<engine::GameObject>> hideWhile;
    // The arrow (a model pointing along its +z) and the HUD readout with its text.
    engine::Ref<engine::Transform> arrow;
    engine::Ref<engine::GameObject> readout;
    engine::Ref<engine::Text> distanceText;
    // Metres between the top of the carrier's solid shape and the arrow.
    float height = 1.2f;
    // Degrees the arrow's face leans toward the camera, so a chase view sees it and not its edge.
    float tilt = 50;
    float bob = 0.15f;
    float hideWithin = 4;

    template <class D>
    static void describe(D& d) {
        using C = NextStopPointer;
        d.field("targets", &C::targets);
        d.field("captions", &C::captions);
        d.field("carriers", &C::carriers);
        d.field("hideWhile", &C::hideWhile);
        d.field("arrow", &C::arrow);
        d.field("readout", &C::readout);
        d.field("distanceText", &C::distanceText);
        d.field("height", &C::height, engine::atLeast(0).in("m"));
        d.field("bob", &C::bob, engine::atLeast(0).in("m"));
        d.field("tilt", &C::tilt, engine::between(0, 85).in("deg"));
        d.field("hideWithin", &C::hideWithin, engine::atLeast(0).in("m"));
    }

    // What it points at and from where this frame (null when hidden).
    engine::GameObject* target() const { return target_.get(); }
    engine::GameObject* carrier() const { return carrier_.get(); }
    bool showing() const { return showing_; }
    // Metres on the ground from the carrier to the target (as shown).
    float metres() const { return metres_; }

    // The target to point at: the first active one; the carrier: the first one the player moves.
    engine::GameObject* activeTarget(int* index = nullptr) const;
    engine::GameObject* controlledCarrier() const;
    // Whether play runs with nothing over it (no cutscene, no panel, no result).
    bool playRuns() const;
    // World height of the top of a carrier's solid colliders (its origin without any).
    static float topOf(const engine::GameObject& carrier);

protected:
    void onDisable() override;
    void lateUpdate() override;

private:
    void show(bool readoutOn, bool arrowOn);

    engine::Ref<engine::GameObject> target_;
    engine::Ref<engine::GameObject> carrier_;
    bool showing_ = false;
    float metres_ = 0;
};

} // namespace game
