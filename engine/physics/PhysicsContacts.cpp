/*
 * Turns Bullet's contact manifolds into enter, stay and exit events and calls the matching
 * component callbacks. After a step, gather lists the touching collider pairs in key order,
 * compares them with the previous list and queues one event per difference or continued contact.
 * dispatchContacts then delivers the queue to both sides of each pair. Pairs hold a range in a
 * shared array of points, so queued collisions must be delivered before the next gather replaces
 * that array. Callbacks may change or destroy nearly anything, so pointers are looked up again
 * between calls.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Returns the union of the contact hooks used by the object's components, or none if it is
// inactive. Results sit in a table with one entry per slot; objects that share a slot overwrite
// each other, which costs time but not correctness, as the address is compared. The mask needs
// HookMemoSize to be a power of two. Raising hookGeneration outdates all entries at once.
std::uint8_t PhysicsWorld::Impl::hooksOf(const GameObject& go) {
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

void PhysicsWorld::Impl::rememberVelocities() {
    for (PhysicsBody* body : live) {
        // Other kinds hold a plain btCollisionObject, for which the cast to btRigidBody would be
        // invalid.
        if (body->kind == PhysicsBody::Kind::Dynamic || body->kind == PhysicsBody::Kind::Kinematic) {
            body->velocityBefore = static_cast<const btRigidBody*>(body->object3d.get())->getLinearVelocity();
        }
    }
}

void PhysicsWorld::Impl::gather() {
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
        // Manifolds can keep points that are still apart. A trigger counts from actual touch, a
        // solid pair already within CollisionSlop.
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
            // With one collider on each side the pair is worked out at the first accepted point
            // and reused. With compounds each point may belong to a different child.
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
                // The lower id comes first, so a pair has the same key whichever way round Bullet
                // lists it: ids 9 and 4 give {4, 9}, with collider 4 as side a.
                swap = ida > idb;
                const PairKey key = swap ? PairKey{idb, ida} : PairKey{ida, idb};
                // Compares with the latest pair only, which is cheap; a key that turns up again
                // later makes a second entry, merged below.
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
            // Bullet's normal points from its body B towards A. Negating it on a swap keeps it
            // pointing towards side a of the pair.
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
        // Each pair's range still fits, because the points have not been reordered; swapping
        // avoids a copy.
        points.swap(scratchPoints);
    } else {
        merged.resize(now.size());
        for (const SortKey& k : order) {
            if (sorted.empty() || sorted.back().key != k.key) {
                sorted.push_back(now[k.index]);
                // The count restarts because it serves as a write position while the points are
                // laid out.
                sorted.back().count = 0;
            }
            merged[k.index] = static_cast<std::uint32_t>(sorted.size() - 1);
        }
        // A counting sort by pair. For two pairs with 2 and 3 points the counts are [0, 2, 3], and
        // the running sum makes them [0, 2, 5]: the first pair's points start at 0, the second's
        // at 2.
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
            // Adds to the pair's start the number of points already placed, so each pair's points
            // keep the order in which they were met and its count ends up right.
            points[starts[merged[pointOwners[k]]] + p.count++] = scratchPoints[k];
        }
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            sorted[i].first = starts[i];
        }
    }

    // Walk both sorted lists: new pairs enter, kept ones stay, missing ones exit.
    std::size_t j = 0;
    // With keys {1, 3} active before and {2, 3} now, 1 exits, 2 enters and 3 stays. Both lists
    // must be sorted for this single pass to work.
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

// Works on a copy. The count is zeroed because the pair's range refers to the points of an earlier
// gather.
void PhysicsWorld::Impl::addExit(Pair pair) {
    pair.count = 0;
    events.push_back({Phase::Exit, pair});
}

// The raw pointers hold until forgetPairs guards the event; from then on a destroyed collider
// reads as null.
PhysicsWorld::Impl::Sides PhysicsWorld::Impl::sidesOf(const Event& e) const {
    if (e.guard == Unguarded) {
        return {e.pair.a, e.pair.b};
    }
    const auto& g = guards[e.guard];
    return {g.first.get(), g.second.get()};
}

Component::ContactHook PhysicsWorld::Impl::hookFor(Phase phase, bool trigger) {
    if (trigger) {
        return phase == Phase::Enter  ? Component::TriggerEnterHook
               : phase == Phase::Stay ? Component::TriggerStayHook
                                      : Component::TriggerExitHook;
    }
    return phase == Phase::Enter  ? Component::CollisionEnterHook
           : phase == Phase::Stay ? Component::CollisionStayHook
                                  : Component::CollisionExitHook;
}

bool PhysicsWorld::Impl::wants(GameObject* go, Component::ContactHook hook) {
    return go && (hooksOf(*go) & hook) != 0;
}

// Picks the objects to be told about one side. A trigger collider's own object comes first, then
// the object with the Rigidbody, or the collider's own when there is none. For a trigger on a
// child of a Rigidbody both are told; if they are the same object it is told once. Entries without
// the hook are null.
std::array<GameObject*, 2> PhysicsWorld::Impl::targetsOf(Collider& self, bool trigger,
                                                         Component::ContactHook hook) {
    GameObject* first = trigger && self.isTrigger() ? &self.gameObject() : nullptr;
    // A collider may have lost its body since the event was queued, so the Rigidbody is then
    // looked up through the collider.
    Rigidbody* rb = self.body_ ? self.body_->rigidbody : self.attachedRigidbody();
    GameObject* owner = rb ? &rb->gameObject() : &self.gameObject();
    GameObject* second = first != owner ? owner : nullptr;
    return {wants(first, hook) ? first : nullptr, wants(second, hook) ? second : nullptr};
}

// Describes the contact as seen from one side. If a moves at 3 and b at -1 along x, a is given -4
// and b is given 4. Normals are flipped for side b, so they point towards the receiver in both
// cases.
void PhysicsWorld::Impl::fillCollision(Collision& collision, const Pair& pair, Collider& other,
                                       int side) const {
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    collision.gameObject = &other.gameObject();
    collision.transform = &other.transform();
    const Vector3 mine = side == 0 ? pair.velocityA : pair.velocityB;
    const Vector3 theirs = side == 0 ? pair.velocityB : pair.velocityA;
    collision.relativeVelocity = theirs - mine;
    collision.contacts.clear();
    for (std::uint32_t k = 0; k < pair.count; ++k) {
        const ContactPoint& p = points[pair.first + k];
        collision.contacts.push_back(side == 0 ? p : ContactPoint{p.point, -p.normal, p.separation});
    }
}

void PhysicsWorld::Impl::deliverTo(GameObject& go, const Event& e, Component::ContactHook hook,
                                   Collider& other, const Collision& collision) {
    if (!go.activeInHierarchy()) {
        return;
    }
    // Tests false once the object is destroyed, which ends the loop before `go` is touched again.
    Ref<GameObject> keep(&go);
    // Index loop: handlers may add components, and each call may destroy this object.
    for (int i = 0; keep && i < go.componentCount(); ++i) {
        Component& c = go.componentAt(i);
        if (!c.usesContactHook(hook) || !c.has(Component::Awoken) || c.has(Component::Destroyed)) {
            continue;
        }
        // A handler can add components or deactivate objects, so hook masks memoised before this
        // no longer count.
        ++hookGeneration;
        if (e.pair.trigger) {
            e.phase == Phase::Enter  ? c.onTriggerEnter(other)
            : e.phase == Phase::Stay ? c.onTriggerStay(other)
                                     : c.onTriggerExit(other);
        } else {
            e.phase == Phase::Enter  ? c.onCollisionEnter(collision)
            : e.phase == Phase::Stay ? c.onCollisionStay(collision)
                                     : c.onCollisionExit(collision);
        }
    }
}

void PhysicsWorld::Impl::deliverEvent(const Event& e, Collision& collision) {
    const Component::ContactHook hook = hookFor(e.phase, e.pair.trigger);
    for (int side = 0; side < 2; ++side) {
        // Read anew for each side, since the first side's callbacks may have removed a collider.
        const auto [a, b] = sidesOf(e);
        Collider* self = side == 0 ? a : b;
        Collider* other = side == 0 ? b : a;
        if (!self || !other) {
            return;
        }
        const std::array<GameObject*, 2> objects = targetsOf(*self, e.pair.trigger, hook);
        if (!objects[0] && !objects[1]) {
            // Skips the copying of contact points when nobody on this side listens.
            continue;
        }
        // Held as Refs because the first target's callback may destroy the second.
        std::array<Ref<GameObject>, 2> targets{objects[0], objects[1]};
        if (!e.pair.trigger) {
            fillCollision(collision, e.pair, *other, side);
        }
        for (Ref<GameObject>& target : targets) {
            // The other side may have left, or been destroyed, in the previous target's callbacks.
            const Sides now = sidesOf(e);
            Collider* arg = side == 0 ? now.second : now.first;
            if (!arg) {
                break;
            }
            if (target) {
                deliverTo(*target, e, hook, *arg, collision);
            }
        }
    }
}

void PhysicsWorld::dispatchContacts() {
    Impl& w = *impl_;
    // Every callback is queued before the first runs; a target destroyed meanwhile is skipped.
    std::vector<Impl::Event> events = std::move(w.events);
    w.events = std::move(w.spareEvents);
    w.events.clear();
    // A callback may itself cause a dispatch. Remembering the outer list lets forgetPairs work on
    // the inner one meanwhile and on the outer one again afterwards.
    std::vector<Impl::Event>* outer = w.delivering;
    w.delivering = &events;
    // What objects' components use was learnt in an earlier step: forget it.
    ++w.hookGeneration;
    // Triggers first, then collisions. Callbacks change no event's place in the list.
    Collision collision;
    for (const bool triggers : {true, false}) {
        for (const Impl::Event& e : events) {
            if (e.pair.trigger == triggers) {
                w.deliverEvent(e, collision);
            }
        }
    }
    w.delivering = outer;
    // Events of an outer dispatch still hold indices into guards, so the outermost call clears
    // them.
    if (!outer) {
        w.guards.clear();
    }
    events.clear();
    w.spareEvents = std::move(events);
}

} // namespace engine
