#pragma once
// One update loop for many health scripts: after secToStart seconds each gets StartO once, then UpdateO
// every frame from here instead of an update of its own. buttonG collects them under parentt1.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace game {

class optimize_update : public engine::Component {
public:
    inline static const std::string DrivenType = "healthScript";

    std::vector<engine::Ref<engine::Component>> array;
    bool start_ = false;
    float secToStart = 4;
    int flg = 0;
    engine::Ref<engine::GameObject> parentt1;
    bool find_hided = false;

    template <class D>
    static void describe(D& d) {
        using C = optimize_update;
        d.field("array", &C::array);
        d.field("start", &C::start_);
        d.field("secToStart", &C::secToStart);
        d.field("parentt1", &C::parentt1);
        d.field("find_hided", &C::find_hided);
        d.method("buttonG", &C::buttonG);
    }

    void buttonG();

protected:
    void start() override;
    void update() override;

private:
    engine::Sequence begin();
    static void call(engine::Component& c, const char* operation);
};

} // namespace game
