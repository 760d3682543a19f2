#pragma once
// A scripted cutscene: a list of tween transitions on scene objects, started one per pass, and a
// scene event raised 3 s after the last one has been started.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class cutscene_1 : public engine::Component {
public:
    enum class select { move = 0, rotate = 1, scale = 2 };

    struct transition {
        engine::Ref<engine::GameObject> go;
        // Ease and loop types by the tween library's names ("easeOutExpo", "none", "loop", ...).
        std::string eType = "easeOutExpo";
        std::string lType = "none";
        select mode = select::move;
        // Carried in the record; not read.
        engine::Vector3 pos;
        // The target of every mode: position, rotation angles or scale.
        engine::Vector3 rot;
        float time = 1;
        float delay = 0;
        bool isLocal = false;

        template <class D>
        static void describe(D& d) {
            d.field("go", &transition::go);
            d.field("eType", &transition::eType);
            d.field("lType", &transition::lType);
            d.field("mode", &transition::mode);
            d.field("pos", &transition::pos);
            d.field("rot", &transition::rot);
            d.field("time", &transition::time);
            d.field("delay", &transition::delay);
            d.field("isLocal", &transition::isLocal);
        }
    };

    std::vector<engine::Ref<engine::GameObject>> cams;
    engine::Ref<engine::GameObject> exa_snow;
    engine::EventList afterCutscene;
    std::vector<transition> transes;
    int flg = 0;

    template <class D>
    static void describe(D& d) {
        using C = cutscene_1;
        d.field("cams", &C::cams);
        d.field("exa_snow", &C::exa_snow);
        d.field("afterCutscene", &C::afterCutscene);
        d.field("transes", &C::transes);
        d.method("Start1", &C::Start1);
    }

    void Start1(int index);
    // Element x of arr shown, all others hidden.
    static void arrayF(const std::vector<engine::Ref<engine::GameObject>>& arr, int x);

protected:
    void start() override;

private:
    engine::Sequence run();
};

} // namespace game

template <>
struct engine::EnumNames<game::cutscene_1::select> {
    static constexpr std::pair<game::cutscene_1::select, std::string_view> values[] = {
        {game::cutscene_1::select::move, "move"},
        {game::cutscene_1::select::rotate, "rotate"},
        {game::cutscene_1::select::scale, "scale"}};
};
