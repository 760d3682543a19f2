/*
 * Answers ray casts, sphere casts and sphere overlaps against the physics world, and supplies the
 * ray and convex casts that the public queries share. A cast first runs through Bullet with a
 * sieve that keeps back objects containing very long boxes; these are then tested part by part,
 * and both passes report to the same callback, so the nearest hit wins whichever pass finds it.
 * Layer and trigger filters act twice: on whole bodies before the narrow test, and on single
 * colliders once the compound child is known. The public queries bring the world up to date before
 * they look at it.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <type_traits>

namespace engine {

// Queries ------------------------------------------------------------------------------------------

namespace {

// Whether a world point lies inside a convex collider shape placed at `where`.
bool shapeContains(const btCollisionShape& shape, const btTransform& where, const btVector3& p) {
    // Working in the shape's own frame reduces each test to a comparison with fixed extents.
    const btVector3 local = where.invXform(p);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return std::fabs(local.x()) <= h.x() && std::fabs(local.y()) <= h.y() &&
               std::fabs(local.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return local.length() <= static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        const int axis = c.getUpAxis();
        btVector3 q = local;
        // Folds the point onto the capsule's inner segment: what remains is its offset from the
        // nearest point of that segment. With half height 1 and radius 0.5, a point 1.3 along the
        // axis and 0.2 aside becomes (0.3, 0.2), length 0.36, so it is inside.
        q[axis] = std::max(btScalar(0), std::fabs(q[axis]) - c.getHalfHeight());
        return q.length() <= c.getRadius();
    }
    default:
        // Other shape types never count as containing a point, so for them the callers rely on
        // Bullet's result alone.
        return false;
    }
}

template <class Base>
constexpr bool IsRay = std::is_same_v<Base, btCollisionWorld::RayResultCallback>;
template <class Base>
using ResultOf =
    std::conditional_t<IsRay<Base>, btCollisionWorld::LocalRayResult, btCollisionWorld::LocalConvexResult>;

bool isLongBox(const btCollisionShape& shape) {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) {
        return false;
    }
    const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    // The longest half extent decides, so a box that is thin in two directions still qualifies.
    return h[h.maxAxis()] > LongBoxHalf;
}

bool hasLongBox(const btCollisionShape& shape) {
    if (const auto* compound = dynamic_cast<const btCompoundShape*>(&shape)) {
        // One long child is enough to hold back the whole compound. Only direct children are
        // looked at, not compounds nested inside them.
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            if (isLongBox(*compound->getChildShape(i))) {
                return true;
            }
        }
        return false;
    }
    return isLongBox(shape);
}

// Passes a world query's candidates and results through to `inner`, keeping back objects with long
// boxes for a query of their own. Base: Bullet's ray or convex result callback.
template <class Base>
struct LongBoxSieve final : Base {
    Base& inner;
    // Mutable because Bullet asks for candidates through the const needsCollision. The list is
    // complete only after the world query has returned.
    mutable std::vector<const btCollisionObject*> held;
    explicit LongBoxSieve(Base& cb) : inner(cb) {
        // Bullet reads the fraction and the ray flags from the callback it is handed, so the
        // wrapper has to start with the values of the inner one.
        this->m_closestHitFraction = cb.m_closestHitFraction;
        if constexpr (IsRay<Base>) {
            this->m_flags = cb.m_flags;
        }
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The inner filter is asked first, so objects it rejects are never held and the second
        // pass needs no filtering of its own.
        if (!inner.needsCollision(proxy)) {
            return false;
        }
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (hasLongBox(*o->getCollisionShape())) {
            held.push_back(o);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(ResultOf<Base>& r, bool normalInWorldSpace) override {
        const btScalar f = inner.addSingleResult(r, normalInWorldSpace);
        // The inner callback may refuse a hit and leave its fraction alone. Copying the fraction
        // back makes Bullet prune later candidates against the accepted hit, not the refused one.
        this->m_closestHitFraction = inner.m_closestHitFraction;
        if constexpr (IsRay<Base>) {
            this->m_collisionObject = inner.m_collisionObject;
        }
        return f;
    }
};

// Names the compound child a part's result came from, as Bullet does for its own compound queries.
template <class Base>
struct ChildResult final : Base {
    Base& inner;
    int child;
    ChildResult(Base& cb, int index) : inner(cb), child(index) {
        this->m_closestHitFraction = cb.m_closestHitFraction;
        if constexpr (IsRay<Base>) {
            this->m_flags = cb.m_flags;
        }
    }
    btScalar addSingleResult(ResultOf<Base>& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        // Part -1 with the child index in the triangle field is the form in which Bullet reports
        // compound children, so the inner callback can treat both passes alike.
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        // An index of -1 marks an object with a single shape, whose shape info is left as it came.
        // The info set here lives only for this call, so the inner callback must not keep the
        // pointer.
        if (child >= 0) {
            r.m_localShapeInfo = &info;
        }
        const btScalar f = inner.addSingleResult(r, normalInWorldSpace);
        this->m_closestHitFraction = inner.m_closestHitFraction;
        return f;
    }
};

// Where a segment from `from` to `to` enters a box of half size `h` at `pose` (fraction, world
// normal of the face); none when it misses or starts inside.
std::optional<std::pair<float, btVector3>> segmentEntersBox(const btVector3& from, const btVector3& to,
                                                            const btTransform& pose, const btVector3& h) {
    // Slab test in the box's frame: the segment is inside the box where its ranges for all three
    // axes overlap. From x = -3 to x = 5 with half size 1, it enters at (-1 + 3) / 8 = 0.25 and
    // leaves at (1 + 3) / 8 = 0.5, through the face with normal -x.
    const btVector3 a = pose.invXform(from);
    const btVector3 d = pose.invXform(to) - a;
    float enter = 0;
    float leave = 1;
    int face = -1;
    float side = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this pair of faces would divide by nearly zero. It either misses
        // outright or puts no limit on the range.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (a[axis] < -h[axis] || a[axis] > h[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (-h[axis] - a[axis]) / d[axis];
        float t1 = (h[axis] - a[axis]) / d[axis];
        float s = -1;
        // Travelling towards negative values meets the positive face first, so the two fractions
        // swap and the normal changes sign.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // Since enter begins at 0, an axis counts as the entry face only when the segment starts
        // outside it. A box behind the start fails below, because its leave fraction is negative.
        if (t0 > enter) {
            enter = t0;
            face = axis;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) {
            return std::nullopt;
        }
    }
    if (face < 0) {
        return std::nullopt; // starts inside
    }
    btVector3 n(0, 0, 0);
    n[face] = side;
    return std::pair<float, btVector3>(enter, pose.getBasis() * n);
}

// Calls `f(object, shape, world pose, child index or -1)` for each shape of an object: a compound's
// children, or its one shape.
template <class F>
void forEachPart(const btCollisionObject& o, F&& f) {
    const btCollisionShape& shape = *o.getCollisionShape();
    if (const auto* compound = dynamic_cast<const btCompoundShape*>(&shape)) {
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            // The child's pose is relative to the compound, so it is applied after the object's
            // world transform.
            f(&o, *compound->getChildShape(i), o.getWorldTransform() * compound->getChildTransform(i), i);
        }
    } else {
        f(&o, shape, o.getWorldTransform(), -1);
    }
}

bool wantTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

bool queryAccepts(const PhysicsBody& b, LayerMask mask, bool triggers) {
    // A compound's children on other objects may sit on other layers: they are checked one by one.
    return (b.childParts || mask.contains(b.layer)) && (triggers || !b.trigger());
}

// The collider a query met, or null when its own object's layer is outside the mask.
Collider* queryCollider(const PhysicsBody& b, int child, LayerMask mask) {
    Collider* c = b.colliderAt(child);
    if (c && b.childParts && !mask.contains(c->gameObject().layer())) {
        return nullptr;
    }
    return c;
}

RaycastHit makeHit(Collider& c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit hit;
    hit.point = fromBt(point);
    // A near-zero normal is passed on as it is, because normalizing it would divide by almost
    // nothing.
    hit.normal = fromBt(normal.fuzzyZero() ? normal : normal.normalized());
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = c.attachedRigidbody();
    hit.transform = &c.transform();
    return hit;
}

btTransform childPose(const PhysicsBody& b, int child) {
    const btTransform& pose = b.object3d->getWorldTransform();
    if (auto* compound = dynamic_cast<const btCompoundShape*>(b.shape.get())) {
        if (child >= 0 && child < compound->getNumChildShapes()) {
            return pose * compound->getChildTransform(child);
        }
    }
    // An index outside the compound, such as -1, falls back to the body's own pose, while
    // childShape returns null for it; callers must check the shape before using this pose.
    return pose;
}

const btCollisionShape* childShape(const PhysicsBody& b, int child) {
    if (auto* compound = dynamic_cast<const btCompoundShape*>(b.shape.get())) {
        if (child >= 0 && child < compound->getNumChildShapes()) {
            return compound->getChildShape(child);
        }
        return nullptr;
    }
    // A body with one shape ignores the index, so the -1 Bullet gives for it works too.
    return b.shape.get();
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask mask,
                                                QueryTriggerInteraction triggers) {
    const float len = direction.magnitude();
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    // An infinite distance passes and is cut to a finite reach below.
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) {
        return std::nullopt;
    }
    impl_->sync();
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = bt(origin);
    // The direction need not be unit length: (0, 0, 2) with a reach of 10 is scaled by 5 and ends
    // 10 units ahead.
    const btVector3 to = bt(origin + direction * (reach / len));

    struct Callback final : btCollisionWorld::RayResultCallback {
        LayerMask mask;
        bool triggers;
        btVector3 from;
        btVector3 to;
        Collider* collider = nullptr;
        btVector3 point;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const PhysicsBody* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return b && queryAccepts(*b, mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const PhysicsBody* b = bodyOf(r.m_collisionObject);
            const int child = childOf(r.m_localShapeInfo);
            Collider* c = queryCollider(*b, child, mask);
            const btCollisionShape* shape = childShape(*b, child);
            // A collider that contains the origin does not stop the ray, nor does one on a masked
            // layer. Returning the old fraction lets the ray go on to whatever lies behind.
            if (!c || (shape && shapeContains(*shape, childPose(*b, child), from))) {
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            collider = c;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            point.setInterpolate3(from, to, r.m_hitFraction);
            return r.m_hitFraction;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = wantTriggers(triggers, queriesHitTriggers_);
    cb.from = from;
    cb.to = to;
    impl_->rayCast(from, to, cb);
    if (!cb.collider) {
        return std::nullopt;
    }
    // The fraction runs over the whole reach, so 0.25 of a reach of 10 is a distance of 2.5.
    return makeHit(*cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * reach);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) {
        return out;
    }
    impl_->sync();
    // A radius of zero is allowed and acts as a tiny sphere, which turns the query into a point
    // test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));

    struct Callback final : btCollisionWorld::ContactResultCallback {
        LayerMask mask;
        bool triggers;
        std::vector<Collider*>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const PhysicsBody* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return b && queryAccepts(*b, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Contact points can be reported while the shapes are still slightly apart; only
            // touching or penetrating ones count as overlap.
            if (cp.getDistance() > 0) {
                return 0;
            }
            const PhysicsBody* b0 = bodyOf(w0->getCollisionObject());
            // The probe has no body and may arrive on either side of the pair. The side with a
            // body is the one that was hit, and its index names the compound child.
            const bool first = b0 != nullptr;
            const PhysicsBody* b = first ? b0 : bodyOf(w1->getCollisionObject());
            if (!b) {
                return 0;
            }
            Collider* c = queryCollider(*b, first ? index0 : index1, mask);
            if (c && std::find(out->begin(), out->end(), c) == out->end()) {
                out->push_back(c);
            }
            return 0;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = wantTriggers(triggers, queriesHitTriggers_);
    cb.out = &out;
    impl_->world.contactTest(&probe, cb);
    // Deep inside a large box the contact test may report nothing: containment counts as overlap.
    for (auto& [id, record] : impl_->records) {
        for (auto& body : record.bodies) {
            if (!queryAccepts(*body, mask, cb.triggers)) {
                continue;
            }
            for (std::size_t i = 0; i < body->colliders.size(); ++i) {
                Collider* c = queryCollider(*body, static_cast<int>(i), mask);
                const btCollisionShape* shape = childShape(*body, static_cast<int>(i));
                if (c && shape && std::find(out.begin(), out.end(), c) == out.end() &&
                    shapeContains(*shape, childPose(*body, static_cast<int>(i)), bt(center))) {
                    out.push_back(c);
                }
            }
        }
    }
    // Sorting by instance id makes the order independent of how Bullet and the records happened to
    // be walked.
    std::sort(out.begin(), out.end(),
              [](Collider* x, Collider* y) { return x->instanceId() < y->instanceId(); });
    return out;
}

void PhysicsWorld::Impl::convexSweep(const btConvexShape& shape, const btTransform& from,
                                     const btTransform& to,
                                     btCollisionWorld::ConvexResultCallback& cb) const {
    // All hits end up in cb, and both passes use the same from and to, so their fractions can be
    // compared directly.
    LongBoxSieve<btCollisionWorld::ConvexResultCallback> sieve(cb);
    world.convexSweepTest(&shape, from, to, sieve, 0);
    if (sieve.held.empty()) {
        return;
    }
    // Everything the cast can touch lies within its swept box and a margin.
    btVector3 lo, hi, lo2, hi2;
    shape.getAabb(from, lo, hi);
    shape.getAabb(to, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    // The margin keeps the cut faces of a trimmed box at least 0.5 away from the swept bounds, so
    // the cast meets real faces of the box and not the cuts.
    const btVector3 margin(0.5f, 0.5f, 0.5f);
    lo -= margin;
    hi += margin;
    auto castPart = [&](const btCollisionObject* o, const btCollisionShape& part, const btTransform& pose,
                        int child) {
        ChildResult<btCollisionWorld::ConvexResultCallback> result(cb, child);
        result.m_closestHitFraction = cb.m_closestHitFraction;
        if (!isLongBox(part)) {
            btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(o), &part,
                                                pose, result, 0);
            return;
        }
        // The swept box in the box's own frame, cut to the box.
        const btVector3 h = static_cast<const btBoxShape&>(part).getHalfExtentsWithMargin();
        btVector3 near(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 far(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        // The box may be rotated, so all eight corners are transformed to find the bounds of the
        // swept region in its frame.
        for (int k = 0; k < 8; ++k) {
            const btVector3 corner((k & 1) ? hi.x() : lo.x(), (k & 2) ? hi.y() : lo.y(),
                                   (k & 4) ? hi.z() : lo.z());
            const btVector3 local = pose.invXform(corner);
            near.setMin(local);
            far.setMax(local);
        }
        // A region of x 2 to 6, y -0.5 to 3, z -2 to 2 in a box of half size (100, 1, 100) is cut
        // to y -0.5 to 1. The piece then has half size (2, 0.75, 2) and centre (4, 0.25, 0).
        near.setMax(-h);
        far.setMin(h);
        // An empty range on any axis means the sweep cannot reach this box, and a piece built from
        // it would have no valid size.
        if (near.x() >= far.x() || near.y() >= far.y() || near.z() >= far.z()) {
            return;
        }
        btBoxShape piece((far - near) * 0.5f);
        piece.setMargin(part.getMargin());
        const btTransform at = pose * btTransform(btQuaternion::getIdentity(), (far + near) * 0.5f);
        // The piece stands in for the box only as a shape. The hit is still reported for the real
        // object, which is how the callbacks find its body and collider.
        btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(o), &piece, at,
                                            result, 0);
    };
    for (const btCollisionObject* o : sieve.held) {
        forEachPart(*o, castPart);
    }
}

void PhysicsWorld::Impl::rayCast(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) const {
    LongBoxSieve<btCollisionWorld::RayResultCallback> sieve(cb);
    world.rayTest(from, to, sieve);
    const btTransform rayFrom(btQuaternion::getIdentity(), from);
    const btTransform rayTo(btQuaternion::getIdentity(), to);
    auto castPart = [&](const btCollisionObject* o, const btCollisionShape& part, const btTransform& pose,
                        int child) {
        ChildResult<btCollisionWorld::RayResultCallback> result(cb, child);
        if (!isLongBox(part)) {
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(o), &part, pose,
                                            result);
            return;
        }
        const auto hit =
            segmentEntersBox(from, to, pose, static_cast<const btBoxShape&>(part).getHalfExtentsWithMargin());
        // Bullet's own tests compare against the closest fraction before reporting, but this hit
        // is computed directly, so the comparison has to be made here to keep a farther box from
        // replacing a nearer hit.
        if (hit && hit->first < cb.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(o, nullptr, hit->second, hit->first);
            // The normal is already in world space, hence true. ChildResult fills in the missing
            // shape info when the part is a compound child.
            result.addSingleResult(r, true);
        }
    };
    for (const btCollisionObject* o : sieve.held) {
        forEachPart(*o, castPart);
    }
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vector3& origin, float radius,
                                                   const Vector3& direction, float maxDistance,
                                                   LayerMask mask, QueryTriggerInteraction triggers) {
    const float len = direction.magnitude();
    if (!(len > 0) || !(radius > 0) || !(maxDistance > 0) || !std::isfinite(len)) {
        return std::nullopt;
    }
    // Colliders already touching the sphere at its start are collected so that the cast can pass
    // through them. This call also syncs the world, so it has to come before the sweep.
    const std::vector<Collider*> start = overlapSphere(origin, radius, mask, triggers);
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btTransform from(btQuaternion::getIdentity(), bt(origin));
    const btTransform to(btQuaternion::getIdentity(), bt(origin + direction * (reach / len)));
    btSphereShape sphere(radius);

    struct Callback final : btCollisionWorld::ConvexResultCallback {
        LayerMask mask;
        bool triggers;
        const std::vector<Collider*>* skip;
        Collider* collider = nullptr;
        btVector3 point;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const PhysicsBody* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return b && queryAccepts(*b, mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const PhysicsBody* b = bodyOf(r.m_hitCollisionObject);
            Collider* c = queryCollider(*b, childOf(r.m_localShapeInfo), mask);
            // Skipping works per collider: another child of the same compound can still be hit.
            if (!c || std::find(skip->begin(), skip->end(), c) != skip->end()) {
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            collider = c;
            point = r.m_hitPointLocal;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = wantTriggers(triggers, queriesHitTriggers_);
    cb.skip = &start;
    impl_->convexSweep(sphere, from, to, cb);
    if (!cb.collider) {
        return std::nullopt;
    }
    // The distance is how far the sphere's centre travels before contact, not the distance from
    // the origin to the contact point.
    return makeHit(*cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * reach);
}

} // namespace engine
