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
    // The collider and its id when the body has exactly one, read for every contact of every step.
    Collider* lone = nullptr;
    std::int64_t loneId = 0;
    // Linear velocity before the current step, for the relative velocity of new contacts.
    btVector3 velocityBefore{0, 0, 0};
    GameObject* object = nullptr;
    Transform* transform = nullptr;
    // The body's own Rigidbody (dynamic, kinematic) or the one a trigger moves with.
    Rigidbody* rigidbody = nullptr;
    // Compound children in order; a lone body has one. Removed colliders leave a null.
    std::vector<Collider*> colliders;
    // Where each compound child sits: its object, and what its place was computed from.
    struct Place {
        Transform* transform = nullptr;
        // Versions between the child's object and the body's (0 for the body's own colliders).
        std::uint64_t stamp = 0;
        Vector3 scale{1, 1, 1};
    };
    std::vector<Place> places;
    // Some compound children sit on descendant objects and must follow their local moves.
    bool childParts = false;
    std::unique_ptr<btCollisionObject> object3d;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btTriangleMesh> mesh;
    // Triangle meshes of a kinematic compound's mesh children.
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    // Lone bodies sit at the collider's centre, scaled.
    btVector3 offset{0, 0, 0};
    std::uint64_t stamp = 0;
    Vector3 scale{1, 1, 1};
    int layer = 0;
    bool inWorld = false;
    // Place in the world's flat list of built bodies.
    std::uint32_t liveIndex = 0;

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

// Versions from `t` up to, not including, `top`: changes when anything in between moves or is
// reparented. Empty when `top` is no longer above `t`.
std::optional<std::uint64_t> stampBelow(const Transform& t, const Transform& top) {
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p == &top) {
            return sum;
        }
        sum += p->version() + 1;
    }
    return std::nullopt;
}

bool isAbove(const Transform& top, const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p == &top) {
            return true;
        }
    }
    return false;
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
    // The world decides which pairs meet: the layer matrix and the trigger and body rules. They are
    // applied once, when the broadphase first pairs two objects; everything they depend on (layer,
    // kind, body) re-adds the object when it changes, so an existing pair never needs checking again.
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
    static constexpr std::uint32_t Unguarded = ~std::uint32_t{0};
    // The pair's colliders are nulled when one leaves the world before delivery starts. One that
    // leaves while callbacks run (it may be destroyed next) is watched through `guards` instead.
    struct Event {
        Phase phase;
        Pair pair;
        std::uint32_t guard = Unguarded;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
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
    // The events being delivered, so that a collider leaving meanwhile is watched from then on.
    std::vector<Event>* delivering = nullptr;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> guards;
    std::vector<Event> spareEvents;
    // Which contact hooks the components of an object use, remembered while no callback has run (a
    // callback may add components or change what is active); direct-mapped by object address.
    struct HookMemo {
        const GameObject* object = nullptr;
        std::uint32_t generation = 0;
        std::uint8_t hooks = 0;
    };
    static constexpr std::size_t HookMemoSize = 2048;
    std::vector<HookMemo> hookMemo = std::vector<HookMemo>(HookMemoSize);
    std::uint32_t hookGeneration = 1;

    std::uint8_t hooksOf(const GameObject& go) {
        const auto address = reinterpret_cast<std::uintptr_t>(&go);
        HookMemo& m = hookMemo[(address >> 4) & (HookMemoSize - 1)];
        if (m.object == &go && m.generation == hookGeneration) {
            return m.hooks;
        }
        std::uint8_t hooks = 0;
        if (go.activeInHierarchy()) {
            for (int i = 0; i < go.componentCount(); ++i) {
                const Component& c = go.componentAt(i);
                for (const Component::ContactHook h :
                     {Component::TriggerEnterHook, Component::TriggerStayHook, Component::TriggerExitHook,
                      Component::CollisionEnterHook, Component::CollisionStayHook,
                      Component::CollisionExitHook}) {
                    if (c.usesContactHook(h)) {
                        hooks |= h;
                    }
                }
            }
        }
        m = {&go, hookGeneration, hooks};
        return hooks;
    }
    // Every built body, for the per-step passes (records keep them in object order for rebuilds).
    std::vector<PhysicsBody*> live;
    // Reused by gather() from step to step.
    struct SortKey {
        PairKey key;
        std::uint32_t index;
        bool operator<(const SortKey& o) const { return key < o.key || (key == o.key && index < o.index); }
    };
    std::vector<SortKey> order;
    std::vector<Pair> sorted;
    std::vector<std::uint32_t> merged;
    std::vector<std::uint32_t> starts;
    float stepSeconds = Clock::DefaultFixedDeltaTime;
    std::uint64_t bodyGeneration = 0;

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

    // `owner`: the body a trigger moves with (its own object's or an ancestor's), or null.
    std::unique_ptr<PhysicsBody> makeLone(Record& r, Collider& c, PhysicsBody::Kind kind, Rigidbody* owner) {
        auto body = std::make_unique<PhysicsBody>();
        body->kind = kind;
        body->object = r.object;
        body->transform = &r.object->transform();
        body->scale = body->transform->lossyScale();
        body->colliders = {&c};
        body->layer = r.object->layer();
        if (kind == PhysicsBody::Kind::Trigger) {
            body->rigidbody = owner;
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

    // Where a compound child sits in the body's frame: its object's pose relative to the body's
    // object (unscaled; sizes carry the scale), then its scaled centre.
    static btTransform placeOf(const Transform& bodyT, const Transform& partT, const Vector3& center,
                               const Vector3& scale) {
        const btTransform centre(btQuaternion::getIdentity(), bt(Vector3::scale(center, scale)));
        if (&partT == &bodyT) {
            return centre;
        }
        const btTransform body(bt(bodyT.rotation()), bt(bodyT.position()));
        const btTransform part(bt(partT.rotation()), bt(partT.position()));
        return body.inverseTimes(part) * centre;
    }

    // `solids`: the body's own solid colliders, then those of descendants that have no body of
    // their own.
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
            Transform& partT = c->transform();
            const Vector3 scale = &partT == body->transform ? body->scale : partT.lossyScale();
            std::unique_ptr<btTriangleMesh> mesh;
            auto part = makeShape(s, scale, mesh);
            if (mesh) {
                body->meshes.push_back(std::move(mesh));
            }
            compound->addChildShape(placeOf(*body->transform, partT, s.center, scale), part.get());
            body->parts.push_back(std::move(part));
            body->colliders.push_back(c);
            body->places.push_back({&partT, stampBelow(partT, *body->transform).value_or(0), scale});
            body->childParts = body->childParts || &partT != body->transform;
        }
        const float mass = body->kind == PhysicsBody::Kind::Dynamic ? rb.mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        // One centred collider needs no compound: Bullet's direct shape pairs (box-box, ...) are much
        // cheaper than compound ones.
        if (solids.size() == 1 && !body->childParts && solids.front()->shape().center == Vector3::zero()) {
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

    // `released`, when given, receives the colliders of other objects the record's compound held.
    void clearBodies(Record& r, std::vector<Collider*>* released = nullptr) {
        for (auto& body : r.bodies) {
            if (body->kind == PhysicsBody::Kind::Dynamic && body->rigidbody == r.rigidbody && r.rigidbody) {
                r.rigidbody->velocity_ = fromBt(body->rigid()->getLinearVelocity());
                r.rigidbody->angularVelocity_ = fromBt(body->rigid()->getAngularVelocity());
            }
            removeFromWorld(*body);
            PhysicsBody* last = live.back();
            live[body->liveIndex] = last;
            last->liveIndex = body->liveIndex;
            live.pop_back();
            for (Collider* c : body->colliders) {
                // A collider already claimed by another body keeps that one.
                if (c && c->body_ == body.get()) {
                    c->body_ = nullptr;
                }
                if (c && released && &c->gameObject() != r.object) {
                    released->push_back(c);
                }
            }
        }
        if (r.rigidbody) {
            r.rigidbody->body_ = nullptr;
        }
        if (std::any_of(r.bodies.begin(), r.bodies.end(),
                        [](const auto& b) { return b->rigid() != nullptr; })) {
            ++bodyGeneration;
        }
        r.bodies.clear();
    }

    // The record of the body an object's colliders move with: the nearest one, the object's own
    // included, that has a Rigidbody in the world.
    Record* ownerOf(const Transform* t) {
        for (; t; t = t->parent()) {
            auto it = records.find(t->gameObject().instanceId());
            if (it != records.end() && it->second.rigidbody) {
                return &it->second;
            }
        }
        return nullptr;
    }

    enum class Role { Skip, Character, Trigger, Solid, Static };

    // What a collider becomes in the world; meshes that cannot be simulated are left out with an
    // error naming their object.
    static Role roleOf(Collider& c, const Record* owner) {
        if (dynamic_cast<CharacterController*>(&c)) {
            return Role::Character;
        }
        auto* mesh = dynamic_cast<MeshCollider*>(&c);
        if (mesh) {
            // A mesh given in code after the component was added is not an error yet.
            if (mesh->vertices().empty() && mesh->indices().empty()) {
                return Role::Skip;
            }
            if (const std::string problem = mesh->problem(); !problem.empty()) {
                Log::error("MeshCollider on {}: {}; it is left out of the physics world",
                           c.gameObject().path(), problem);
                return Role::Skip;
            }
        }
        if (c.isTrigger()) {
            return Role::Trigger;
        }
        if (!owner) {
            return Role::Static;
        }
        if (mesh && !owner->rigidbody->isKinematic()) {
            Log::error("MeshCollider on {}: a triangle mesh cannot move with a non-kinematic Rigidbody; "
                       "it is left out of the physics world",
                       c.gameObject().path());
            return Role::Skip;
        }
        return Role::Solid;
    }

    // Solid colliders below `t` that join `owner`'s compound: descendants up to the next object that
    // has a body of its own.
    void collectParts(const Transform& t, const Record& owner, std::vector<Collider*>& out) {
        for (Transform* child : t.children()) {
            auto it = records.find(child->gameObject().instanceId());
            if (it != records.end()) {
                if (it->second.rigidbody) {
                    continue;
                }
                for (Collider* c : it->second.colliders) {
                    if (!c->isTrigger() && !dynamic_cast<CharacterController*>(c) &&
                        roleOf(*c, &owner) == Role::Solid) {
                        out.push_back(c);
                    }
                }
            }
            collectParts(*child, owner, out);
        }
    }

    // Builds the bodies of a cleared record from its registered components; false when nothing is
    // left to keep the record for.
    bool build(Record& r, std::vector<std::int64_t>* stale = nullptr) {
        if (r.colliders.empty() && !r.rigidbody) {
            return false;
        }
        Record* owner = ownerOf(&r.object->transform());
        Rigidbody* ownerBody = owner ? owner->rigidbody : nullptr;
        std::vector<Collider*> solids;
        for (Collider* c : r.colliders) {
            // Solids under an ancestor's body are built by that body, as part of its compound.
            if (owner && owner != &r && !c->isTrigger() && !dynamic_cast<CharacterController*>(c)) {
                continue;
            }
            switch (roleOf(*c, owner)) {
            case Role::Skip:
                break;
            case Role::Character:
                r.bodies.push_back(makeLone(r, *c, PhysicsBody::Kind::Character, nullptr));
                break;
            case Role::Trigger:
                r.bodies.push_back(makeLone(r, *c, PhysicsBody::Kind::Trigger, ownerBody));
                break;
            case Role::Solid:
                solids.push_back(c);
                break;
            case Role::Static:
                r.bodies.push_back(makeLone(r, *c, PhysicsBody::Kind::Static, nullptr));
                break;
            }
        }
        if (r.rigidbody) {
            collectParts(r.object->transform(), r, solids);
            r.bodies.push_back(makeRigid(r, solids));
            r.rigidbody->body_ = r.bodies.back().get();
            ++bodyGeneration;
        }
        for (auto& body : r.bodies) {
            for (std::size_t i = 0; i < body->colliders.size(); ++i) {
                Collider& c = *body->colliders[i];
                // Still held by a body of a record not rebuilt now (it was just reparented): that
                // record must let go of it.
                if (c.body_ && stale) {
                    stale->push_back(c.body_->object->instanceId());
                }
                c.body_ = body.get();
                c.childIndex_ = static_cast<int>(i);
            }
            body->stamp = chainStamp(*body->transform);
            addToWorld(*body);
            body->liveIndex = static_cast<std::uint32_t>(live.size());
            live.push_back(body.get());
            if (body->colliders.size() == 1) {
                body->lone = body->colliders.front();
                body->loneId = body->lone->instanceId();
            }
        }
        return true;
    }

    // Rebuilds the bodies of these objects' records together: all are cleared before any is built,
    // so a compound and the records of its children never undo each other.
    // A compound rebuilt before the world noticed a reparenting may drop a collider that left it or
    // claim one that joined it; the records concerned are then rebuilt in a further pass.
    void rebuild(std::vector<std::int64_t> ids) {
        for (int pass = 0; pass < 4 && !ids.empty(); ++pass) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            std::vector<Collider*> released;
            for (const std::int64_t id : ids) {
                if (auto it = records.find(id); it != records.end()) {
                    clearBodies(it->second, &released);
                }
            }
            std::vector<std::int64_t> next;
            for (const std::int64_t id : ids) {
                if (auto it = records.find(id); it != records.end() && !build(it->second, &next)) {
                    records.erase(it);
                }
            }
            for (Collider* c : released) {
                const std::int64_t id = c->gameObject().instanceId();
                auto it = records.find(id);
                if (c->body_ || std::binary_search(ids.begin(), ids.end(), id) || it == records.end() ||
                    std::find(it->second.colliders.begin(), it->second.colliders.end(), c) ==
                        it->second.colliders.end()) {
                    continue;
                }
                affectedByReparent(c->gameObject(), nullptr, next);
            }
            ids = std::move(next);
        }
    }
    void rebuild(std::int64_t id) { rebuild(std::vector<std::int64_t>{id}); }

    // The object's record, and the record of the body its solid colliders join.
    void affectedByColliders(const GameObject& go, std::vector<std::int64_t>& ids) {
        ids.push_back(go.instanceId());
        if (const Record* owner = ownerOf(&go.transform())) {
            ids.push_back(owner->object->instanceId());
        }
    }

    // Records whose bodies depend on which body is above them: the object's own and those of its
    // descendants up to the next object with a body of its own.
    void affectedSubtree(const Transform& t, std::vector<std::int64_t>& ids) {
        ids.push_back(t.gameObject().instanceId());
        for (Transform* child : t.children()) {
            auto it = records.find(child->gameObject().instanceId());
            if (it == records.end() || !it->second.rigidbody) {
                affectedSubtree(*child, ids);
            }
        }
    }

    // After `go` moved in the hierarchy: its subtree, the body it now joins and `formerOwner`'s.
    void affectedByReparent(const GameObject& go, const Rigidbody* formerOwner,
                            std::vector<std::int64_t>& ids) {
        affectedSubtree(go.transform(), ids);
        if (const Record* owner = ownerOf(&go.transform())) {
            ids.push_back(owner->object->instanceId());
        }
        if (formerOwner) {
            ids.push_back(formerOwner->gameObject().instanceId());
        }
    }

    // Forgets the collider's contacts without exit callbacks.
    void forgetPairs(const Collider& c) {
        std::erase_if(active, [&](const Pair& p) { return p.a == &c || p.b == &c; });
        for (Event& e : events) {
            if (e.pair.a == &c || e.pair.b == &c) {
                e.pair.a = nullptr;
                e.pair.b = nullptr;
            }
        }
        if (delivering) {
            for (Event& e : *delivering) {
                if ((e.pair.a == &c || e.pair.b == &c) && e.guard == Unguarded) {
                    e.guard = static_cast<std::uint32_t>(guards.size());
                    guards.emplace_back(e.pair.a, e.pair.b);
                }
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
        if (body.childParts && !syncPlaces(body, rebuilds)) {
            return;
        }
        if (stamp == body.stamp) {
            return;
        }
        body.stamp = stamp;
        if (!(body.transform->lossyScale() == body.scale)) {
            rebuilds.push_back(body.object->instanceId());
            return;
        }
        if ((body.kind == PhysicsBody::Kind::Static || body.kind == PhysicsBody::Kind::Trigger) &&
            movedToAnotherBody(body)) {
            affectedByReparent(*body.object, body.rigidbody, rebuilds);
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

    // Whether a lone collider now sits under a different body than the one it was built with.
    bool movedToAnotherBody(const PhysicsBody& body) {
        // Adding or removing a body rebuilds everything below it, so while the old body is still
        // above, nothing nearer can have appeared.
        if (body.rigidbody && isAbove(body.rigidbody->transform(), *body.transform)) {
            return false;
        }
        const Record* owner = ownerOf(body.transform);
        return (owner ? owner->rigidbody : nullptr) != body.rigidbody;
    }

    // Follows local moves of compound children on descendant objects; false when the compound must
    // be rebuilt (a child left the body's hierarchy or changed scale), which is then requested.
    bool syncPlaces(PhysicsBody& body, std::vector<std::int64_t>& rebuilds) {
        auto* compound = dynamic_cast<btCompoundShape*>(body.shape.get());
        bool moved = false;
        for (std::size_t i = 0; i < body.places.size(); ++i) {
            PhysicsBody::Place& place = body.places[i];
            if (place.transform == body.transform || !body.colliders[i]) {
                continue;
            }
            const std::optional<std::uint64_t> stamp = stampBelow(*place.transform, *body.transform);
            if (!stamp) {
                rebuilds.push_back(body.object->instanceId());
                affectedByReparent(body.colliders[i]->gameObject(), body.rigidbody, rebuilds);
                return false;
            }
            if (*stamp == place.stamp) {
                continue;
            }
            if (!(place.transform->lossyScale() == place.scale)) {
                rebuilds.push_back(body.object->instanceId());
                return false;
            }
            place.stamp = *stamp;
            compound->updateChildTransform(
                static_cast<int>(i),
                placeOf(*body.transform, *place.transform, body.colliders[i]->shape().center, place.scale),
                false);
            moved = true;
        }
        if (moved) {
            compound->recalculateLocalAabb();
            if (body.kind == PhysicsBody::Kind::Dynamic) {
                body.object3d->activate(true);
            }
            if (body.inWorld) {
                world.updateSingleAabb(body.object3d.get());
            }
        }
        return true;
    }

    void sync() {
        std::vector<std::int64_t> rebuilds;
        for (PhysicsBody* body : live) {
            syncBody(*body, rebuilds);
        }
        if (!rebuilds.empty()) {
            rebuild(std::move(rebuilds));
        }
    }

    void writeBack() {
        for (PhysicsBody* body : live) {
            if (body->kind != PhysicsBody::Kind::Dynamic || !body->object3d->isActive()) {
                continue;
            }
            const btTransform& pose = body->object3d->getWorldTransform();
            body->transform->setPosition(fromBt(pose.getOrigin()));
            body->transform->setRotation(fromBt(pose.getRotation()));
            body->stamp = chainStamp(*body->transform);
        }
    }

    // Contacts -------------------------------------------------------------------------------------

    static Vector3 velocityOf(const PhysicsBody& b) { return fromBt(b.velocityBefore); }

    void rememberVelocities() {
        for (PhysicsBody* body : live) {
            if (body->kind == PhysicsBody::Kind::Dynamic || body->kind == PhysicsBody::Kind::Kinematic) {
                body->velocityBefore =
                    static_cast<const btRigidBody*>(body->object3d.get())->getLinearVelocity();
            }
        }
    }

    void gather() {
        now.clear();
        scratchPoints.clear();
        pointOwners.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int contacts = m->getNumContacts();
            if (contacts == 0) {
                continue;
            }
            PhysicsBody* pa = bodyOf(m->getBody0());
            PhysicsBody* pb = bodyOf(m->getBody1());
            // Objects of other code in the world (vehicles' own parts, say) have no body here.
            if (!pa || !pb) {
                continue;
            }
            const bool trigger = pa->trigger() || pb->trigger();
            const float limit = trigger ? 0.0f : CollisionSlop;
            // Bodies of one collider each: every point of the manifold belongs to the same pair.
            const bool single = pa->lone && pb->lone;
            Collider* ca = nullptr;
            Collider* cb = nullptr;
            bool swap = false;
            for (int k = 0; k < contacts; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > limit) {
                    continue;
                }
                if (!single || !ca) {
                    std::int64_t ida = 0;
                    std::int64_t idb = 0;
                    if (single) {
                        ca = pa->lone;
                        cb = pb->lone;
                        ida = pa->loneId;
                        idb = pb->loneId;
                    } else {
                        ca = pa->colliderAt(p.m_index0);
                        cb = pb->colliderAt(p.m_index1);
                        if (!ca || !cb) {
                            ca = nullptr;
                            continue;
                        }
                        ida = ca->instanceId();
                        idb = cb->instanceId();
                    }
                    swap = ida > idb;
                    const PairKey key = swap ? PairKey{idb, ida} : PairKey{ida, idb};
                    if (now.empty() || now.back().key != key) {
                        Pair pair;
                        pair.key = key;
                        pair.a = swap ? cb : ca;
                        pair.b = swap ? ca : cb;
                        pair.trigger = trigger;
                        if (!trigger) {
                            pair.velocityA = velocityOf(swap ? *pb : *pa);
                            pair.velocityB = velocityOf(swap ? *pa : *pb);
                        }
                        pair.first = static_cast<std::uint32_t>(scratchPoints.size());
                        now.push_back(pair);
                    }
                }
                if (trigger) {
                    // A trigger pair needs no points; one touching point is enough.
                    if (single) {
                        break;
                    }
                    continue;
                }
                // Each point is tagged with its pair's index until the pairs are sorted.
                const Vector3 n = fromBt(p.m_normalWorldOnB);
                scratchPoints.push_back({fromBt(p.m_positionWorldOnB), swap ? -n : n, p.getDistance()});
                pointOwners.push_back(static_cast<std::uint32_t>(now.size() - 1));
                ++now.back().count;
            }
        }
        // Sort the pairs by key. A pair met in several places (several manifolds, or points of
        // different pairs interleaved) is merged and its points are laid out together; otherwise each
        // pair's points already sit together in manifold order.
        order.resize(now.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            order[i] = {now[i].key, i};
        }
        std::sort(order.begin(), order.end());
        bool repeated = false;
        for (std::size_t i = 1; i < order.size() && !repeated; ++i) {
            repeated = order[i].key == order[i - 1].key;
        }
        sorted.clear();
        if (!repeated) {
            for (const SortKey& k : order) {
                sorted.push_back(now[k.index]);
            }
            points.swap(scratchPoints);
        } else {
            merged.resize(now.size());
            for (const SortKey& k : order) {
                if (sorted.empty() || sorted.back().key != k.key) {
                    sorted.push_back(now[k.index]);
                    sorted.back().count = 0;
                }
                merged[k.index] = static_cast<std::uint32_t>(sorted.size() - 1);
            }
            starts.assign(sorted.size() + 1, 0);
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
        }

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
            events.push_back({kept ? Phase::Stay : Phase::Enter, pair});
        }
        while (j < active.size()) {
            addExit(active[j++]);
        }
        active.swap(sorted);
    }

    void addExit(Pair pair) {
        pair.count = 0;
        events.push_back({Phase::Exit, pair});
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
    impl_->events = std::move(impl_->spareEvents);
    impl_->events.clear();
    std::vector<Impl::Event>* outer = impl_->delivering;
    impl_->delivering = &events;
    // What objects' components use was learnt in an earlier step: forget it.
    ++impl_->hookGeneration;
    const std::vector<ContactPoint>& points = impl_->points;
    // The colliders of an event now: while both stay in the world they are alive; once one has left,
    // its handle says whether it still exists.
    auto sides = [this](const Impl::Event& e) -> std::pair<Collider*, Collider*> {
        if (e.guard == Impl::Unguarded) {
            return {e.pair.a, e.pair.b};
        }
        const auto& g = impl_->guards[e.guard];
        return {g.first.get(), g.second.get()};
    };
    // Only components that still use the hook are called; an object none of whose components do is
    // skipped before its Collision record is built.
    auto wants = [this](GameObject* go, Component::ContactHook hook) {
        return go && (impl_->hooksOf(*go) & hook) != 0;
    };
    auto deliverTo = [this](GameObject* go, Component::ContactHook hook, auto&& call) {
        if (!go || !go->activeInHierarchy()) {
            return;
        }
        Ref<GameObject> keep(go);
        // Index loop: handlers may add components, and each call may destroy this object.
        for (int i = 0; keep && i < go->componentCount(); ++i) {
            Component& c = go->componentAt(i);
            if (c.usesContactHook(hook) && c.has(Component::Awoken) && !c.has(Component::Destroyed)) {
                ++impl_->hookGeneration;
                call(c);
            }
        }
    };
    Collision collision;
    for (int pass = 0; pass < 2; ++pass) {
        const bool triggers = pass == 0;
        for (std::size_t index = 0; index < events.size(); ++index) {
            if (events[index].pair.trigger != triggers) {
                continue;
            }
            const Impl::Phase phase = events[index].phase;
            const Component::ContactHook hook =
                triggers ? (phase == Impl::Phase::Enter  ? Component::TriggerEnterHook
                            : phase == Impl::Phase::Stay ? Component::TriggerStayHook
                                                         : Component::TriggerExitHook)
                         : (phase == Impl::Phase::Enter  ? Component::CollisionEnterHook
                            : phase == Impl::Phase::Stay ? Component::CollisionStayHook
                                                         : Component::CollisionExitHook);
            for (int side = 0; side < 2; ++side) {
                const auto [a, b] = sides(events[index]);
                Collider* self = side == 0 ? a : b;
                Collider* other = side == 0 ? b : a;
                if (!self || !other) {
                    break;
                }
                // The trigger's own object, and the object of the body each side moves with.
                GameObject* first = triggers && self->isTrigger() ? &self->gameObject() : nullptr;
                Rigidbody* rb = self->body_ ? self->body_->rigidbody : self->attachedRigidbody();
                GameObject* owner = rb ? &rb->gameObject() : &self->gameObject();
                GameObject* second = first != owner ? owner : nullptr;
                if (!wants(first, hook)) {
                    first = nullptr;
                }
                if (!wants(second, hook)) {
                    second = nullptr;
                }
                if (!first && !second) {
                    continue;
                }
                std::array<Ref<GameObject>, 2> targets{first, second};
                const Impl::Pair& pair = events[index].pair;
                if (!triggers) {
                    collision.collider = other;
                    collision.rigidbody = other->attachedRigidbody();
                    collision.gameObject = &other->gameObject();
                    collision.transform = &other->transform();
                    const Vector3 mine = side == 0 ? pair.velocityA : pair.velocityB;
                    const Vector3 theirs = side == 0 ? pair.velocityB : pair.velocityA;
                    collision.relativeVelocity = theirs - mine;
                    collision.contacts.clear();
                    for (std::uint32_t k = 0; k < pair.count; ++k) {
                        const ContactPoint& p = points[pair.first + k];
                        collision.contacts.push_back(
                            side == 0 ? p : ContactPoint{p.point, -p.normal, p.separation});
                    }
                }
                for (Ref<GameObject>& target : targets) {
                    const auto now = sides(events[index]);
                    Collider* arg = side == 0 ? now.second : now.first;
                    if (!arg) {
                        break;
                    }
                    if (!target) {
                        continue;
                    }
                    if (triggers) {
                        deliverTo(target.get(), hook, [&](Component& c) {
                            phase == Impl::Phase::Enter  ? c.onTriggerEnter(*arg)
                            : phase == Impl::Phase::Stay ? c.onTriggerStay(*arg)
                                                         : c.onTriggerExit(*arg);
                        });
                    } else {
                        deliverTo(target.get(), hook, [&](Component& c) {
                            phase == Impl::Phase::Enter  ? c.onCollisionEnter(collision)
                            : phase == Impl::Phase::Stay ? c.onCollisionStay(collision)
                                                         : c.onCollisionExit(collision);
                        });
                    }
                }
            }
        }
    }
    impl_->delivering = outer;
    if (!outer) {
        impl_->guards.clear();
    }
    events.clear();
    impl_->spareEvents = std::move(events);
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

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) const {
    return rb.body_ ? rb.body_->rigid() : nullptr;
}

std::uint64_t PhysicsWorld::bodyGeneration() const {
    return impl_->bodyGeneration;
}

// Registration -------------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl::Record& r = impl_->records[c.gameObject().instanceId()];
    r.object = &c.gameObject();
    if (std::find(r.colliders.begin(), r.colliders.end(), &c) == r.colliders.end()) {
        r.colliders.push_back(&c);
    }
    std::vector<std::int64_t> ids;
    impl_->affectedByColliders(c.gameObject(), ids);
    impl_->rebuild(std::move(ids));
}

void PhysicsWorld::removeCollider(Collider& c) {
    impl_->forgetPairs(c);
    auto it = impl_->records.find(c.gameObject().instanceId());
    if (it == impl_->records.end()) {
        return;
    }
    auto& list = it->second.colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    std::vector<std::int64_t> ids;
    impl_->affectedByColliders(c.gameObject(), ids);
    impl_->rebuild(std::move(ids));
    c.body_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (impl_->records.contains(c.gameObject().instanceId())) {
        std::vector<std::int64_t> ids;
        impl_->affectedByColliders(c.gameObject(), ids);
        impl_->rebuild(std::move(ids));
    }
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    Impl::Record& r = impl_->records[rb.gameObject().instanceId()];
    r.object = &rb.gameObject();
    r.rigidbody = &rb;
    // The solid colliders below now join this body, and leave the one above, if any.
    std::vector<std::int64_t> ids;
    impl_->affectedByReparent(rb.gameObject(), nullptr, ids);
    if (const Impl::Record* above = impl_->ownerOf(rb.transform().parent())) {
        ids.push_back(above->object->instanceId());
    }
    impl_->rebuild(std::move(ids));
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    auto it = impl_->records.find(rb.gameObject().instanceId());
    if (it == impl_->records.end() || it->second.rigidbody != &rb) {
        return;
    }
    impl_->clearBodies(it->second);
    it->second.rigidbody = nullptr;
    // The colliders below fall back to the body above, or stand alone.
    std::vector<std::int64_t> ids;
    impl_->affectedByReparent(rb.gameObject(), nullptr, ids);
    impl_->rebuild(std::move(ids));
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

Rigidbody* PhysicsWorld::attachedRigidbody(const Collider& c) {
    return c.body_ ? c.body_->rigidbody : nullptr;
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
            Collider* c = queryCollider(*b, child, mask);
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
            Collider* c = queryCollider(*b, childOf(r.m_localShapeInfo), mask);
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
    if (!rebuilds.empty()) {
        impl_->rebuild(std::move(rebuilds));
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
