#pragma once
// The physics world's private parts, shared by the files that implement it: the bodies it builds
// (PhysicsBodies.cpp), their sync with the transforms (PhysicsSync.cpp), contacts and their callbacks
// (PhysicsContacts.cpp), queries (PhysicsQueries.cpp) and the character mover (PhysicsMover.cpp).
// Only those files include it.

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
#include <optional>
#include <vector>

namespace engine {

class GameObject;
class Transform;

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

// Collision pairs closer than this count as touching, so resting bodies do not flicker.
constexpr float CollisionSlop = 0.01f;
// What a character mover keeps between itself and what it touches.
constexpr float MoverGap = 0.001f;
// Half the length past which a box is cast against in parts (see Impl::convexSweep).
constexpr float LongBoxHalf = 8;

inline btVector3 bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

inline PhysicsBody* bodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Changes whenever the transform or any ancestor changes (versions only grow).
inline std::uint64_t chainStamp(const Transform& t) {
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        sum += p->version() + 1;
    }
    return sum;
}

// Versions from `t` up to, not including, `top`: changes when anything in between moves or is
// reparented. Empty when `top` is no longer above `t`.
inline std::optional<std::uint64_t> stampBelow(const Transform& t, const Transform& top) {
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p == &top) {
            return sum;
        }
        sum += p->version() + 1;
    }
    return std::nullopt;
}

inline bool isAbove(const Transform& top, const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p == &top) {
            return true;
        }
    }
    return false;
}

inline Vector3 absScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The compound child a query or sweep result names (-1: not a compound).
inline int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// The Bullet shape of a collider shape at a scale; `mesh` receives the triangles a mesh shape uses.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vector3& scale,
                                            std::unique_ptr<btTriangleMesh>& mesh);

} // namespace detail

using detail::absScale;
using detail::bodyOf;
using detail::bt;
using detail::chainStamp;
using detail::childOf;
using detail::CollisionSlop;
using detail::fromBt;
using detail::isAbove;
using detail::LongBoxHalf;
using detail::makeShape;
using detail::MoverGap;
using detail::PhysicsBody;
using detail::stampBelow;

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

    std::uint8_t hooksOf(const GameObject& go);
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

    // A convex cast through the world (`cb` filters and collects as for btCollisionWorld). Bullet's
    // casts lose precision with the distance of a box's corners from where the cast touches: a mover
    // walking a road one long box makes sank and stalled every few metres. Boxes longer than
    // LongBoxHalf are cast against only their part around the cast, which has the same faces there.
    void convexSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     btCollisionWorld::ConvexResultCallback& cb) const;
    // A ray through the world, with long boxes met exactly (their faces by the slab test).
    void rayCast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) const;

    bool shouldPair(const PhysicsBody& a, const PhysicsBody& b) const;

    // Building -------------------------------------------------------------------------------------

    btTransform poseOf(const PhysicsBody& body) const;

    void addToWorld(PhysicsBody& body);

    void removeFromWorld(PhysicsBody& body);

    // `owner`: the body a trigger moves with (its own object's or an ancestor's), or null.
    std::unique_ptr<PhysicsBody> makeLone(Record& r, Collider& c, PhysicsBody::Kind kind, Rigidbody* owner);

    // Where a compound child sits in the body's frame: its object's pose relative to the body's
    // object (unscaled; sizes carry the scale), then its scaled centre.
    static btTransform placeOf(const Transform& bodyT, const Transform& partT, const Vector3& center,
                               const Vector3& scale);

    // `solids`: the body's own solid colliders, then those of descendants that have no body of
    // their own.
    std::unique_ptr<PhysicsBody> makeRigid(Record& r, const std::vector<Collider*>& solids);

    // Mass-independent settings of a rigid body: gravity, drag, constraints.
    void applySettings(PhysicsBody& body);

    // `released`, when given, receives the colliders of other objects the record's compound held.
    void clearBodies(Record& r, std::vector<Collider*>* released = nullptr);

    // The record of the body an object's colliders move with: the nearest one, the object's own
    // included, that has a Rigidbody in the world.
    Record* ownerOf(const Transform* t);

    enum class Role { Skip, Character, Trigger, Solid, Static };

    // What a collider becomes in the world; meshes that cannot be simulated are left out with an
    // error naming their object.
    static Role roleOf(Collider& c, const Record* owner);

    // Solid colliders below `t` that join `owner`'s compound: descendants up to the next object that
    // has a body of its own.
    void collectParts(const Transform& t, const Record& owner, std::vector<Collider*>& out);

    // Builds the bodies of a cleared record from its registered components; false when nothing is
    // left to keep the record for.
    bool build(Record& r, std::vector<std::int64_t>* stale = nullptr);

    // Rebuilds the bodies of these objects' records together: all are cleared before any is built,
    // so a compound and the records of its children never undo each other.
    // A compound rebuilt before the world noticed a reparenting may drop a collider that left it or
    // claim one that joined it; the records concerned are then rebuilt in a further pass.
    void rebuild(std::vector<std::int64_t> ids);
    void rebuild(std::int64_t id) { rebuild(std::vector<std::int64_t>{id}); }

    // The object's record, and the record of the body its solid colliders join.
    void affectedByColliders(const GameObject& go, std::vector<std::int64_t>& ids);

    // Records whose bodies depend on which body is above them: the object's own and those of its
    // descendants up to the next object with a body of its own.
    void affectedSubtree(const Transform& t, std::vector<std::int64_t>& ids);

    // After `go` moved in the hierarchy: its subtree, the body it now joins and `formerOwner`'s.
    void affectedByReparent(const GameObject& go, const Rigidbody* formerOwner,
                            std::vector<std::int64_t>& ids);

    // Forgets the collider's contacts without exit callbacks.
    void forgetPairs(const Collider& c);

    // Syncing --------------------------------------------------------------------------------------

    void syncBody(PhysicsBody& body, std::vector<std::int64_t>& rebuilds);

    // Whether a lone collider now sits under a different body than the one it was built with.
    bool movedToAnotherBody(const PhysicsBody& body);

    // Follows local moves of compound children on descendant objects; false when the compound must
    // be rebuilt (a child left the body's hierarchy or changed scale), which is then requested.
    bool syncPlaces(PhysicsBody& body, std::vector<std::int64_t>& rebuilds);

    void sync();

    void writeBack();

    // Contacts -------------------------------------------------------------------------------------

    static Vector3 velocityOf(const PhysicsBody& b) { return fromBt(b.velocityBefore); }

    void rememberVelocities();

    void gather();

    void addExit(Pair pair);

    // Delivery, step by step: an event's two sides, each side's objects that want the callback,
    // the Collision record one side sees, and the calls on one object's components.
    using Sides = std::pair<Collider*, Collider*>;
    // The colliders of an event now: while both stay in the world they are alive; once one has left,
    // its handle says whether it still exists.
    Sides sidesOf(const Event& e) const;
    static Component::ContactHook hookFor(Phase phase, bool trigger);
    // Only components that still use the hook are called; an object none of whose components do is
    // skipped before its Collision record is built.
    bool wants(GameObject* go, Component::ContactHook hook);
    // The trigger's own object, and the object of the body the side moves with; null where unwanted.
    std::array<GameObject*, 2> targetsOf(Collider& self, bool trigger, Component::ContactHook hook);
    void fillCollision(Collision& collision, const Pair& pair, Collider& other, int side) const;
    void deliverTo(GameObject& go, const Event& e, Component::ContactHook hook, Collider& other,
                   const Collision& collision);
    void deliverEvent(const Event& e, Collision& collision);
};

} // namespace engine
