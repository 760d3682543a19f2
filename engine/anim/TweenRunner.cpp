/*
 * Moves running tweens from their start values to their end values and calls their callbacks. A
 * job passed to start() first waits out its delay in advance(), which then calls begin() once to
 * take the start values and apply() on each pass until the time is up. While advancing_ is set,
 * user callbacks may run inside the loop over jobs_, so new tweens go to incoming_ and stopped
 * ones are only marked dead; erasing and merging follow the loop. A stopped tween, or one whose
 * object is gone, ends without its onComplete.
 */
#include "engine/anim/TweenRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::uint32_t TweenRunner::start(TweenJob job, std::int64_t frame) {
    Running r;
    r.id = nextId_++;
    r.job = std::move(job);
    r.job.duration = std::max(0.0f, r.job.duration);
    r.job.delay = std::max(0.0f, r.job.delay);
    r.createdFrame = frame;
    // Copied before r is moved away. During advance() the tween goes to incoming_, since growing
    // jobs_ could invalidate the reference the loop holds.
    const std::uint32_t id = r.id;
    (advancing_ ? incoming_ : jobs_).push_back(std::move(r));
    return id;
}

void TweenRunner::begin(Running& r) {
    r.started = true;
    const TweenJob& j = r.job;
    // A whole vector wins over single axes. Otherwise the named axes replace those of the current
    // value: from (1, 2, 3) with y = 5 the end is (1, 5, 3).
    auto resolve = [&](const Vector3& current) {
        Vector3 end = j.vector.value_or(current);
        for (int a = 0; a < 3; ++a) {
            if (!j.vector && j.axis[a]) {
                end[a] = *j.axis[a];
            }
        }
        return end;
    };
    switch (j.kind) {
    case TweenKind::Move: {
        Transform& t = j.target->transform();
        r.fromV = j.isLocal ? t.localPosition() : t.position();
        r.toV = resolve(r.fromV);
        break;
    }
    case TweenKind::Rotate: {
        Transform& t = j.target->transform();
        r.fromQ = j.isLocal ? t.localRotation() : t.rotation();
        r.toQ = Quaternion::euler(resolve(r.fromQ.eulerAngles()));
        break;
    }
    case TweenKind::Scale:
        r.fromV = j.target->transform().localScale();
        r.toV = resolve(r.fromV);
        break;
    case TweenKind::Fade:
        r.fromC = j.getColor();
        r.toC = r.fromC;
        r.toC.a = j.to;
        break;
    case TweenKind::Value:
        break;
    }
    if (j.speed) {
        float distance = 0;
        switch (j.kind) {
        case TweenKind::Move:
        case TweenKind::Scale:
            distance = Vector3::distance(r.fromV, r.toV);
            break;
        case TweenKind::Rotate:
            distance = Quaternion::angle(r.fromQ, r.toQ);
            break;
        case TweenKind::Fade:
            distance = std::fabs(r.toC.a - r.fromC.a);
            break;
        case TweenKind::Value:
            distance = std::fabs(j.to - j.from);
            break;
        }
        // Replaces any given time: 6 metres at 3 per second take 2 seconds. A distance of 0 gives
        // duration 0, which advance() finishes in the same pass.
        r.job.duration = distance / *j.speed;
    }
}

void TweenRunner::apply(Running& r, float progress) {
    const TweenJob& j = r.job;
    // A backward leg retraces the curve, so its progress 0.25 is eased as 0.75. The result is not
    // limited to 0..1, and the unclamped interpolation below lets it pass the end values.
    const float e = ease(j.ease, r.forward ? progress : 1 - progress);
    switch (j.kind) {
    case TweenKind::Move: {
        const Vector3 p = Vector3::lerpUnclamped(r.fromV, r.toV, e);
        Transform& t = j.target->transform();
        if (j.isLocal) {
            t.setLocalPosition(p);
        } else {
            t.setPosition(p);
        }
        break;
    }
    case TweenKind::Rotate: {
        const Quaternion q = Quaternion::slerpUnclamped(r.fromQ, r.toQ, e);
        Transform& t = j.target->transform();
        if (j.isLocal) {
            t.setLocalRotation(q);
        } else {
            t.setRotation(q);
        }
        break;
    }
    case TweenKind::Scale:
        j.target->transform().setLocalScale(Vector3::lerpUnclamped(r.fromV, r.toV, e));
        break;
    case TweenKind::Fade:
        j.setColor(Color::lerpUnclamped(r.fromC, r.toC, e));
        break;
    case TweenKind::Value:
        break;
    }
    if (j.onUpdate) {
        j.onUpdate(j.from + (j.to - j.from) * e);
    }
}

void TweenRunner::advance(float seconds, std::int64_t frame) {
    // Callbacks may start or stop tweens: starts wait in incoming_, stops only mark jobs dead.
    advancing_ = true;
    // Held back until the loop and the erase are done, so these callbacks run with advancing_ off
    // and may change jobs_ directly.
    std::vector<std::function<void()>> completions;
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        Running& r = jobs_[i];
        if (r.dead) {
            continue;
        }
        if (!r.job.target) {
            r.dead = true; // its object is gone: end quietly
            continue;
        }
        float dt = r.createdFrame == frame ? 0.0f : seconds;
        if (r.job.delay > 0) {
            r.job.delay -= dt;
            if (r.job.delay > 0) {
                continue;
            }
            // Time left over from the delay counts for the tween: with 0.1 s still to wait and a
            // 0.25 s frame, it starts 0.15 s in.
            dt = -r.job.delay;
            r.job.delay = 0;
        }
        if (!r.started) {
            begin(r);
        }
        r.elapsed += dt;
        // A duration of 0 ends the tween here even when a loop is set, which keeps it away from
        // the fmod and the divisions below.
        if (r.job.duration <= 0 || r.elapsed >= r.job.duration) {
            if (r.job.loop == LoopType::None || r.job.duration <= 0) {
                apply(r, 1);
                r.dead = true;
                if (r.job.onComplete) {
                    completions.push_back(std::move(r.job.onComplete));
                }
            } else {
                // The excess carries into the next round: 1.25 s into a 1 s tween continues at
                // 0.25 s. Finishing a round does not call onComplete.
                r.elapsed = std::fmod(r.elapsed, r.job.duration);
                if (r.job.loop == LoopType::PingPong) {
                    r.forward = !r.forward;
                }
                apply(r, r.elapsed / r.job.duration);
            }
        } else {
            apply(r, r.elapsed / r.job.duration);
        }
    }
    advancing_ = false;
    std::erase_if(jobs_, [](const Running& r) { return r.dead; });
    for (auto& c : completions) {
        c();
    }
    for (Running& r : incoming_) {
        jobs_.push_back(std::move(r));
    }
    incoming_.clear();
}

int TweenRunner::stop(const GameObject& target) {
    return stop(target, {});
}

int TweenRunner::stop(const GameObject& target, std::string_view name) {
    int stopped = 0;
    for (auto* list : {&jobs_, &incoming_}) {
        for (Running& r : *list) {
            if (!r.dead && r.job.target.get() == &target && (name.empty() || r.job.name == name)) {
                r.dead = true;
                ++stopped;
            }
        }
    }
    // During advance() the loop holds an index and a reference into jobs_, so erasing is left to
    // its end. incoming_ is not being walked then and can be cleaned at once.
    if (!advancing_) {
        std::erase_if(jobs_, [](const Running& r) { return r.dead; });
    }
    std::erase_if(incoming_, [](const Running& r) { return r.dead; });
    return stopped;
}

// Returns false for a tween that has already ended, and for the 0 of a failed start, as ids begin
// at 1.
bool TweenRunner::stop(std::uint32_t id) {
    bool found = false;
    for (auto* list : {&jobs_, &incoming_}) {
        for (Running& r : *list) {
            if (!r.dead && r.id == id) {
                r.dead = true;
                found = true;
            }
        }
    }
    if (!advancing_) {
        std::erase_if(jobs_, [](const Running& r) { return r.dead; });
    }
    std::erase_if(incoming_, [](const Running& r) { return r.dead; });
    return found;
}

// Includes tweens still waiting out their delay. Dead ones are skipped because they can stay in
// jobs_ until the pass ends.
int TweenRunner::count(const GameObject& target) const {
    int n = 0;
    for (const auto* list : {&jobs_, &incoming_}) {
        for (const Running& r : *list) {
            n += (!r.dead && r.job.target.get() == &target) ? 1 : 0;
        }
    }
    return n;
}

int TweenRunner::count() const {
    int n = 0;
    for (const auto* list : {&jobs_, &incoming_}) {
        for (const Running& r : *list) {
            n += r.dead ? 0 : 1;
        }
    }
    return n;
}

} // namespace engine
