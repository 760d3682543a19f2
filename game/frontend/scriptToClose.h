#pragma once
// Closes a transient screen object a fixed time after it was shown; the count restarts each time the
// object is shown again.

#include "engine/core/Component.h"

namespace game {

class scriptToClose : public engine::Component {
public:
    // Game seconds the object stays up.
    float timeMax = 2.49f;
    float currentTime = 0;

    template <class D>
    static void describe(D& d) {
        d.field("timeMax", &scriptToClose::timeMax);
        d.method("closeFunction", &scriptToClose::closeFunction);
    }

    void closeFunction();

protected:
    void onEnable() override;
    void update() override;
};

} // namespace game
