/*
 * Turns calls with named arguments into TweenJobs and passes them to the TweenRunner reached
 * through AnimSystem. Each start method puts its callbacks into a fresh job; launch then sets the
 * kind and target, lets ArgReader overwrite the defaults and moves the job into the runner. A bad
 * argument is logged and leaves its default, so the tween still starts. Id 0 comes back when there
 * is no animation system or when fadeTo has no colour to work on. Stopping and counting ask the
 * same runner, as no state is kept here.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Characters are taken as unsigned char because std::tolower is undefined for negative char
// values.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Reads the arguments an operation accepts into a job; reports the others.
class ArgReader {
public:
    ArgReader(const char* op, const GameObject& go, TweenJob& job) : op_(op), go_(go), job_(job) {}

    // Map keys differ by case, so "Time" and "time" can both be present. Both are then applied in
    // byte order, uppercase first, and the value under "time" wins.
    void read(const TweenArgs& args, TweenKind kind) {
        for (const auto& [rawName, value] : args) {
            const std::string name = lower(rawName);
            const auto& v = value.storage();
            if (name == "time") {
                number(rawName, v, job_.duration, 0);
            } else if (name == "speed") {
                // Zero passes the minimum check in number() and is refused here, because begin()
                // divides the distance by the speed. A refused speed leaves job_.speed unset, so
                // the duration stays in force.
                float speed = 0;
                if (number(rawName, v, speed, 0)) {
                    if (speed > 0) {
                        job_.speed = speed;
                    } else {
                        report(rawName, "must be above 0");
                    }
                }
            } else if (name == "name") {
                if (const std::string* s = text(rawName, value)) {
                    job_.name = *s;
                }
            } else if (name == "delay") {
                number(rawName, v, job_.delay, 0);
            } else if (name == "easetype") {
                if (const std::string* s = text(rawName, value)) {
                    if (auto e = easeTypeFromName(*s)) {
                        job_.ease = *e;
                    } else {
                        report(rawName, "\"" + *s + "\" is not an ease type");
                    }
                }
            } else if (name == "looptype") {
                if (const std::string* s = text(rawName, value)) {
                    const std::string l = lower(*s);
                    if (l == "none") {
                        job_.loop = LoopType::None;
                    } else if (l == "loop") {
                        job_.loop = LoopType::Loop;
                    } else if (l == "pingpong") {
                        job_.loop = LoopType::PingPong;
                    } else {
                        report(rawName, "\"" + *s + "\" is not a loop type (none, loop, pingPong)");
                    }
                }
            } else if ((name == "x" || name == "y" || name == "z") &&
                       (kind == TweenKind::Move || kind == TweenKind::Rotate || kind == TweenKind::Scale)) {
                float f = 0;
                if (number(rawName, v, f, -1e30f)) {
                    // The name is already lower case, so 'x', 'y' and 'z' give index 0, 1 and 2.
                    // An axis that is not named stays empty and keeps its start value.
                    job_.axis[name[0] - 'x'] = f;
                }
            } else if ((name == "position" && kind == TweenKind::Move) ||
                       (name == "rotation" && kind == TweenKind::Rotate) ||
                       (name == "scale" && kind == TweenKind::Scale)) {
                if (const auto* vec = std::get_if<Vector3>(&v)) {
                    job_.vector = *vec;
                } else {
                    report(rawName, fmt::format("expected a Vector3, got a {}", value.typeName()));
                }
            } else if (name == "islocal" && (kind == TweenKind::Move || kind == TweenKind::Rotate)) {
                if (const auto* b = std::get_if<bool>(&v)) {
                    job_.isLocal = *b;
                } else {
                    report(rawName, fmt::format("expected a bool, got a {}", value.typeName()));
                }
            } else if (name == "from" && kind == TweenKind::Value) {
                number(rawName, v, job_.from, -1e30f);
            } else if (name == "to" && kind == TweenKind::Value) {
                number(rawName, v, job_.to, -1e30f);
            } else if (name == "alpha" && kind == TweenKind::Fade) {
                float a = 0;
                if (number(rawName, v, a, 0)) {
                    // Values above 1 are capped without a report, so 1.5 becomes 1, while number()
                    // rejects a negative alpha and the end stays at 0.
                    job_.to = std::min(a, 1.0f);
                }
            } else {
                // Also reached by a known name that does not fit the kind, such as "isLocal" on a
                // scale or "alpha" on a move.
                report(rawName, "unknown argument");
            }
        }
    }

private:
    void report(const std::string& name, const std::string& problem) {
        Log::error("Tween.{} on \"{}\": argument \"{}\": {}", op_, go_.name(), name, problem);
    }
    // Writes to out only on success, so a rejected argument leaves the default in place.
    // TweenValue turns int and double into float, but a bool stays a bool and is refused.
    bool number(const std::string& name, const TweenValue::Storage& v, float& out, float min) {
        const auto* f = std::get_if<float>(&v);
        if (!f) {
            report(name, "expected a number");
            return false;
        }
        // Negated so that NaN, which fails every such comparison, is rejected too.
        if (!(*f >= min)) {
            report(name, fmt::format("{} is below {}", *f, min));
            return false;
        }
        out = *f;
        return true;
    }
    const std::string* text(const std::string& name, const TweenValue& value) {
        const auto* s = std::get_if<std::string>(&value.storage());
        if (!s) {
            report(name, fmt::format("expected a string, got a {}", value.typeName()));
        }
        return s;
    }

    const char* op_;
    const GameObject& go_;
    TweenJob& job_;
};

// The common way into the runner for all kinds. Without an animation system the job is dropped
// together with its callbacks. The frame number lets advance() hold the tween still during the
// frame it was created in.
std::uint32_t launch(const char* op, GameObject& go, TweenKind kind, const TweenArgs& args, TweenJob job) {
    AnimSystem* system = AnimSystem::find("Tween");
    if (!system) {
        return 0;
    }
    job.kind = kind;
    job.target = &go;
    ArgReader(op, go, job).read(args, kind);
    return system->tweens().start(std::move(job), Engine::current().clock().frameCount());
}

} // namespace

std::uint32_t Tween::moveTo(GameObject& go, const Args& args, Callback onComplete) {
    TweenJob job;
    job.onComplete = std::move(onComplete);
    return launch("moveTo", go, TweenKind::Move, args, std::move(job));
}

// Goes through the named arguments so that the same checks apply: a negative time is logged and
// the default of 1 second is used.
std::uint32_t Tween::moveTo(GameObject& go, const Vector3& position, float time) {
    return moveTo(go, Args{{"position", position}, {"time", time}});
}

std::uint32_t Tween::rotateTo(GameObject& go, const Args& args, Callback onComplete) {
    TweenJob job;
    job.onComplete = std::move(onComplete);
    return launch("rotateTo", go, TweenKind::Rotate, args, std::move(job));
}

std::uint32_t Tween::scaleTo(GameObject& go, const Args& args, Callback onComplete) {
    TweenJob job;
    job.onComplete = std::move(onComplete);
    return launch("scaleTo", go, TweenKind::Scale, args, std::move(job));
}

std::uint32_t Tween::scaleTo(GameObject& go, const Vector3& scale, float time) {
    return scaleTo(go, Args{{"scale", scale}, {"time", time}});
}

// The object's transform is not changed. The object is the target that the tween's life is tied
// to: stop(go) finds the tween by it, and the tween ends when it is gone.
std::uint32_t Tween::valueTo(GameObject& go, const Args& args, std::function<void(float)> onUpdate,
                             Callback onComplete) {
    TweenJob job;
    job.onUpdate = std::move(onUpdate);
    job.onComplete = std::move(onComplete);
    return launch("valueTo", go, TweenKind::Value, args, std::move(job));
}

std::uint32_t Tween::fadeTo(GameObject& go, const Args& args, Callback onComplete) {
    for (Component* c : go.components()) {
        if (auto* target = dynamic_cast<TweenColorTarget*>(c)) {
            // target is a plain pointer to this same component, so both lambdas test keep before
            // using it. Once keep is null the tween runs on without effect, as long as the object
            // itself lives.
            Ref<Component> keep(c);
            return fadeTo(
                go, args, [keep, target] { return keep ? target->tweenColor() : Color::clear(); },
                [keep, target](const Color& color) {
                    if (keep) {
                        target->setTweenColor(color);
                    }
                },
                std::move(onComplete));
        }
    }
    Log::error("Tween.fadeTo on \"{}\": the object has nothing with a colour to fade", go.name());
    return 0;
}

std::uint32_t Tween::fadeTo(GameObject& go, const Args& args, std::function<Color()> get,
                            std::function<void(const Color&)> set, Callback onComplete) {
    // Both are required because begin() calls getColor and apply() calls setColor without a check,
    // and calling an empty std::function throws.
    if (!get || !set) {
        Log::error("Tween.fadeTo on \"{}\": no colour accessors given", go.name());
        return 0;
    }
    TweenJob job;
    job.getColor = std::move(get);
    job.setColor = std::move(set);
    job.onComplete = std::move(onComplete);
    return launch("fadeTo", go, TweenKind::Fade, args, std::move(job));
}

int Tween::stop(GameObject& go) {
    AnimSystem* system = AnimSystem::find("Tween.stop");
    return system ? system->tweens().stop(go) : 0;
}

// Tween names must match exactly, letter case included, unlike argument names. An empty name
// matches every tween of the object.
int Tween::stop(GameObject& go, std::string_view name) {
    AnimSystem* system = AnimSystem::find("Tween.stop");
    return system ? system->tweens().stop(go, name) : 0;
}

bool Tween::stop(std::uint32_t id) {
    AnimSystem* system = AnimSystem::find("Tween.stop");
    return system && system->tweens().stop(id);
}

int Tween::count(const GameObject& go) {
    AnimSystem* system = AnimSystem::find("Tween.count");
    return system ? system->tweens().count(go) : 0;
}

} // namespace engine
