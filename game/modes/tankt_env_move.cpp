/*
 * Moves the road and recycles its pieces as the tank passes over them. start lists the child
 * pieces and their triggers in two parallel vectors, and update slides the parent, carrying the
 * children along. tanktContacts calls flow with the trigger entered, which finds the piece's index
 * and repositions the one before it.
 */
#include "game/modes/tankt_env_move.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"tankt_env_move", [] { tankt_env_move::instance.reset(); }};
} // namespace

void tankt_env_move::awake() {
    instance = this;
}

void tankt_env_move::onDestroy() {
    // A later awake may have replaced the instance; only the current holder clears it.
    if (instance.get() == this) {
        instance.reset();
    }
}

void tankt_env_move::start() {
    forward = forward_b ? 1 : -1;
    patches.clear();
    triggers_1.clear();
    for (engine::Transform* piece : transform().children()) {
        patches.emplace_back(piece);
        engine::Transform* trigger = piece->child(triggerChildNo);
        if (!trigger) {
            engine::Log::error("tankt_env_move on {}: road piece {} has no child {} for its trigger", gameObject().path(),
                               piece->gameObject().name(), triggerChildNo);
        }
        // A missing trigger is stored as an empty entry, so that index k means the same piece in
        // both vectors.
        triggers_1.emplace_back(trigger);
    }
}

void tankt_env_move::update() {
    transform().translate(vect * (speed * static_cast<float>(forward) * engine::Time::deltaTime()),
                          engine::Space::World);
}

void tankt_env_move::flow(engine::Transform& trn) {
    const int n = static_cast<int>(triggers_1.size());
    if (n == 0) {
        return;
    }
    bool found = false;
    for (int k = 0; k < n; ++k) {
        engine::Transform* t = triggers_1[static_cast<std::size_t>(k)].get();
        if (!t) {
            continue;
        }
        if (t == &trn) {
            index_tr = k;
            found = true;
            // The entered trigger is switched off and the others on, so it cannot fire again until
            // flow runs for another piece.
            t->gameObject().setActive(false);
        } else {
            t->gameObject().setActive(true);
        }
    }
    if (!found) {
        return;
    }
    // Neighbours wrap around: with 4 pieces, entering piece 0 gives previous 3 and next 1, so
    // piece 3 moves beyond piece 1.
    index_tr_previous = index_tr == 0 ? n - 1 : index_tr - 1;
    index_tr_next = index_tr == n - 1 ? 0 : index_tr + 1;
    engine::Log::info(" --next: {} --curr: {} --old: {}", index_tr_next, index_tr, index_tr_previous);
    engine::Transform* previous = patches[static_cast<std::size_t>(index_tr_previous)].get();
    engine::Transform* next = patches[static_cast<std::size_t>(index_tr_next)].get();
    engine::Transform* attach = next ? next->child(nextOffsetPosChildNo) : nullptr;
    // With one or two pieces previous and next are the same piece, which must not be attached to
    // itself.
    if (previous && attach && previous != next) {
        previous->setPosition(attach->position());
    }
}

} // namespace game
