#pragma once
// The HUD coin counter of a gameplay scene; addCash is how gameplay pays coins. The label shows the
// stored balance followed by "$", or, in scene-count mode, the coins collected in this scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class cashHandler : public engine::Component {
public:
    // The latest counter created.
    inline static engine::Ref<cashHandler> instance;

    engine::Ref<engine::Text> myCash;
    int thisSessionCash = 0;
    // Scene-count mode: coins are counted here and paid later by addAllCash.
    bool sessionCashB = false;
    bool once = false;

    template <class D>
    static void describe(D& d) {
        d.field("myCash", &cashHandler::myCash);
        d.field("thisSessionCash", &cashHandler::thisSessionCash);
        d.field("sessionCashB", &cashHandler::sessionCashB);
        d.field("once", &cashHandler::once);
        d.method("refresh", &cashHandler::refresh);
        d.method("addCash", &cashHandler::addCash);
        d.method("addAllCash", static_cast<void (cashHandler::*)()>(&cashHandler::addAllCash));
    }

    void refresh();
    void addCash(int cash);
    // Pays thisSessionCash into the store (not reset, label not refreshed).
    void addAllCash();
    void addAllCash(int cash);

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
