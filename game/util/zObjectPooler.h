#pragma once
// The pool of fixed child objects by kind: kind k's objects are the children of parentTypes[k], handed
// out in turn and wrapping to the first. Nothing is created or destroyed; a child may be handed out
// again while still in use. Kinds: 0 coin, 1 diamond, 2 magnet; debris and explosion effects follow.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class zObjectPooler : public engine::Component {
public:
    static constexpr int Coin = 0;
    static constexpr int Diamond = 1;
    static constexpr int Magnet = 2;

    inline static engine::Ref<zObjectPooler> instance;

    std::vector<engine::Ref<engine::Transform>> parentTypes;
    // The child last handed out, per kind (-1 before the first).
    std::vector<int> indexesTypes;

    template <class D>
    static void describe(D& d) {
        d.field("parentTypes", &zObjectPooler::parentTypes);
        d.field("indexesTypes", &zObjectPooler::indexesTypes);
        d.method("printNum", &zObjectPooler::printNum);
    }

    // The next child of kind `tempChildNumber`; null when the kind has no parent or no children.
    engine::GameObject* getGeneral(int tempChildNumber);
    engine::GameObject* getCoin() { return getGeneral(Coin); }
    engine::GameObject* getDiamond() { return getGeneral(Diamond); }
    engine::GameObject* getMagnet() { return getGeneral(Magnet); }
    // Only waits `index` seconds.
    void printNum(int index);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

} // namespace game
