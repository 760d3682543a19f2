/*
 * Carries poses both ways between the engine's transforms and Bullet's collision objects. Before a
 * step, every live body compares sums of transform versions with the stamps it stored, so an
 * unmoved body skips the costly work. Moves are applied to the Bullet object in place, while
 * changes of scale or owner are collected as object ids and rebuilt together after the loop. After
 * the step, awake dynamic bodies write their poses back and renew their stamps, so the next sync
 * does not mistake the simulation's own moves for game-side ones.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::syncBody(PhysicsBody& body, std::vector<std::int64_t>& rebuilds) {
    // An object at version 3 under a root at version 5 gives (3+1)+(5+1) = 10, and a root at
    // version 6 gives 11.
    const std::uint64_t stamp = chainStamp(*body.transform);
    if (body.layer != body.object->layer()) {
        body.layer = body.object->layer();
        removeFromWorld(body);
        addToWorld(body);
    }
    // Runs ahead of the stamp test because a child that moves alone leaves the versions above the
    // body, and so its stamp, unchanged.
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
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so the
    // old one must stay for the step to see the movement.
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

bool PhysicsWorld::Impl::movedToAnotherBody(const PhysicsBody& body) {
    // Adding or removing a body rebuilds everything below it, so while the old body is still
    // above, nothing nearer can have appeared.
    if (body.rigidbody && isAbove(body.rigidbody->transform(), *body.transform)) {
        return false;
    }
    const Record* owner = ownerOf(body.transform);
    return (owner ? owner->rigidbody : nullptr) != body.rigidbody;
}

bool PhysicsWorld::Impl::syncPlaces(PhysicsBody& body, std::vector<std::int64_t>& rebuilds) {
    auto* compound = dynamic_cast<btCompoundShape*>(body.shape.get());
    bool moved = false;
    for (std::size_t i = 0; i < body.places.size(); ++i) {
        PhysicsBody::Place& place = body.places[i];
        if (place.transform == body.transform || !body.colliders[i]) {
            continue;
        }
        // An empty result means the child left this hierarchy, so both this compound and the
        // records around the child's new place need a rebuild.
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
        // The false puts off the compound's bounds, which are then recalculated once after the
        // loop however many children moved.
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

void PhysicsWorld::Impl::sync() {
    std::vector<std::int64_t> rebuilds;
    for (PhysicsBody* body : live) {
        syncBody(*body, rebuilds);
    }
    // Waits until the loop is done, since a rebuild replaces bodies and `live` lists them.
    if (!rebuilds.empty()) {
        rebuild(std::move(rebuilds));
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (PhysicsBody* body : live) {
        if (body->kind != PhysicsBody::Kind::Dynamic || !body->object3d->isActive()) {
            continue;
        }
        const btTransform& pose = body->object3d->getWorldTransform();
        body->transform->setPosition(fromBt(pose.getOrigin()));
        body->transform->setRotation(fromBt(pose.getRotation()));
        // Must follow both setters, whose changes the stamp has to include.
        body->stamp = chainStamp(*body->transform);
    }
}

} // namespace engine
