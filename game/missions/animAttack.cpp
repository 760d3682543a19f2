/*
 * Turns attack requests into an animation plus a timed effect, while a per-frame pass handles
 * keys, ground contact, vertical motion and walking. buttonAttack() takes a lock, plays the
 * variant and starts the effect() sequence, which gives the lock back. Two gates hold off a new
 * attack: that lock and the animator's layer 1, read by attackLayerIdle(). update() uses the same
 * layer test to switch the walking controller on and off, whereas animFunc() passes both gates by.
 */
#include "game/missions/animAttack.h"

#include "game/missions/dogGround.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace game {

void animAttack::setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}

void animAttack::start() {
    cc_ = engine::Ref<Character_Controller>(getComponent<Character_Controller>());
    if (!anim) {
        // The controller's animator takes precedence over one on this object, so cc_ has to be
        // resolved first.
        anim = cc_ && cc_->animator_ ? cc_->animator_
                                     : engine::Ref<engine::Animator>(getComponent<engine::Animator>());
    }
}

bool animAttack::attackLayerIdle() const {
    // With no animator or no second layer there is no attack state to wait for; answering false
    // here would block attacks and walking for good.
    if (!anim || anim->layerCount() < 2) {
        return true;
    }
    return anim->getCurrentAnimatorStateInfo(1).isName("none");
}

void animAttack::buttonAttack(int i) {
    if (!attackLayerIdle() || cannotAttack_sabar) {
        return;
    }
    cannotAttack_sabar = true;
    if (anim) {
        anim->setInteger("mAnim", i);
        anim->play("attack");
    }
    // Variants 5 and 6 release the lock before their wait, so an earlier effect may still be
    // pending; stopping it keeps one effect running at a time.
    stopSequence("effect");
    startSequence("effect", effect(i));
}

void animAttack::buttonAttackKP() {
    // The toggle happens before the gates are tested, so a refused press uses up its turn: after a
    // played 6, a refused 5 is followed by 6 again.
    x = x == 6 ? 5 : 6;
    buttonAttack(x);
}

void animAttack::animFunc() {
    if (index > 4) {
        index = 1;
    }
    if (anim) {
        anim->setInteger("mAnim", index);
        anim->play("attack");
    }
    ++index;
}

void animAttack::sprintStart() {
    if (cc_) {
        cc_->flashSpeed = true;
    }
    setActive(particlesFlashSpeed, true);
    FX_Play(SprintSound, true);
}

void animAttack::sprintEnd() {
    if (cc_) {
        cc_->flashSpeed = false;
    }
    setActive(particlesFlashSpeed, false);
    FX_Play(SprintSound, false);
}

void animAttack::ccEnable(bool val) {
    if (cc_) {
        cc_->setEnabled(val);
    }
}

void animAttack::FX_Play(int i, bool active) {
    // A negative or too large index, or an empty slot, is ignored. The sign test comes first,
    // since the cast would turn a negative index into a huge one.
    if (i < 0 || i >= static_cast<int>(asArray.size()) || !asArray[static_cast<std::size_t>(i)]) {
        return;
    }
    engine::AudioSource& source = *asArray[static_cast<std::size_t>(i)];
    // A source already playing is left alone, so repeated calls do not restart the sound.
    if (active && !source.isPlaying()) {
        source.play();
    } else if (!active && source.isPlaying()) {
        source.stop();
    }
}

engine::Sequence animAttack::effect(int i) {
    switch (i) {
    case 1:
        // Times add up from the attack's start: the swarm appears at 1.3 s, its sphere is on from
        // 2.8 s to 5.3 s, and the lock lasts until then.
        co_await engine::wait(1.3f);
        if (swarm && swarmPoint) {
            engine::instantiate(*swarm, swarmPoint->position(), swarmPoint->rotation(), swarmPoint.get());
        }
        co_await engine::wait(1.5f);
        setActive(swarmSphere, true);
        co_await engine::wait(2.5f);
        setActive(swarmSphere, false);
        break;
    case 2:
        co_await engine::wait(1.1f);
        if (gola) {
            // One object is reused for every shot: switched off, moved to the spawn point, then
            // switched on, so it never shows in between.
            gola->setActive(false);
            if (spawnPoint) {
                gola->transform().setPosition(spawnPoint->position());
                gola->transform().setRotation(spawnPoint->rotation());
            }
            gola->setActive(true);
        }
        FX_Play(ProjectileSound, true);
        co_await engine::wait(1);
        break;
    case 3:
        co_await engine::wait(1);
        FX_Play(FlamesSound, true);
        setActive(flames, true);
        for (const auto& ps : parts_flames) {
            if (ps) {
                ps->play();
            }
        }
        co_await engine::wait(2.7f);
        FX_Play(FlamesSound, false);
        for (const auto& ps : parts_flames) {
            if (ps) {
                ps->stop();
            }
        }
        setActive(flames, false);
        break;
    case 5:
        // Released before the wait, so that only the animator layer, not the effect's timing,
        // holds back the next quick attack.
        cannotAttack_sabar = false;
        co_await engine::wait(0.4f);
        setActive(attackSphere, true);
        break;
    case 6:
        cannotAttack_sabar = false;
        co_await engine::wait(0.35f);
        setActive(attackSphere, true);
        break;
    default:
        break;
    }
    // Reached by every variant; those without a case, such as 0 and 4, release the lock with no
    // effect.
    cannotAttack_sabar = false;
}

void animAttack::update() {
    if (engine::Input::getKeyUp(engine::KeyCode::U)) {
        animFunc();
    }
    if (engine::Input::getKeyDown(engine::KeyCode::LeftShift)) {
        sprintStart();
    }
    if (engine::Input::getKeyUp(engine::KeyCode::LeftShift)) {
        sprintEnd();
    }
    const float dt = engine::Time::deltaTime();
    const auto hit = probeGround(transform().position(), radius, dist, ground);
    Grounded = hit.has_value();
    // In the air rh keeps the last ground hit.
    if (hit) {
        rh = *hit;
    }
    if (anim) {
        anim->setBool("Grounded", Grounded);
    }
    const bool jumpPressed =
        engine::Input::getButtonDown("Jump") || engine::Input::getKeyDown(engine::KeyCode::I);
    if (jumpPressed && Grounded) {
        // Overwrites whatever fall speed had built up, so each jump starts at the full jumpSpeed.
        moveDirection.y = jumpSpeed;
        if (anim) {
            anim->setBool("Jump", true);
        }
    } else {
        if (anim) {
            anim->setBool("Jump", false);
        }
        // Scaling by dt and the tuned rate makes the loss exactly downAccel in a frame of the
        // tuned length: with the defaults, 6 falls to 0 in 8 such frames.
        moveDirection.y -= downAccel * dt * Character_Controller::TunedFrameRate;
        // Caps the fall speed, which also builds up while standing, since only a jump resets it.
        moveDirection.y = std::max(moveDirection.y, -30.0f);
    }
    if (auto* mover = getComponent<engine::CharacterController>(); mover && mover->enabled()) {
        mover->move(moveDirection * dt);
    }
    if (cc_) {
        // Rewritten each frame, so walking returns by itself once the layer is back in its idle
        // state.
        cc_->setEnabled(attackLayerIdle());
    }
}

} // namespace game
