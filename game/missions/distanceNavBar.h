#pragma once
// The distance bar: the distance from the dog to the current objective in whole metres, a bar that
// fills and turns from red to green as the dog closes in, and an optional pass when it comes closer
// than a set distance. The bar's range starts at 100 and only grows, following the largest distance
// measured in the level.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class distanceNavBar : public engine::Component {
public:
    int distance = 0;
    // 1 - distance / range.
    float nearest = 0;
    // The bar's range; never less than the largest distance measured so far.
    float offset = 100;
    engine::Ref<engine::GameObject> navBarParent;
    engine::Ref<engine::Image> bar_;
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> destination;
    bool barFeature = false;
    bool levelCompOnDistance = false;
    float distComp = 0;
    float dist = 0;

    static constexpr float PassDelay = 3;

    template <class D>
    static void describe(D& d) {
        using C = distanceNavBar;
        d.field("offset", &C::offset);
        d.field("navBarParent", &C::navBarParent);
        d.field("bar_", &C::bar_);
        d.field("text_", &C::text_);
        d.field("myTransform", &C::myTransform);
        d.field("destination", &C::destination);
        d.field("barFeature", &C::barFeature);
        d.field("levelCompOnDistance", &C::levelCompOnDistance);
        d.field("distComp", &C::distComp);
        d.method("enableFeature_bar", &C::enableFeature_bar);
        d.method("enableFeature_levelComp", &C::enableFeature_levelComp);
    }

    void enableFeature_bar();
    // Passes the level (3 s later) once the dog is closer than `dist` to the destination.
    void enableFeature_levelComp(float dist);

protected:
    void start() override;
    void update() override;

private:
    int shownDistance_ = -1;
    bool completionLogged_ = false;
};

} // namespace game
