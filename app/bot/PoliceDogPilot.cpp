#include "app/bot/PoliceDogPilot.h"

#include "app/bot/BotGeometry.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/RuvakGame.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/enemyAi_robot.h"
#include "game/missions/portalScript.h"
#include "game/missions/portalsPlayer.h"
#include "game/missions/theif_controller.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::bot {

namespace {




bool shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

game::Character_Controller* theDog() {
    for (game::Character_Controller* c : engine::findObjectsOfType<game::Character_Controller>()) {
        if (c->gameObject().compareTag("Player")) {
            return c;
        }
    }
    return engine::findObjectOfType<game::Character_Controller>();
}

} // namespace

PoliceDogPilot::Stick PoliceDogPilot::stickFor(float wantedYaw, float cameraYaw, float speed) {
    const float theta = engine::Mathf::deltaAngle(cameraYaw, wantedYaw);
    Stick s;
    if (theta > -89 && theta <= 90) {
        s.vertical = 1;
        s.horizontal = theta / 90;
    } else {
        // Pulled back the facing turns 180 and the sideways axis turns the other way.
        s.vertical = -1;
        s.horizontal = engine::Mathf::clamp(engine::Mathf::deltaAngle(0, 180 - theta) / 90, -1, 1);
    }
    // The facing depends on the sideways value alone, so only the forward part can slow the walker.
    const float forward = engine::Mathf::clamp(speed - std::abs(s.horizontal), 0.05f, 1);
    s.vertical = s.vertical > 0 ? forward : -forward;
    // The controller stands still when the two cancel out.
    if (std::abs(s.vertical + s.horizontal) < 0.02f) {
        s.vertical += s.vertical > 0 ? 0.05f : -0.05f;
    }
    return s;
}

void PoliceDogPilot::sceneChanged() {
    path_.clear();
    plannedAt_ = -1e9;
    detourUntil_ = -1;
}

std::string PoliceDogPilot::explainFailure() const {
    const game::Character_Controller* dog = theDog();
    return dog && dog->isDead ? "the dog died" : std::string();
}

bool PoliceDogPilot::claims(const PilotContext&) const {
    return engine::findObjectOfType<game::RuvakGame>() && game::statics_::GAMEPLAY_STARTED &&
           !game::gameController::GamePlayOver;
}

std::optional<PoliceDogPilot::Goal> PoliceDogPilot::currentGoal() const {
    const game::RuvakGame* mode = engine::findObjectOfType<game::RuvakGame>();
    const game::bridgeUtils* hub = game::bridgeUtils::instance.get();
    if (!mode || !hub) {
        return std::nullopt;
    }
    const game::gameData& level = mode->tempGD;
    switch (level.currentType) {
    case game::levelType::bombDiffuse:
        if (hub->bombDiffScr) {
            return Goal{hub->bombDiffScr->transform().position(), 0.4f};
        }
        break;
    case game::levelType::findSomthing:
        if (level.thing) {
            return Goal{level.thing->position(), 1.0f};
        }
        break;
    case game::levelType::firstAid:
        if (const game::aidBoxModule* aid = hub->aidboxScr.get(); aid && aid->act) {
            if (aid->step == 1 && aid->orignal) {
                Goal g{aid->orignal->transform().position(), 0.3f};
                // The pick-up button shows while the dog stands at the box.
                if (shown(aid->button)) {
                    g.holdButton = aid->buttonName.c_str();
                }
                return g;
            }
            if (aid->step == 2 && aid->nextLocation) {
                return Goal{aid->nextLocation->position(), 1.5f};
            }
        }
        break;
    case game::levelType::catchTheif: {
        // The nearest thief still on his feet; the bite needs the dog's mouth on his body.
        const game::theif_controller* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        const game::Character_Controller* dog = theDog();
        const engine::Vector3 at = dog ? dog->transform().position() : engine::Vector3::zero();
        for (const game::theif_controller* t : engine::findObjectsOfType<game::theif_controller>()) {
            if (!t->fallen() && flatDistance(at, t->transform().position()) < best) {
                best = flatDistance(at, t->transform().position());
                nearest = t;
            }
        }
        if (nearest) {
            Goal g{nearest->transform().position(), 0.4f};
            g.bite = true;
            return g;
        }
        // Every thief is down: the pass is on its way.
        if (!engine::findObjectsOfType<game::theif_controller>().empty()) {
            return std::nullopt;
        }
        break;
    }
    }
    // Whatever the distance bar points at: the objective as the screen shows it.
    if (hub->distanceScr && hub->distanceScr->destination) {
        Goal g{hub->distanceScr->destination->position(), 0.8f};
        g.bite = level.currentType == game::levelType::catchTheif;
        return g;
    }
    return std::nullopt;
}

void PoliceDogPilot::drive(PilotContext& context) {
    const game::Character_Controller* dog = theDog();
    const std::optional<Goal> goal = currentGoal();
    if (!dog || !goal) {
        return;
    }
    steer(context, dog->transform().position(), *goal);
}

std::vector<engine::Vector3> PoliceDogPilot::plan(engine::NavigationSystem* nav, const engine::Vector3& from,
                                                  const engine::Vector3& to) const {
    if (!nav) {
        return {};
    }
    nav->ensureBuilt();
    auto length = [](const std::vector<engine::Vector3>& corners) {
        float len = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            len += engine::Vector3::distance(corners[i - 1], corners[i]);
        }
        return len;
    };
    std::vector<engine::Vector3> best = nav->pathCorners(from, to);
    float bestLength = best.empty() ? std::numeric_limits<float>::infinity() : length(best);
    // A portal pair may be the shorter way, or the only one: walk into one, come out of its partner.
    const game::portalScript* portals = game::portalScript::instance.get();
    const game::Character_Controller* dog = theDog();
    const auto* traveller = dog ? dog->getComponent<game::portalsPlayer>() : nullptr;
    if (!portals || !traveller) {
        return best;
    }
    const std::size_t pairs = std::min(portals->listFirst.size(), portals->listSecond.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        for (const bool forward : {true, false}) {
            const engine::Transform* in = (forward ? portals->listFirst : portals->listSecond)[i].get();
            const engine::Transform* out = (forward ? portals->listSecond : portals->listFirst)[i].get();
            if (!in || !out || !in->gameObject().activeInHierarchy() ||
                !out->gameObject().activeInHierarchy()) {
                continue;
            }
            const engine::Vector3 exit = out->position() + out->forward() * traveller->frontDist;
            std::vector<engine::Vector3> toPortal = nav->pathCorners(from, in->position());
            const std::optional<float> after = nav->pathLength(exit, to);
            if (toPortal.empty() || !after) {
                continue;
            }
            // Straight into the portal's middle at the end, past the mesh's last point.
            toPortal.push_back(in->position());
            const float total = length(toPortal) + *after + PortalPenalty;
            if (total < bestLength) {
                best = std::move(toPortal);
                bestLength = total;
            }
        }
    }
    return best;
}

float PoliceDogPilot::dodge(PilotContext& context, const engine::Vector3& from, const engine::Vector3& next) {
    float dx = next.x - from.x;
    float dz = next.z - from.z;
    const float length = std::hypot(dx, dz);
    if (length > 1e-4f) {
        dx /= length;
        dz /= length;
    }
    // Robots near the way are given room, and the one in the dog's face gets bitten.
    const game::Character_Controller* dog = theDog();
    const float facing = dog ? yawOf(dog->transform().forward()) : 0;
    for (const game::enemyAi_robot* robot : engine::findObjectsOfType<game::enemyAi_robot>()) {
        if (robot->isDead) {
            continue;
        }
        const engine::Vector3 at = robot->transform().position();
        const float d = flatDistance(from, at);
        if (d > DodgeRadius || d < 1e-3f) {
            continue;
        }
        // Never more than the pull of the way itself: a robot on the path is slowed into, and bitten.
        const float push = (DodgeRadius - d) / DodgeRadius * 0.9f;
        dx += (from.x - at.x) / d * push;
        dz += (from.z - at.z) / d * push;
        if (d < BiteReach && std::abs(engine::Mathf::deltaAngle(facing, yawTo(from, at))) < 35 &&
            context.seconds() - lastBite_ > BiteInterval) {
            context.input().hold("Fire1");
            lastBite_ = context.seconds();
        }
    }
    return engine::Mathf::atan2(dx, dz) * engine::Mathf::Rad2Deg;
}

void PoliceDogPilot::steer(PilotContext& context, const engine::Vector3& from, const Goal& goal) {
    BotInput& input = context.input();
    const double now = context.seconds();
    const float distance = flatDistance(from, goal.position);
    if (goal.bite && distance < BiteReach && now - lastBite_ > BiteInterval) {
        const game::Character_Controller* biter = theDog();
        const float facing = biter ? yawOf(biter->transform().forward()) : 0;
        if (std::abs(engine::Mathf::deltaAngle(facing, yawTo(from, goal.position))) < 35) {
            // A bite, and every other time a jump at him (a jump opens the bite as well).
            input.hold(biteCount_ % 2 == 0 ? "Fire1" : "Jump");
            ++biteCount_;
            lastBite_ = now;
        }
    }
    if (goal.holdButton) {
        input.hold(goal.holdButton);
        return;
    }
    const game::bridgeUtils* hub = game::bridgeUtils::instance.get();
    const bool defusing = hub && hub->bombDiffScr && hub->bombDiffScr->insideTheTrigger;
    if (distance < goal.stopWithin || (defusing && distance < 1.5f)) {
        stuckFrom_ = from;
        stuckSince_ = now;
        return;
    }

    engine::NavigationSystem* nav = engine::NavigationSystem::find();
    if (now - plannedAt_ >= ReplanInterval || flatDistance(plannedFor_, goal.position) > 1) {
        plannedAt_ = now;
        plannedFor_ = goal.position;
        path_ = plan(nav, from, goal.position);
    }
    // The next corner not yet reached (the first is where the dog stood at the plan); straight at the
    // goal without a path.
    engine::Vector3 next = goal.position;
    float ahead = distance;
    for (std::size_t i = 1; i < path_.size(); ++i) {
        if (flatDistance(from, path_[i]) > CornerReached) {
            next = path_[i];
            ahead = flatDistance(from, next);
            for (std::size_t j = i + 1; j < path_.size(); ++j) {
                ahead += flatDistance(path_[j - 1], path_[j]);
            }
            break;
        }
    }

    float wanted = dodge(context, from, next);
    if (now < detourUntil_) {
        wanted += 70 * detourSide_;
    }
    const game::Character_Controller* dog = theDog();
    const float cameraYaw = dog && dog->mainCamChar ? dog->mainCamChar->transform().localEulerAngles().y : 0;
    const float facing = dog ? yawOf(dog->transform().forward()) : wanted;
    const float speed = engine::Mathf::clamp(distance / 3, 0.3f, 1);
    const Stick stick = stickFor(wanted, cameraYaw, speed);
    input.axis("Horizontal", stick.horizontal);
    input.axis("Vertical", stick.vertical);
    // A thief runs about as fast as the dog walks: the chase is run until he is almost in reach.
    const float runFrom = goal.bite ? ChaseRunDistance : RunDistance;
    const bool run = ahead > runFrom && std::abs(engine::Mathf::deltaAngle(facing, wanted)) < RunAngle;
    if (run) {
        input.hold("Fire2");
    }
    if (context.tracing() && now - lastTrace_ >= 0.5) {
        lastTrace_ = now;
        engine::Log::info(
            "autoplay trace: dog ({:.1f}, {:.1f}, {:.1f}) facing {:.0f}, goal ({:.1f}, {:.1f}) {:.1f} m, "
            "next ({:.1f}, {:.1f}), path {} corners {:.1f} m, camera {:.0f}, stick ({:.2f}, {:.2f}){}",
            from.x, from.y, from.z, facing, goal.position.x, goal.position.z, distance, next.x, next.z,
            path_.size(), ahead, cameraYaw, stick.horizontal, stick.vertical, run ? ", running" : "");
    }

    // Caught on something: jump and go round it for a moment, one side then the other.
    if (now - stuckSince_ > StuckWindow) {
        if (flatDistance(from, stuckFrom_) < StuckMetres) {
            detourUntil_ = now + 0.8;
            detourSide_ = -detourSide_;
            if (now - lastJump_ > 1) {
                input.hold("Jump");
                lastJump_ = now;
            }
        }
        stuckFrom_ = from;
        stuckSince_ = now;
    }
}

} // namespace app::bot
