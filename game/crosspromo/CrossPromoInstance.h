#pragma once
// The cross-promotion objects are one of a kind: the first to wake is kept and, as a root object,
// survives scene loads; a later copy destroys its own object.

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

// From awake(): false when `self` is a copy (its object is then being destroyed).
template <class T>
bool claimCrossPromoInstance(engine::Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        engine::destroy(self.gameObject());
        return false;
    }
    instance = &self;
    if (!self.gameObject().transform().parent()) {
        engine::dontDestroyOnLoad(self.gameObject());
    }
    return true;
}

// From onDestroy(): forgets `self` if it is the kept one.
template <class T>
void releaseCrossPromoInstance(engine::Ref<T>& instance, const T& self) {
    if (instance.get() == &self) {
        instance.reset();
    }
}

} // namespace game
