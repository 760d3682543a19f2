/*
 * Turns records, each an object's colliders and optional Rigidbody, into Bullet objects and takes
 * them apart again. Code that notices a change collects the affected record ids, and rebuild
 * clears those records before it builds them anew. Building gives each collider a role: triggers,
 * characters and static colliders get a body each, while the solids under a Rigidbody become parts
 * of one body. The colliders' back pointers, the list of live bodies and the generation counter
 * must stay in step with what is in the Bullet world, so bodies are made and dropped through this
 * path.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace detail {

// Scale is baked into the shape, so a change of scale needs a new one. For a mesh, the triangle
// data goes to `mesh`, which the caller must keep alive as long as the shape, because Bullet's BVH
// shape refers to it without owning it. Other kinds leave `mesh` untouched.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vector3& scale,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    const Vector3 a = absScale(scale);
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        // Bullet takes half extents: a size of 2 with a scale of 3 gives 3. The absolute values
        // keep a negative size or scale from producing a negative extent.
        return std::make_unique<btBoxShape>(
            btVector3(std::fabs(s.size.x) * a.x, std::fabs(s.size.y) * a.y, std::fabs(s.size.z) * a.z) *
            0.5f);
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.scaledRound(a).radius);
    case ColliderShape::Kind::Capsule: {
        const ColliderShape::Round r = s.scaledRound(a);
        if (r.axis == 0) {
            return std::make_unique<btCapsuleShapeX>(r.radius, r.cylinder);
        }
        if (r.axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(r.radius, r.cylinder);
        }
        return std::make_unique<btCapsuleShape>(r.radius, r.cylinder);
    }
    case ColliderShape::Kind::Mesh: {
        mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *s.vertices;
        const auto& idx = *s.indices;
        // Takes whole triples only; a leftover of one or two indices would be ignored. The indices
        // themselves are not checked here: roleOf has already rejected a mesh whose problem() is
        // not empty. Vertices use the signed scale, not the absolute one, so a mirrored object
        // gets a mirrored mesh.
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

} // namespace detail

// The offset already includes the scale. Except for characters it turns with the object: an offset
// along local x ends up along the world z axis after a quarter turn about y.
btTransform PhysicsWorld::Impl::poseOf(const PhysicsBody& body) const {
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

void PhysicsWorld::Impl::addToWorld(PhysicsBody& body) {
    // A trigger that belongs to a Rigidbody moves with it and so does not count as still.
    const bool still = body.kind == PhysicsBody::Kind::Static ||
                       (body.kind == PhysicsBody::Kind::Trigger && !body.rigidbody);
    const int group = still ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    // The XOR clears the StaticFilter bit from the full mask, so still objects are not paired with
    // each other by these filters. They still meet everything in the default group.
    const int mask = still ? (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                           : btBroadphaseProxy::AllFilter;
    if (btRigidBody* rb = body.rigid()) {
        world.addRigidBody(rb, group, mask);
    } else {
        world.addCollisionObject(body.object3d.get(), group, mask);
    }
    body.inWorld = true;
}

// Does nothing for a body that is not in the world, so it can be called without checking first.
void PhysicsWorld::Impl::removeFromWorld(PhysicsBody& body) {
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

// Builds a body around a single collider, without adding it to the world; build does that. The
// steps depend on each other: the scale is needed for the shape and the offset, and kind,
// transform and offset must all be set before poseOf is called. The owner is stored for triggers
// only.
std::unique_ptr<PhysicsBody> PhysicsWorld::Impl::makeLone(Record& r, Collider& c, PhysicsBody::Kind kind,
                                                          Rigidbody* owner) {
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
        // An upright capsule however the object turns (the pose keeps it unrotated).
        const ColliderShape::Round r = s.scaledRound(absScale(body->scale));
        body->shape = std::make_unique<btCapsuleShape>(r.radius, r.cylinder);
    } else {
        body->shape = makeShape(s, body->scale, body->mesh);
    }
    // The collider's centre goes into the body's offset, so the shape itself stays centred on its
    // own origin.
    body->offset = bt(Vector3::scale(s.center, body->scale));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(body->shape.get());
    int flags = object->getCollisionFlags();
    if (kind == PhysicsBody::Kind::Trigger) {
        // Triggers detect overlaps without pushing anything. One that follows a Rigidbody is
        // marked kinematic, because it is moved from outside the simulation.
        flags |=
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (body->rigidbody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    } else if (kind == PhysicsBody::Kind::Character) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    // Bullet skips pairs in which both objects are inactive. Keeping everything but static bodies
    // awake means their overlaps go on being updated.
    if (kind != PhysicsBody::Kind::Static) {
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    // Leads from the Bullet object back to its PhysicsBody. It stays valid when the unique_ptr is
    // moved, since the body itself does not move in memory.
    object->setUserPointer(body.get());
    body->object3d = std::move(object);
    body->object3d->setWorldTransform(poseOf(*body));
    return body;
}

// Gives a collider's place within the frame of its body. With the body at x = 10 and the part at x
// = 12, both unrotated, a centre of x = 1 and a scale of 2 yield 12 - 10 + 1 * 2 = 4. A part on
// the body's own transform needs just the scaled centre.
btTransform PhysicsWorld::Impl::placeOf(const Transform& bodyT, const Transform& partT, const Vector3& center,
                                        const Vector3& scale) {
    const btTransform centre(btQuaternion::getIdentity(), bt(Vector3::scale(center, scale)));
    if (&partT == &bodyT) {
        return centre;
    }
    const btTransform body(bt(bodyT.rotation()), bt(bodyT.position()));
    const btTransform part(bt(partT.rotation()), bt(partT.position()));
    return body.inverseTimes(part) * centre;
}

// Builds the one body of a Rigidbody from all the solids it carries, including those on child
// objects. An empty list is allowed and leaves an empty compound, so the Rigidbody still moves.
std::unique_ptr<PhysicsBody> PhysicsWorld::Impl::makeRigid(Record& r, const std::vector<Collider*>& solids) {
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
        // The compound does not own its children, so the body keeps them. Parts, colliders and
        // places are filled in the same order as the compound's children, which is what lets a
        // child index name a collider.
        body->parts.push_back(std::move(part));
        body->colliders.push_back(c);
        body->places.push_back({&partT, stampBelow(partT, *body->transform).value_or(0), scale});
        body->childParts = body->childParts || &partT != body->transform;
    }
    // Bullet treats a body of zero mass as one that forces do not move, which is what a kinematic
    // body needs.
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
    // Without solids the inertia stays zero. Bullet then uses a zero inverse inertia, so torques
    // do not turn the body.
    if (mass > 0 && !solids.empty()) {
        body->shape->calculateLocalInertia(mass, inertia);
    }
    // No motion state is given, so the start pose is passed in directly and later poses are read
    // from the body itself.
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
        // Carries on with the velocities that clearBodies saved, so a rebuild in mid-flight does
        // not stop the object.
        b.setLinearVelocity(bt(rb.velocity_));
        b.setAngularVelocity(bt(rb.angularVelocity_));
    }
    applySettings(*body);
    return body;
}

// Copies gravity, drag and constraints from the Rigidbody to its Bullet body. It can run again at
// any time on an existing body. Triggers may have a Rigidbody too but no btRigidBody, so they
// return early.
void PhysicsWorld::Impl::applySettings(PhysicsBody& body) {
    btRigidBody* b = body.rigid();
    if (!b || !body.rigidbody) {
        return;
    }
    const Rigidbody& rb = *body.rigidbody;
    // The flag is needed besides setting gravity to zero: Bullet's addRigidBody gives the world's
    // gravity to each dynamic body that lacks it, and this function runs before the body is added.
    b->setFlags(rb.useGravity() ? (b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                : (b->getFlags() | BT_DISABLE_WORLD_GRAVITY));
    b->setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    // Our drag scales velocity by 1 / (1 + drag * dt) each step; Bullet's damping d by (1 - d)^dt.
    auto damping = [this](float drag) {
        const float dt = std::max(stepSeconds, 1e-4f);
        // Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. With a drag of 1 and a step of 0.02, d =
        // 1 - 1.02^-50, about 0.63, and one step then scales velocity by 1 / 1.02, about 0.98. The
        // lower bound on dt avoids a division by zero. As d depends on the step length, a new step
        // length calls for applying the settings again.
        return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    b->setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    const int c = rb.constraints();
    // A factor of 0 cancels what forces and impulses do along that axis; 1 leaves it free.
    b->setLinearFactor(btVector3((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                 (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                 (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    b->setAngularFactor(btVector3((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                  (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                  (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
}

// Takes all bodies of a record out of the world and destroys them, saving a dynamic body's
// velocities first. Colliders on other objects lose their body as well, so they are added to
// `released` for the caller to find them a new one.
void PhysicsWorld::Impl::clearBodies(Record& r, std::vector<Collider*>* released) {
    for (auto& body : r.bodies) {
        // Trigger bodies can name a Rigidbody too, but they have no btRigidBody to read velocities
        // from.
        if (body->kind == PhysicsBody::Kind::Dynamic && body->rigidbody == r.rigidbody && r.rigidbody) {
            r.rigidbody->velocity_ = fromBt(body->rigid()->getLinearVelocity());
            r.rigidbody->angularVelocity_ = fromBt(body->rigid()->getAngularVelocity());
        }
        removeFromWorld(*body);
        // Removes by swapping with the last entry: taking A out of [A, B, C] gives [C, B], and C's
        // index becomes 0. When the body is itself the last one, the assignments change nothing
        // and the pop removes it.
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
    // Must look at the bodies before they are cleared. The counter changes when a btRigidBody
    // goes, here, or comes, in build.
    if (std::any_of(r.bodies.begin(), r.bodies.end(), [](const auto& b) { return b->rigid() != nullptr; })) {
        ++bodyGeneration;
    }
    r.bodies.clear();
}

// Finds the nearest Rigidbody at or above the transform, so an object's own one wins over an
// ancestor's.
PhysicsWorld::Impl::Record* PhysicsWorld::Impl::ownerOf(const Transform* t) {
    for (; t; t = t->parent()) {
        auto it = records.find(t->gameObject().instanceId());
        if (it != records.end() && it->second.rigidbody) {
            return &it->second;
        }
    }
    return nullptr;
}

// The order of the tests matters. A character is one whatever its trigger flag or owner, and a
// mesh is checked before the trigger test, so a broken mesh does not become a trigger either. A
// sound mesh may be a trigger, static, or a part of a kinematic body. Each call on a faulty mesh
// logs again.
PhysicsWorld::Impl::Role PhysicsWorld::Impl::roleOf(Collider& c, const Record* owner) {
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
            Log::error("MeshCollider on {}: {}; it is left out of the physics world", c.gameObject().path(),
                       problem);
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

// Gathers the solids below `t`, at any depth, for the owner's compound. Objects without a record
// are still searched through, since their children may have colliders.
void PhysicsWorld::Impl::collectParts(const Transform& t, const Record& owner, std::vector<Collider*>& out) {
    for (Transform* child : t.children()) {
        auto it = records.find(child->gameObject().instanceId());
        if (it != records.end()) {
            if (it->second.rigidbody) {
                // Skips the whole branch: what lies below belongs to that nearer Rigidbody.
                continue;
            }
            for (Collider* c : it->second.colliders) {
                // Triggers are ruled out before roleOf is asked, so a faulty trigger mesh is
                // reported by its own record's build and not here as well.
                if (!c->isTrigger() && !dynamic_cast<CharacterController*>(c) &&
                    roleOf(*c, &owner) == Role::Solid) {
                    out.push_back(c);
                }
            }
        }
        collectParts(*child, owner, out);
    }
}

// Expects the record's old bodies to be cleared already. Returns false when neither colliders nor
// a Rigidbody are left, which tells rebuild to erase the record. `stale` receives the ids of other
// records that must be rebuilt because a collider was taken from them.
bool PhysicsWorld::Impl::build(Record& r, std::vector<std::int64_t>* stale) {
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
    // Comes after the loop so that the object's own solids are followed by those of its children
    // in one body.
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
            // Equals the collider's position among the compound's children, as makeRigid fills
            // both in the same order.
            c.childIndex_ = static_cast<int>(i);
        }
        body->stamp = chainStamp(*body->transform);
        addToWorld(*body);
        // Keeps live[body->liveIndex] == body, which the swap removal in clearBodies depends on.
        body->liveIndex = static_cast<std::uint32_t>(live.size());
        live.push_back(body.get());
        // Lets gather name the collider and its id without looking at child indices.
        if (body->colliders.size() == 1) {
            body->lone = body->colliders.front();
            body->loneId = body->lone->instanceId();
        }
    }
    return true;
}

// Rebuilds the given records, then those that turn out to be affected, for at most four passes.
// Ids without a record are ignored, so callers may pass them freely.
void PhysicsWorld::Impl::rebuild(std::vector<std::int64_t> ids) {
    for (int pass = 0; pass < 4 && !ids.empty(); ++pass) {
        // Besides dropping duplicates ({7, 3, 7} becomes {3, 7}), the order is needed by the
        // binary search below.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<Collider*> released;
        // All records are cleared before any is built. Otherwise a collider moving between two of
        // them would still point to its old body and be reported as stale.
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
            // Leaves out colliders that found a new body, whose record was just built, or that are
            // no longer registered. For the rest, say a child part whose parent lost its
            // Rigidbody, the next pass rebuilds the object, its branch and its present owner.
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

// The object may be its own owner, and then its id is added twice; rebuild removes duplicates.
void PhysicsWorld::Impl::affectedByColliders(const GameObject& go, std::vector<std::int64_t>& ids) {
    ids.push_back(go.instanceId());
    if (const Record* owner = ownerOf(&go.transform())) {
        ids.push_back(owner->object->instanceId());
    }
}

// Stops at children with their own Rigidbody, because their bodies do not depend on what is above
// them. The starting object is included even if it has one.
void PhysicsWorld::Impl::affectedSubtree(const Transform& t, std::vector<std::int64_t>& ids) {
    ids.push_back(t.gameObject().instanceId());
    for (Transform* child : t.children()) {
        auto it = records.find(child->gameObject().instanceId());
        if (it == records.end() || !it->second.rigidbody) {
            affectedSubtree(*child, ids);
        }
    }
}

// Both ends of the move count: the new owner has to take the parts in, and the former one still
// has them in its compound.
void PhysicsWorld::Impl::affectedByReparent(const GameObject& go, const Rigidbody* formerOwner,
                                            std::vector<std::int64_t>& ids) {
    affectedSubtree(go.transform(), ids);
    if (const Record* owner = ownerOf(&go.transform())) {
        ids.push_back(owner->object->instanceId());
    }
    if (formerOwner) {
        ids.push_back(formerOwner->gameObject().instanceId());
    }
}

// Has to run while the collider still exists, since it reads and wraps the raw pointers. The pair
// leaves `active`, so gather will not report an exit for it.
void PhysicsWorld::Impl::forgetPairs(const Collider& c) {
    std::erase_if(active, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    for (Event& e : events) {
        if (e.pair.a == &c || e.pair.b == &c) {
            // deliverEvent gives up on an event with a missing side, so nulling both pointers
            // cancels it without moving the others.
            e.pair.a = nullptr;
            e.pair.b = nullptr;
        }
    }
    if (delivering) {
        for (Event& e : *delivering) {
            // An event being delivered keeps its place and gets a pair of Refs instead, which read
            // as null once a collider is destroyed. If the collider lives on, the event can still
            // reach its remaining targets. Events guarded earlier are left alone.
            if ((e.pair.a == &c || e.pair.b == &c) && e.guard == Unguarded) {
                e.guard = static_cast<std::uint32_t>(guards.size());
                guards.emplace_back(e.pair.a, e.pair.b);
            }
        }
    }
}

} // namespace engine
