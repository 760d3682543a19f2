/*
 * Moves a character capsule by swept casts: up by the step height, along the ground plane with
 * sliding, then back down. The nested lambdas share one set of flags and hits, which every contact
 * on the way adds to. The resulting displacement goes to the Bullet object, its bounds and the
 * Transform before velocity and flags are stored. Hit callbacks run last, because the components
 * they call may destroy the controller or the colliders that were hit.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Character mover ----------------------------------------------------------------------------------

std::uint8_t PhysicsWorld::moveCharacter(CharacterController& cc, const Vector3& delta) {
    PhysicsBody* body = cc.body_;
    if (!body) {
        return CollisionFlags::None;
    }
    std::vector<std::int64_t> rebuilds;
    impl_->syncBody(*body, rebuilds);
    if (!rebuilds.empty()) {
        impl_->rebuild(std::move(rebuilds));
    }
    // The rebuild may have replaced or dropped the body, so the pointer is read again; the earlier
    // one must not be used past this point.
    body = cc.body_;
    if (!body) {
        return CollisionFlags::None;
    }
    auto* capsule = static_cast<btConvexShape*>(body->shape.get());
    const float skin = std::max(0.0f, cc.skinWidth());
    // Smallest upward part of a unit normal that still counts as ground. A limit of 45 degrees
    // gives about 0.7071 - 0.0001 = 0.7070, so rounding does not turn a slope exactly at the limit
    // into a wall.
    const float walkable = std::cos(Mathf::Deg2Rad * std::clamp(cc.slopeLimit(), 0.0f, 90.0f)) - 1e-4f;

    struct Hit {
        float distance = 0;
        btVector3 normal;
        btVector3 point;
        Collider* collider = nullptr;
    };
    // Nearest surface facing the motion along `dir` within `length`, from `pos`.
    auto sweep = [&](const btVector3& pos, const btVector3& dir, float length) -> std::optional<Hit> {
        struct Callback final : btCollisionWorld::ConvexResultCallback {
            Impl* impl;
            const PhysicsBody* self;
            btVector3 dir;
            Hit hit;
            bool found = false;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const PhysicsBody* b = bodyOf(o);
                return b && b != self && !b->trigger() && o->hasContactResponse() &&
                       impl->layersMeet(b->layer, self->layer);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                     bool normalInWorldSpace) override {
                btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                       r.m_hitNormalLocal;
                // Surfaces that are parallel to the motion or face away from it do not block. A
                // floor with normal (0, 1, 0) gives 0 for a horizontal move and is passed over;
                // returning the unchanged fraction keeps the search open for farther hits.
                if (n.dot(dir) >= -1e-4f) {
                    return m_closestHitFraction;
                }
                m_closestHitFraction = r.m_hitFraction;
                hit.normal = n.normalized();
                hit.point = r.m_hitPointLocal;
                hit.collider = bodyOf(r.m_hitCollisionObject)->colliderAt(childOf(r.m_localShapeInfo));
                found = true;
                return r.m_hitFraction;
            }
        } cb;
        cb.impl = impl_.get();
        cb.self = body;
        cb.dir = dir;
        // Both ends use the identity rotation, so the capsule is swept upright whatever the body's
        // own rotation is.
        const btTransform from(btQuaternion::getIdentity(), pos);
        const btTransform to(btQuaternion::getIdentity(), pos + dir * length);
        impl_->convexSweep(*capsule, from, to, cb);
        if (!cb.found) {
            return std::nullopt;
        }
        // The fraction covers the whole swept length, which for the callers below includes the
        // skin.
        cb.hit.distance = cb.m_closestHitFraction * length;
        return cb.hit;
    };

    std::uint8_t flags = CollisionFlags::None;
    std::vector<Hit> hits;
    auto classify = [&](const Hit& h) {
        const float ny = h.normal.y();
        // The extra ny > 0 matters near a 90 degree limit, where walkable drops slightly below
        // zero and a vertical wall would otherwise count as ground.
        flags |= ny >= walkable && ny > 0 ? CollisionFlags::Below
                 : ny < -0.5f             ? CollisionFlags::Above
                                          : CollisionFlags::Sides;
        // Only consecutive repeats are merged: contacts A, A, B, A are stored as A, B, A.
        if (h.collider && (hits.empty() || hits.back().collider != h.collider)) {
            hits.push_back(h);
        }
    };
    // Straight move of up to `length` along a unit `dir`; returns the distance travelled.
    auto straight = [&](btVector3& pos, const btVector3& dir, float length) -> float {
        if (length <= 0) {
            return 0;
        }
        // Looking ahead by the skin reports a surface just past the move as a contact even when
        // the full length can be travelled.
        auto hit = sweep(pos, dir, length + skin);
        if (!hit) {
            pos += dir * length;
            return length;
        }
        const float travel = std::clamp(hit->distance - MoverGap, 0.0f, length);
        pos += dir * travel;
        classify(*hit);
        return travel;
    };
    // Collide and slide in the horizontal plane; steep surfaces act as vertical walls.
    auto slide = [&](btVector3& pos, btVector3 motion) {
        // Each pass spends part of the motion and redirects the rest; whatever is left after four
        // contacts is dropped, which bounds the work in tight corners.
        for (int i = 0; i < 4; ++i) {
            const float length = motion.length();
            if (length < 1e-6f) {
                return;
            }
            const btVector3 dir = motion / length;
            auto hit = sweep(pos, dir, length + skin);
            if (!hit) {
                pos += motion;
                return;
            }
            const float travel = std::clamp(hit->distance - MoverGap, 0.0f, length);
            pos += dir * travel;
            classify(*hit);
            // The surface was met only within the skin, beyond the requested motion, so there is
            // nothing left to slide.
            if (hit->distance > length) {
                return;
            }
            btVector3 n = hit->normal;
            // Flattening a steep normal keeps the slide from gaining height on it. A walkable
            // normal keeps its y, so the remaining motion is turned up the slope.
            if (n.y() < walkable) {
                n.setY(0);
                if (n.fuzzyZero()) {
                    return;
                }
                n.normalize();
            }
            motion = dir * (length - travel);
            // Removes the part going into the surface: 0.6 left along x against a normal of
            // (-0.707, 0, 0.707) becomes (0.3, 0, 0.3).
            motion -= n * motion.dot(n);
        }
    };

    const btVector3 start = body->object3d->getWorldTransform().getOrigin();
    const btVector3 up(0, 1, 0);
    const btVector3 horizontal(delta.x, 0, delta.z);
    const bool walking = horizontal.length2() > 1e-12f;
    auto attempt = [&](float stepUp) {
        btVector3 pos = start;
        const float rise = std::max(0.0f, delta.y) + stepUp;
        const float risen = rise > 0 ? straight(pos, up, rise) : 0.0f;
        if (walking) {
            slide(pos, horizontal);
        }
        // Only the height gained for the step is taken back, not the requested rise. With delta.y
        // 0.1, a step of 0.3 and a ceiling stopping the rise at 0.25, the way down is 0.15.
        const float lifted = std::max(0.0f, risen - std::max(0.0f, delta.y));
        straight(pos, -up, lifted + std::max(0.0f, -delta.y));
        return pos;
    };
    btVector3 pos = attempt(walking ? std::max(0.0f, cc.stepOffset()) : 0.0f);
    // A step that lands on a slope too steep to walk is not a step: walk without it.
    if (walking && cc.stepOffset() > 0 && !hits.empty() && (flags & CollisionFlags::Below) == 0 &&
        pos.y() > start.y() + 1e-4f) {
        // The flags and hits of the rejected attempt must go first, or the retry would add to
        // them.
        flags = CollisionFlags::None;
        hits.clear();
        pos = attempt(0);
    }

    const btVector3 moved = pos - start;
    btTransform pose = body->object3d->getWorldTransform();
    pose.setOrigin(pos);
    body->object3d->setWorldTransform(pose);
    body->object3d->setInterpolationWorldTransform(pose);
    impl_->world.updateSingleAabb(body->object3d.get());
    Transform& t = cc.transform();
    // The displacement is added rather than the body's origin copied, so any offset between the
    // body and the Transform is kept.
    t.setPosition(t.position() + fromBt(moved));
    body->stamp = chainStamp(t);

    const float dt = Engine::current().clock().deltaTime();
    // Velocity comes from the distance really covered, so a blocked move reports less than was
    // asked for; a zero time step gives zero.
    cc.velocity_ = dt > 0 ? fromBt(moved) / dt : Vector3{};
    cc.lastFlags_ = flags;

    // Controller hits go to the mover's own object once the move is complete.
    const float length = delta.magnitude();
    // References to the controller and to all hit colliders are taken before the first callback
    // and tested again before use, since any callback may destroy them.
    Ref<CharacterController> self(&cc);
    std::vector<Ref<Collider>> hitRefs;
    for (const Hit& h : hits) {
        hitRefs.emplace_back(h.collider);
    }
    for (std::size_t i = 0; i < hits.size() && self; ++i) {
        Collider* other = hitRefs[i].get();
        if (!other) {
            continue;
        }
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = other;
        hit.rigidbody = other->attachedRigidbody();
        hit.gameObject = &other->gameObject();
        hit.point = fromBt(hits[i].point);
        hit.normal = fromBt(hits[i].normal);
        hit.moveDirection = length > 0 ? delta / length : Vector3{};
        hit.moveLength = length;
        GameObject& go = cc.gameObject();
        Ref<GameObject> keep(&go);
        for (Component* c : go.components()) {
            if (!keep || !self) {
                break;
            }
            if (c->has(Component::Awoken) && !c->has(Component::Destroyed)) {
                c->onControllerColliderHit(hit);
            }
        }
    }
    return flags;
}

} // namespace engine
