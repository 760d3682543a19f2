#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace engine {

namespace detail {

// One object in the simulation: a lone collider, a rigid body with its solid colliders, a trigger
// or a character mover.
struct PhysicsBody {
    enum class Kind { Static, Dynamic, Kinematic, Trigger, Character };
    Kind kind = Kind::Static;
    GameObject* object = nullptr;
    Transform* transform = nullptr;
    // The body's own Rigidbody (dynamic, kinematic) or the one a trigger moves with.
    Rigidbody* rigidbody = nullptr;
    // Compound children in order; a lone body has one. Removed colliders leave a null.
    std::vector<Collider*> colliders;
    std::unique_ptr<btCollisionObject> object3d;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btTriangleMesh> mesh;
    // Lone bodies sit at the collider's centre, scaled.
    btVector3 offset{0, 0, 0};
    std::uint64_t stamp = 0;
    Vector3 scale{1, 1, 1};
    int layer = 0;
    bool inWorld = false;
    // Linear velocity before the current step, for the relative velocity of new contacts.
    btVector3 velocityBefore{0, 0, 0};

    bool trigger() const { return kind == Kind::Trigger; }
    // Moves on its own or is moved by game code through a body or a mover.
    bool mover() const {
        return kind == Kind::Dynamic || kind == Kind::Kinematic || kind == Kind::Character || rigidbody;
    }
    Collider* colliderAt(int child) const {
        if (colliders.size() == 1) {
            return colliders.front();
        }
        if (child >= 0 && static_cast<std::size_t>(child) < colliders.size()) {
            return colliders[static_cast<std::size_t>(child)];
        }
        return nullptr;
    }
    btRigidBody* rigid() const { return btRigidBody::upcast(object3d.get()); }
};

} // namespace detail

using detail::PhysicsBody;

namespace {

// Collision pairs closer than this count as touching, so resting bodies do not flicker.
constexpr float CollisionSlop = 0.01f;
// What a character mover keeps between itself and what it touches.
constexpr float MoverGap = 0.001f;

btVector3 bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

PhysicsBody* bodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Changes whenever the transform or any ancestor changes (versions only grow).
std::uint64_t chainStamp(const Transform& t) {
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        sum += p->version() + 1;
    }
    return sum;
}

Vector3 absScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vector3& scale,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    const Vector3 a = absScale(scale);
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        return std::make_unique<btBoxShape>(
            btVector3(std::fabs(s.size.x) * a.x, std::fabs(s.size.y) * a.y, std::fabs(s.size.z) * a.z) *
            0.5f);
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius * std::max({a.x, a.y, a.z}));
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        const float along = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
        const float across = axis == 0   ? std::max(a.y, a.z)
                             : axis == 1 ? std::max(a.x, a.z)
                                         : std::max(a.x, a.y);
        const float radius = s.radius * across;
        const float cylinder = std::max(0.0f, s.height * along - 2 * radius);
        if (axis == 0) {
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        }
        if (axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        }
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ColliderShape::Kind::Mesh: {
        mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *s.vertices;
        const auto& idx = *s.indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            auto at = [&](std::size_t k) {
                return bt(Vector3::scale(v[static_cast<std::size_t>(idx[k])], scale));
            };
            mesh->addTriangle(at(i), at(i + 1), at(i + 2), true);
        }
        return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    }
    }
    return nullptr;
}

// Whether a world point lies inside a convex collider shape placed at `where`.
bool shapeContains(const btCollisionShape& shape, const btTransform& where, const btVector3& p) {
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
        q[axis] = std::max(btScalar(0), std::fabs(q[axis]) - c.getHalfHeight());
        return q.length() <= c.getRadius();
    }
    default:
        return false;
    }
}

} // namespace

struct PhysicsWorld::Impl {
    // The world decides which pairs meet: the layer matrix and the trigger and body rules.
    struct Dispatcher final : btCollisionDispatcher {
        Impl& impl;
        Dispatcher(Impl& i, btCollisionConfiguration* cfg) : btCollisionDispatcher(cfg), impl(i) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            PhysicsBody* pa = bodyOf(a);
            PhysicsBody* pb = bodyOf(b);
            if (!pa || !pb) {
                return btCollisionDispatcher::needsCollision(a, b);
            }
            if (!a->isActive() && !b->isActive()) {
                return false;
            }
            return impl.shouldPair(*pa, *pb);
        }
    };
    struct PairFilter final : btOverlapFilterCallback {
        Impl& impl;
        explicit PairFilter(Impl& i) : impl(i) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            PhysicsBody* a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            PhysicsBody* b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) {
                return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                       (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
            }
            return impl.shouldPair(*a, *b);
        }
    };

    // The colliders and body of one object that are in the world.
    struct Record {
        GameObject* object = nullptr;
        std::vector<Collider*> colliders;
        Rigidbody* rigidbody = nullptr;
        std::vector<std::unique_ptr<PhysicsBody>> bodies;
    };

    struct PairKey {
        std::int64_t a;
        std::int64_t b;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        PairKey key{};
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        Vector3 velocityA;
        Vector3 velocityB;
        // Range in `points`; normals point from b towards a.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Ref<Collider> a;
        Ref<Collider> b;
        Pair pair;
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{*this, &config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter{*this};
    std::map<std::int64_t, Record> records;
    std::array<std::uint32_t, 32> ignored{};
    // Touching pairs of the last step, sorted by key.
    std::vector<Pair> active;
    std::vector<Pair> now;
    std::vector<ContactPoint> points;
    std::vector<ContactPoint> scratchPoints;
    std::vector<std::uint32_t> pointOwners;
    std::vector<Event> events;
    float stepSeconds = Clock::DefaultFixedDeltaTime;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl() {
        for (auto& [id, record] : records) {
            for (auto& body : record.bodies) {
                removeFromWorld(*body);
            }
        }
    }

    bool layersMeet(int a, int b) const { return (ignored[static_cast<std::size_t>(a)] & (1u << b)) == 0; }

    bool shouldPair(const PhysicsBody& a, const PhysicsBody& b) const {
        if (a.object == b.object || (a.rigidbody && a.rigidbody == b.rigidbody)) {
            return false;
        }
        if (!layersMeet(a.layer, b.layer)) {
            return false;
        }
        if (a.trigger() || b.trigger()) {
            return a.mover() || b.mover();
        }
        return a.kind == PhysicsBody::Kind::Dynamic || b.kind == PhysicsBody::Kind::Dynamic;
    }

    // Building -------------------------------------------------------------------------------------

    btTransform poseOf(const PhysicsBody& body) const {
        const Transform& t = *body.transform;
        btTransform pose(body.kind == PhysicsBody::Kind::Character ? btQuaternion::getIdentity()
                                                                   : bt(t.rotation()),
                         bt(t.position()));
        if (body.kind == PhysicsBody::Kind::Character) {
            pose.setOrigin(pose.getOrigin() + body.offset);
            return pose;
        }
        return pose * btTransform(btQuaternion::getIdentity(), body.offset);
    }

    void addToWorld(PhysicsBody& body) {
        const bool still = body.kind == PhysicsBody::Kind::Static ||
                           (body.kind == PhysicsBody::Kind::Trigger && !body.rigidbody);
        const int group = still ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
        const int mask = still ? (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                               : btBroadphaseProxy::AllFilter;
        if (btRigidBody* rb = body.rigid()) {
            world.addRigidBody(rb, group, mask);
        } else {
            world.addCollisionObject(body.object3d.get(), group, mask);
        }
        body.inWorld = true;
    }

    void removeFromWorld(PhysicsBody& body) {
        if (!body.inWorld) {
            return;
        }
        if (btRigidBody* rb = body.rigid()) {
            world.removeRigidBody(rb);
        } else {
            world.removeCollisionObject(body.object3d.get());
        }
        body.inWorld = false;
    }

    std::unique_ptr<PhysicsBody> makeLone(Record& r, Collider& c, PhysicsBody::Kind kind) {
        auto body = std::make_unique<PhysicsBody>();
        body->kind = kind;
        body->object = r.object;
        body->transform = &r.object->transform();
        body->scale = body->transform->lossyScale();
        body->colliders = {&c};
        body->layer = r.object->layer();
        if (kind == PhysicsBody::Kind::Trigger && r.rigidbody) {
            body->rigidbody = r.rigidbody;
        }
        const ColliderShape s = c.shape();
        if (kind == PhysicsBody::Kind::Character) {
            const auto& cc = static_cast<CharacterController&>(c);
            const Vector3 a = absScale(body->scale);
            const float radius = cc.radius() * std::max(a.x, a.z);
            body->shape =
                std::make_unique<btCapsuleShape>(radius, std::max(0.0f, cc.height() * a.y - 2 * radius));
        } else {
            body->shape = makeShape(s, body->scale, body->mesh);
        }
        body->offset = bt(Vector3::scale(s.center, body->scale));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(body->shape.get());
        int flags = object->getCollisionFlags();
        if (kind == PhysicsBody::Kind::Trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE |
                     (body->rigidbody ? btCollisionObject::CF_KINEMATIC_OBJECT
                                      : btCollisionObject::CF_STATIC_OBJECT);
        } else if (kind == PhysicsBody::Kind::Character) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        object->setCollisionFlags(flags);
        if (kind != PhysicsBody::Kind::Static) {
            object->setActivationState(DISABLE_DEACTIVATION);
        }
        object->setUserPointer(body.get());
        body->object3d = std::move(object);
        body->object3d->setWorldTransform(poseOf(*body));
        return body;
    }

    std::unique_ptr<PhysicsBody> makeRigid(Record& r, const std::vector<Collider*>& solids) {
        Rigidbody& rb = *r.rigidbody;
        auto body = std::make_unique<PhysicsBody>();
        body->kind = rb.isKinematic() ? PhysicsBody::Kind::Kinematic : PhysicsBody::Kind::Dynamic;
        body->object = r.object;
        body->transform = &r.object->transform();
        body->scale = body->transform->lossyScale();
        body->rigidbody = &rb;
        body->layer = r.object->layer();
        auto compound = std::make_unique<btCompoundShape>();
        for (Collider* c : solids) {
            const ColliderShape s = c->shape();
            std::unique_ptr<btTriangleMesh> unused;
            auto part = makeShape(s, body->scale, unused);
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), bt(Vector3::scale(s.center, body->scale))),
                part.get());
            body->parts.push_back(std::move(part));
            body->colliders.push_back(c);
        }
        const float mass = body->kind == PhysicsBody::Kind::Dynamic ? rb.mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        // One centred collider needs no compound: Bullet's direct shape pairs (box-box, ...) are much
        // cheaper than compound ones.
        if (solids.size() == 1 && solids.front()->shape().center == Vector3::zero()) {
            body->shape = std::move(body->parts.front());
            body->parts.clear();
        } else {
            body->shape = std::move(compound);
        }
        if (mass > 0 && !solids.empty()) {
            body->shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
        info.m_startWorldTransform = poseOf(*body);
        auto object = std::make_unique<btRigidBody>(info);
        object->setUserPointer(body.get());
        btRigidBody& b = *object;
        body->object3d = std::move(object);
        if (body->kind == PhysicsBody::Kind::Kinematic) {
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setActivationState(DISABLE_DEACTIVATION);
        } else {
            b.setLinearVelocity(bt(rb.velocity_));
            b.setAngularVelocity(bt(rb.angularVelocity_));
        }
        applySettings(*body);
        return body;
    }

    // Mass-independent settings of a rigid body: gravity, drag, constraints.
    void applySettings(PhysicsBody& body) {
        btRigidBody* b = body.rigid();
        if (!b || !body.rigidbody) {
            return;
        }
        const Rigidbody& rb = *body.rigidbody;
        b->setFlags(rb.useGravity() ? (b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                    : (b->getFlags() | BT_DISABLE_WORLD_GRAVITY));
        b->setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
        // Our drag scales velocity by 1 / (1 + drag * dt) each step; Bullet's damping d by (1 - d)^dt.
        auto damping = [this](float drag) {
            const float dt = std::max(stepSeconds, 1e-4f);
            return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
        };
        b->setDamping(damping(rb.drag()), damping(rb.angularDrag()));
        const int c = rb.constraints();
        b->setLinearFactor(btVector3((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                     (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                     (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
        b->setAngularFactor(btVector3((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                      (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                      (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    }

    void clearBodies(Record& r) {
        for (auto& body : r.bodies) {
            if (body->kind == PhysicsBody::Kind::Dynamic && body->rigidbody == r.rigidbody && r.rigidbody) {
                r.rigidbody->velocity_ = fromBt(body->rigid()->getLinearVelocity());
                r.rigidbody->angularVelocity_ = fromBt(body->rigid()->getAngularVelocity());
            }
            removeFromWorld(*body);
            for (Collider* c : body->colliders) {
                if (c) {
                    c->body_ = nullptr;
                }
            }
        }
        if (r.rigidbody) {
            r.rigidbody->body_ = nullptr;
        }
        r.bodies.clear();
    }

    // Rebuilds every body of the object from its registered components.
    void rebuild(std::int64_t id) {
        auto it = records.find(id);
        if (it == records.end()) {
            return;
        }
        Record& r = it->second;
        clearBodies(r);
        if (r.colliders.empty() && !r.rigidbody) {
            records.erase(it);
            return;
        }
        std::vector<Collider*> solids;
        for (Collider* c : r.colliders) {
            const bool isMover = dynamic_cast<CharacterController*>(c) != nullptr;
            if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
                // A mesh given in code after the component was added is not an error yet.
                if (mesh->vertices().empty() && mesh->indices().empty()) {
                    continue;
                }
                if (const std::string problem = mesh->problem(); !problem.empty()) {
                    Log::error("MeshCollider on {}: {}; it is left out of the physics world",
                               r.object->path(), problem);
                    continue;
                }
                if (r.rigidbody && !r.rigidbody->isKinematic() && !c->isTrigger()) {
                    Log::error(
                        "MeshCollider on {}: a triangle mesh cannot move with a non-kinematic Rigidbody; "
                        "it is left out of the physics world",
                        r.object->path());
                    continue;
                }
            }
            if (isMover) {
                r.bodies.push_back(makeLone(r, *c, PhysicsBody::Kind::Character));
            } else if (c->isTrigger()) {
                r.bodies.push_back(makeLone(r, *c, PhysicsBody::Kind::Trigger));
            } else if (r.rigidbody) {
                solids.push_back(c);
            } else {
                r.bodies.push_back(makeLone(r, *c, PhysicsBody::Kind::Static));
            }
        }
        if (r.rigidbody) {
            r.bodies.push_back(makeRigid(r, solids));
            r.rigidbody->body_ = r.bodies.back().get();
        }
        for (auto& body : r.bodies) {
            for (std::size_t i = 0; i < body->colliders.size(); ++i) {
                body->colliders[i]->body_ = body.get();
                body->colliders[i]->childIndex_ = static_cast<int>(i);
            }
            body->stamp = chainStamp(*body->transform);
            addToWorld(*body);
        }
    }

    // Forgets the collider's contacts without exit callbacks.
    void forgetPairs(const Collider& c) {
        std::erase_if(active, [&](const Pair& p) { return p.a == &c || p.b == &c; });
        for (Event& e : events) {
            if (e.pair.a == &c || e.pair.b == &c) {
                e.a = nullptr;
            }
        }
    }

    // Syncing --------------------------------------------------------------------------------------

    void syncBody(PhysicsBody& body, std::vector<std::int64_t>& rebuilds) {
        const std::uint64_t stamp = chainStamp(*body.transform);
        if (body.layer != body.object->layer()) {
            body.layer = body.object->layer();
            removeFromWorld(body);
            addToWorld(body);
        }
        if (stamp == body.stamp) {
            return;
        }
        body.stamp = stamp;
        if (!(body.transform->lossyScale() == body.scale)) {
            rebuilds.push_back(body.object->instanceId());
            return;
        }
        const btTransform pose = poseOf(body);
        body.object3d->setWorldTransform(pose);
        if (body.kind != PhysicsBody::Kind::Kinematic) {
            body.object3d->setInterpolationWorldTransform(pose);
        }
        if (body.kind == PhysicsBody::Kind::Dynamic) {
            body.object3d->activate(true);
        }
        if (body.inWorld) {
            world.updateSingleAabb(body.object3d.get());
        }
    }

    void sync() {
        std::vector<std::int64_t> rebuilds;
        for (auto& [id, record] : records) {
            for (auto& body : record.bodies) {
                syncBody(*body, rebuilds);
            }
        }
        for (const std::int64_t id : rebuilds) {
            rebuild(id);
        }
    }

    void writeBack() {
        for (auto& [id, record] : records) {
            for (auto& body : record.bodies) {
                if (body->kind != PhysicsBody::Kind::Dynamic || !body->object3d->isActive()) {
                    continue;
                }
                const btTransform& pose = body->object3d->getWorldTransform();
                body->transform->setPosition(fromBt(pose.getOrigin()));
                body->transform->setRotation(fromBt(pose.getRotation()));
                body->stamp = chainStamp(*body->transform);
            }
        }
    }

    // Contacts -------------------------------------------------------------------------------------

    static Vector3 velocityOf(const PhysicsBody& b) { return fromBt(b.velocityBefore); }

    void rememberVelocities() {
        for (auto& [id, record] : records) {
            for (auto& body : record.bodies) {
                const btRigidBody* rb = body->rigid();
                body->velocityBefore = rb ? rb->getLinearVelocity() : btVector3(0, 0, 0);
            }
        }
    }

    void gather() {
        now.clear();
        scratchPoints.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            PhysicsBody* pa = bodyOf(m->getBody0());
            PhysicsBody* pb = bodyOf(m->getBody1());
            if (!pa || !pb || m->getNumContacts() == 0 || !shouldPair(*pa, *pb)) {
                continue;
            }
            const bool trigger = pa->trigger() || pb->trigger();
            const float limit = trigger ? 0.0f : CollisionSlop;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > limit) {
                    continue;
                }
                Collider* ca = pa->colliderAt(p.m_index0);
                Collider* cb = pb->colliderAt(p.m_index1);
                if (!ca || !cb) {
                    continue;
                }
                const bool swap = ca->instanceId() > cb->instanceId();
                const PairKey key = swap ? PairKey{cb->instanceId(), ca->instanceId()}
                                         : PairKey{ca->instanceId(), cb->instanceId()};
                if (now.empty() || now.back().key != key) {
                    Pair pair;
                    pair.key = key;
                    pair.a = swap ? cb : ca;
                    pair.b = swap ? ca : cb;
                    pair.trigger = trigger;
                    pair.velocityA = velocityOf(swap ? *pb : *pa);
                    pair.velocityB = velocityOf(swap ? *pa : *pb);
                    now.push_back(pair);
                }
                if (!trigger) {
                    // Each point is tagged with its pair's index until the pairs are sorted.
                    const Vector3 n = fromBt(p.m_normalWorldOnB);
                    scratchPoints.push_back({fromBt(p.m_positionWorldOnB), swap ? -n : n, p.getDistance()});
                    pointOwners.push_back(static_cast<std::uint32_t>(now.size() - 1));
                }
            }
        }
        // Sort pairs, merge pairs reported by several manifolds, and lay their points out in order.
        std::vector<std::uint32_t> order(now.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
            return now[x].key < now[y].key || (now[x].key == now[y].key && x < y);
        });
        std::vector<std::uint32_t> merged(now.size());
        std::vector<Pair> sorted;
        sorted.reserve(now.size());
        for (const std::uint32_t i : order) {
            if (sorted.empty() || sorted.back().key != now[i].key) {
                sorted.push_back(now[i]);
                sorted.back().count = 0;
            }
            merged[i] = static_cast<std::uint32_t>(sorted.size() - 1);
        }
        points.clear();
        std::vector<std::uint32_t> starts(sorted.size() + 1, 0);
        for (const std::uint32_t owner : pointOwners) {
            ++starts[merged[owner] + 1];
        }
        for (std::size_t i = 1; i < starts.size(); ++i) {
            starts[i] += starts[i - 1];
        }
        points.resize(pointOwners.size());
        for (std::size_t k = 0; k < pointOwners.size(); ++k) {
            Pair& p = sorted[merged[pointOwners[k]]];
            points[starts[merged[pointOwners[k]]] + p.count++] = scratchPoints[k];
        }
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            sorted[i].first = starts[i];
        }
        pointOwners.clear();

        // Walk both sorted lists: new pairs enter, kept ones stay, missing ones exit.
        std::size_t j = 0;
        for (const Pair& pair : sorted) {
            while (j < active.size() && active[j].key < pair.key) {
                addExit(active[j++]);
            }
            const bool kept = j < active.size() && active[j].key == pair.key;
            if (kept) {
                ++j;
            }
            events.push_back({kept ? Phase::Stay : Phase::Enter, pair.a, pair.b, pair});
        }
        while (j < active.size()) {
            addExit(active[j++]);
        }
        active = std::move(sorted);
    }

    void addExit(Pair pair) {
        pair.count = 0;
        events.push_back({Phase::Exit, pair.a, pair.b, pair});
    }
};

// -------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
    if (PhysicsWorld* existing = engine.service<PhysicsWorld>()) {
        return *existing;
    }
    PhysicsWorld& w = engine.setService(std::make_unique<PhysicsWorld>());
    Engine* owner = &engine;
    engine.addSystem(SystemPhase::Physics, "physics", [owner] {
        if (PhysicsWorld* world = owner->service<PhysicsWorld>()) {
            world->simulate(owner->clock().fixedDeltaTime());
        }
    });
    engine.addSystem(SystemPhase::Contacts, "contacts", [owner] {
        if (PhysicsWorld* world = owner->service<PhysicsWorld>()) {
            world->dispatchContacts();
        }
    });
    return w;
}

PhysicsWorld* PhysicsWorld::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::findOrInstall() {
    if (PhysicsWorld* w = find()) {
        return *w;
    }
    return install(Engine::current());
}

void PhysicsWorld::simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    if (std::fabs(seconds - impl_->stepSeconds) > 1e-7f) {
        impl_->stepSeconds = seconds;
        for (auto& [id, record] : impl_->records) {
            for (auto& body : record.bodies) {
                impl_->applySettings(*body);
            }
        }
    }
    impl_->sync();
    impl_->rememberVelocities();
    // The engine accumulates time itself: exactly one internal step of exactly `seconds`.
    impl_->world.stepSimulation(seconds, 0, seconds);
    impl_->writeBack();
    impl_->gather();
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
}

void PhysicsWorld::dispatchContacts() {
    // Every callback is queued before the first runs; a target destroyed meanwhile is skipped.
    std::vector<Impl::Event> events = std::move(impl_->events);
    impl_->events.clear();
    const std::vector<ContactPoint>& points = impl_->points;
    // Only components that still use the hook are called; an object none of whose components do is
    // skipped before its Collision record is built.
    auto wants = [](GameObject* go, Component::ContactHook hook) {
        if (!go || !go->activeInHierarchy()) {
            return false;
        }
        for (int i = 0; i < go->componentCount(); ++i) {
            if (go->componentAt(i).usesContactHook(hook)) {
                return true;
            }
        }
        return false;
    };
    auto deliverTo = [](GameObject* go, Component::ContactHook hook, auto&& call) {
        if (!go || !go->activeInHierarchy()) {
            return;
        }
        Ref<GameObject> keep(go);
        // Index loop: handlers may add components, and each call may destroy this object.
        for (int i = 0; keep && i < go->componentCount(); ++i) {
            Component& c = go->componentAt(i);
            if (c.usesContactHook(hook) && c.has(Component::Awoken) && !c.has(Component::Destroyed)) {
                call(c);
            }
        }
    };
    Collision collision;
    for (int pass = 0; pass < 2; ++pass) {
        const bool triggers = pass == 0;
        for (Impl::Event& e : events) {
            if (e.pair.trigger != triggers) {
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                Collider* self = side == 0 ? e.a.get() : e.b.get();
                Collider* other = side == 0 ? e.b.get() : e.a.get();
                if (!self || !other) {
                    break;
                }
                // The trigger's own object, and the object of the body each side moves with.
                std::array<Ref<GameObject>, 2> targets;
                if (triggers && self->isTrigger()) {
                    targets[0] = &self->gameObject();
                }
                Rigidbody* rb = self->attachedRigidbody();
                GameObject* owner = rb ? &rb->gameObject() : &self->gameObject();
                if (targets[0].get() != owner) {
                    targets[1] = owner;
                }
                const Component::ContactHook hook =
                    triggers ? (e.phase == Impl::Phase::Enter  ? Component::TriggerEnterHook
                                : e.phase == Impl::Phase::Stay ? Component::TriggerStayHook
                                                               : Component::TriggerExitHook)
                             : (e.phase == Impl::Phase::Enter  ? Component::CollisionEnterHook
                                : e.phase == Impl::Phase::Stay ? Component::CollisionStayHook
                                                               : Component::CollisionExitHook);
                if (!wants(targets[0].get(), hook)) {
                    targets[0] = nullptr;
                }
                if (!wants(targets[1].get(), hook)) {
                    targets[1] = nullptr;
                }
                if (!targets[0] && !targets[1]) {
                    continue;
                }
                const Ref<Collider> otherRef(other);
                if (!triggers) {
                    collision.collider = other;
                    collision.rigidbody = other->attachedRigidbody();
                    collision.gameObject = &other->gameObject();
                    collision.transform = &other->transform();
                    const Vector3 mine = side == 0 ? e.pair.velocityA : e.pair.velocityB;
                    const Vector3 theirs = side == 0 ? e.pair.velocityB : e.pair.velocityA;
                    collision.relativeVelocity = theirs - mine;
                    collision.contacts.clear();
                    for (std::uint32_t k = 0; k < e.pair.count; ++k) {
                        const ContactPoint& p = points[e.pair.first + k];
                        collision.contacts.push_back(
                            side == 0 ? p : ContactPoint{p.point, -p.normal, p.separation});
                    }
                }
                for (Ref<GameObject>& target : targets) {
                    Collider* arg = otherRef.get();
                    if (!arg) {
                        break;
                    }
                    if (!target) {
                        continue;
                    }
                    if (triggers) {
                        deliverTo(target.get(), hook, [&](Component& c) {
                            e.phase == Impl::Phase::Enter  ? c.onTriggerEnter(*arg)
                            : e.phase == Impl::Phase::Stay ? c.onTriggerStay(*arg)
                                                           : c.onTriggerExit(*arg);
                        });
                    } else {
                        deliverTo(target.get(), hook, [&](Component& c) {
                            e.phase == Impl::Phase::Enter  ? c.onCollisionEnter(collision)
                            : e.phase == Impl::Phase::Stay ? c.onCollisionStay(collision)
                                                           : c.onCollisionExit(collision);
                        });
                    }
                }
            }
        }
    }
}

// Layers and settings ------------------------------------------------------------------------------

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("ignoreLayerCollision: layers are 0..31, got {} and {}", a, b);
        return;
    }
    auto set = [&](int x, int y) {
        auto& row = impl_->ignored[static_cast<std::size_t>(x)];
        row = ignore ? (row | (1u << y)) : (row & ~(1u << y));
    };
    set(a, b);
    set(b, a);
    // Re-adding the bodies of both layers drops their cached pairs, so the next step sees the rule.
    for (auto& [id, record] : impl_->records) {
        for (auto& body : record.bodies) {
            if (body->inWorld && (body->layer == a || body->layer == b)) {
                impl_->removeFromWorld(*body);
                impl_->addToWorld(*body);
            }
        }
    }
}

bool PhysicsWorld::layerCollisionIgnored(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return !impl_->layersMeet(a, b);
}

Vector3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->world.setGravity(bt(g));
    for (auto& [id, record] : impl_->records) {
        for (auto& body : record.bodies) {
            impl_->applySettings(*body);
        }
    }
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const auto& [id, record] : impl_->records) {
        n += static_cast<int>(record.colliders.size());
    }
    return n;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

// Registration -------------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl::Record& r = impl_->records[c.gameObject().instanceId()];
    r.object = &c.gameObject();
    if (std::find(r.colliders.begin(), r.colliders.end(), &c) == r.colliders.end()) {
        r.colliders.push_back(&c);
    }
    impl_->rebuild(c.gameObject().instanceId());
}

void PhysicsWorld::removeCollider(Collider& c) {
    impl_->forgetPairs(c);
    auto it = impl_->records.find(c.gameObject().instanceId());
    if (it == impl_->records.end()) {
        return;
    }
    auto& list = it->second.colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    impl_->rebuild(c.gameObject().instanceId());
    c.body_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (impl_->records.contains(c.gameObject().instanceId())) {
        impl_->rebuild(c.gameObject().instanceId());
    }
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    Impl::Record& r = impl_->records[rb.gameObject().instanceId()];
    r.object = &rb.gameObject();
    r.rigidbody = &rb;
    impl_->rebuild(rb.gameObject().instanceId());
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    auto it = impl_->records.find(rb.gameObject().instanceId());
    if (it == impl_->records.end() || it->second.rigidbody != &rb) {
        return;
    }
    impl_->clearBodies(it->second);
    it->second.rigidbody = nullptr;
    impl_->rebuild(rb.gameObject().instanceId());
    rb.body_ = nullptr;
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& rb) {
    if (!rb.body_) {
        return;
    }
    const bool kinematic = rb.body_->kind == PhysicsBody::Kind::Kinematic;
    btRigidBody* b = rb.body_->rigid();
    if (kinematic != rb.isKinematic() || (!kinematic && b->getInvMass() * rb.mass() != 1.0f)) {
        impl_->rebuild(rb.gameObject().instanceId());
        return;
    }
    impl_->applySettings(*rb.body_);
}

Vector3 PhysicsWorld::velocity(const Rigidbody& rb) const {
    return rb.body_ ? fromBt(rb.body_->rigid()->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::setVelocity(Rigidbody& rb, const Vector3& v) {
    rb.velocity_ = v;
    if (rb.body_ && rb.body_->kind == PhysicsBody::Kind::Dynamic) {
        rb.body_->rigid()->setLinearVelocity(bt(v));
        rb.body_->rigid()->activate(true);
    }
}

Vector3 PhysicsWorld::angularVelocity(const Rigidbody& rb) const {
    return rb.body_ ? fromBt(rb.body_->rigid()->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::setAngularVelocity(Rigidbody& rb, const Vector3& w) {
    rb.angularVelocity_ = w;
    if (rb.body_ && rb.body_->kind == PhysicsBody::Kind::Dynamic) {
        rb.body_->rigid()->setAngularVelocity(bt(w));
        rb.body_->rigid()->activate(true);
    }
}

void PhysicsWorld::addForce(Rigidbody& rb, const Vector3& force, int mode, bool torque) {
    if (!rb.body_ || rb.body_->kind != PhysicsBody::Kind::Dynamic) {
        return;
    }
    btRigidBody& b = *rb.body_->rigid();
    const btVector3 f = bt(force);
    b.activate(true);
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force:
        torque ? b.applyTorque(f) : b.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        if (torque) {
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * f);
        } else {
            b.applyCentralForce(f * rb.mass());
        }
        break;
    case ForceMode::Impulse:
        torque ? b.applyTorqueImpulse(f) : b.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        if (torque) {
            b.setAngularVelocity(b.getAngularVelocity() + f * b.getAngularFactor());
        } else {
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
        }
        break;
    }
}

void PhysicsWorld::wakeUp(Rigidbody& rb) {
    if (rb.body_) {
        rb.body_->object3d->activate(true);
    }
}

bool PhysicsWorld::isSleeping(const Rigidbody& rb) const {
    return rb.body_ && rb.body_->kind == PhysicsBody::Kind::Dynamic && !rb.body_->object3d->isActive();
}

Bounds PhysicsWorld::bounds(const Collider& c) const {
    PhysicsBody* body = c.body_;
    if (!body) {
        return {c.transform().position(), {}};
    }
    btVector3 lo;
    btVector3 hi;
    const btTransform& pose = body->object3d->getWorldTransform();
    if (auto* compound = dynamic_cast<btCompoundShape*>(body->shape.get())) {
        const int i = c.childIndex_;
        compound->getChildShape(i)->getAabb(pose * compound->getChildTransform(i), lo, hi);
    } else {
        body->shape->getAabb(pose, lo, hi);
    }
    return {fromBt((lo + hi) * 0.5f), fromBt((hi - lo) * 0.5f)};
}

// Queries ------------------------------------------------------------------------------------------

namespace {

bool wantTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

bool queryAccepts(const PhysicsBody& b, LayerMask mask, bool triggers) {
    return mask.contains(b.layer) && (triggers || !b.trigger());
}

RaycastHit makeHit(Collider& c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit hit;
    hit.point = fromBt(point);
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
    return pose;
}

const btCollisionShape* childShape(const PhysicsBody& b, int child) {
    if (auto* compound = dynamic_cast<const btCompoundShape*>(b.shape.get())) {
        if (child >= 0 && child < compound->getNumChildShapes()) {
            return compound->getChildShape(child);
        }
        return nullptr;
    }
    return b.shape.get();
}

int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask mask,
                                                QueryTriggerInteraction triggers) {
    const float len = direction.magnitude();
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) {
        return std::nullopt;
    }
    impl_->sync();
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = bt(origin);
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
            Collider* c = b->colliderAt(child);
            const btCollisionShape* shape = childShape(*b, child);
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
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) {
        return std::nullopt;
    }
    return makeHit(*cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * reach);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) {
        return out;
    }
    impl_->sync();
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
            if (cp.getDistance() > 0) {
                return 0;
            }
            const PhysicsBody* b0 = bodyOf(w0->getCollisionObject());
            const bool first = b0 != nullptr;
            const PhysicsBody* b = first ? b0 : bodyOf(w1->getCollisionObject());
            if (!b) {
                return 0;
            }
            Collider* c = b->colliderAt(first ? index0 : index1);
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
                Collider* c = body->colliders[i];
                const btCollisionShape* shape = childShape(*body, static_cast<int>(i));
                if (c && shape && std::find(out.begin(), out.end(), c) == out.end() &&
                    shapeContains(*shape, childPose(*body, static_cast<int>(i)), bt(center))) {
                    out.push_back(c);
                }
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](Collider* x, Collider* y) { return x->instanceId() < y->instanceId(); });
    return out;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vector3& origin, float radius,
                                                   const Vector3& direction, float maxDistance,
                                                   LayerMask mask, QueryTriggerInteraction triggers) {
    const float len = direction.magnitude();
    if (!(len > 0) || !(radius > 0) || !(maxDistance > 0) || !std::isfinite(len)) {
        return std::nullopt;
    }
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
            Collider* c = b->colliderAt(childOf(r.m_localShapeInfo));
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
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) {
        return std::nullopt;
    }
    return makeHit(*cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * reach);
}

// Character mover ----------------------------------------------------------------------------------

std::uint8_t PhysicsWorld::moveCharacter(CharacterController& cc, const Vector3& delta) {
    PhysicsBody* body = cc.body_;
    if (!body) {
        return CollisionFlags::None;
    }
    std::vector<std::int64_t> rebuilds;
    impl_->syncBody(*body, rebuilds);
    for (const std::int64_t id : rebuilds) {
        impl_->rebuild(id);
    }
    body = cc.body_;
    if (!body) {
        return CollisionFlags::None;
    }
    auto* capsule = static_cast<btConvexShape*>(body->shape.get());
    const float skin = std::max(0.0f, cc.skinWidth());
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
        const btTransform from(btQuaternion::getIdentity(), pos);
        const btTransform to(btQuaternion::getIdentity(), pos + dir * length);
        impl_->world.convexSweepTest(capsule, from, to, cb, 0);
        if (!cb.found) {
            return std::nullopt;
        }
        cb.hit.distance = cb.m_closestHitFraction * length;
        return cb.hit;
    };

    std::uint8_t flags = CollisionFlags::None;
    std::vector<Hit> hits;
    auto classify = [&](const Hit& h) {
        const float ny = h.normal.y();
        flags |= ny >= walkable && ny > 0 ? CollisionFlags::Below
                 : ny < -0.5f             ? CollisionFlags::Above
                                          : CollisionFlags::Sides;
        if (h.collider && (hits.empty() || hits.back().collider != h.collider)) {
            hits.push_back(h);
        }
    };
    // Straight move of up to `length` along a unit `dir`; returns the distance travelled.
    auto straight = [&](btVector3& pos, const btVector3& dir, float length) -> float {
        if (length <= 0) {
            return 0;
        }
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
            if (hit->distance > length) {
                return;
            }
            btVector3 n = hit->normal;
            if (n.y() < walkable) {
                n.setY(0);
                if (n.fuzzyZero()) {
                    return;
                }
                n.normalize();
            }
            motion = dir * (length - travel);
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
        const float lifted = std::max(0.0f, risen - std::max(0.0f, delta.y));
        straight(pos, -up, lifted + std::max(0.0f, -delta.y));
        return pos;
    };
    btVector3 pos = attempt(walking ? std::max(0.0f, cc.stepOffset()) : 0.0f);
    // A step that lands on a slope too steep to walk is not a step: walk without it.
    if (walking && cc.stepOffset() > 0 && !hits.empty() && (flags & CollisionFlags::Below) == 0 &&
        pos.y() > start.y() + 1e-4f) {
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
    t.setPosition(t.position() + fromBt(moved));
    body->stamp = chainStamp(t);

    const float dt = Engine::current().clock().deltaTime();
    cc.velocity_ = dt > 0 ? fromBt(moved) / dt : Vector3{};
    cc.lastFlags_ = flags;

    // Controller hits go to the mover's own object once the move is complete.
    const float length = delta.magnitude();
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
