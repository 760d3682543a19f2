/*
 * Stores each transform's local position, rotation and scale, and derives world values by walking
 * the parent links. World setters convert their argument to local form and store that, so children
 * follow a moved parent with no cached world state to refresh. touch() counts changes to this
 * transform alone: moving an ancestor changes a child's world position but not its version.
 * setParent() keeps the parent link and the parent's child list in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

namespace {
// Divides per axis, giving 0 where the scale is 0, so a flattened axis yields no infinity or NaN
// from the division.
Vector3 divide(const Vector3& v, const Vector3& s) {
    auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
} // namespace

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(const Quaternion& q) {
    // Normalised so that many small relative turns do not build up a length error.
    localRotation_ = q.normalized();
    touch();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    touch();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vector3& p) {
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as (2, 0,
    // 0).
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        // Each parent multiplies from the left, so the innermost rotation is applied first.
        q = t->localRotation_ * q;
    }
    return q;
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is the parent's inverse * world.
    localRotation_ = (parent_ ? Quaternion::inverse(parent_->rotation()) * q : q).normalized();
    touch();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        s = Vector3::scale(t->localScale_, s);
    }
    return s;
}

void Transform::setForward(const Vector3& direction) {
    setRotation(Quaternion::lookRotation(direction));
}

void Transform::translate(const Vector3& delta, Space space) {
    // A Self delta is turned but not scaled, so the distance moved in the world is the length of
    // delta whatever the scales.
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = Quaternion::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quaternion::angleAxis(degrees, axis);
    // Both the offset from the point and the orientation get the same turn. Half a turn about the
    // y axis through the origin takes (2, 0, 0) to (-2, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 direction = worldPoint - position();
    // Closer than about 0.00001 units there is no usable direction, so the rotation is left alone.
    if (direction.sqrMagnitude() < 1e-10f) {
        return;
    }
    setRotation(Quaternion::lookRotation(direction, worldUp));
}

Vector3 Transform::transformPoint(const Vector3& local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        // Scale, then rotation, then position, from this transform out to the root;
        // inverseTransformPoint() undoes exactly this order.
        p = t->localRotation_ * Vector3::scale(t->localScale_, p) + t->localPosition_;
    }
    return p;
}

Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) {
        chain.push_back(t);
    }
    Vector3 p = world;
    // The chain was gathered from this transform upwards, so it is walked backwards to undo the
    // root first. An axis with scale 0 comes back as 0, so a point does not survive the round trip
    // there.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        p = divide(Quaternion::inverse(t->localRotation_) * (p - t->localPosition_), t->localScale_);
    }
    return p;
}

Vector3 Transform::inverseTransformDirection(const Vector3& world) const {
    return Quaternion::inverse(rotation()) * world;
}

Vector3 Transform::transformVector(const Vector3& local) const {
    Vector3 v = local;
    for (const Transform* t = this; t; t = t->parent_) {
        // Like transformPoint() but without the positions, so the result is scaled and turned but
        // never shifted.
        v = t->localRotation_ * Vector3::scale(t->localScale_, v);
    }
    return v;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // isChildOf() also counts the transform itself, so parenting to itself is refused here too.
    if (parent && parent->isChildOf(*this)) {
        Log::error("cannot parent \"{}\" under \"{}\": it is its own descendant", gameObject().path(),
                   parent->gameObject().path());
        return;
    }
    // The world values must be read before the links change, since they are derived through the
    // old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        Scene& target = parent->gameObject().scene();
        // Joining a parent in another scene takes the object along to that scene; with a null
        // parent no scene move is requested.
        if (&target != &gameObject().scene()) {
            gameObject().scene().moveHierarchy(gameObject(), target);
        }
    }
    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        // World scale 3 under a parent of scale 2 becomes local 1.5. Like lossyScale(), this
        // ignores rotation.
        localScale_ = parent ? divide(worldScale, parent->lossyScale()) : worldScale;
    }
    touch();
    gameObject().refreshActivation();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::error("\"{}\" has no child {} (it has {})", gameObject().path(), index, childCount());
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// An empty path returns this transform. The search does not backtrack: for "A/B", if the first
// child named A has no B, a second A is not tried and the result is null.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* c : t->children_) {
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        }
        t = next;
    }
    return const_cast<Transform*>(t);
}

int Transform::siblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    // Counted from 0 in the parent's list; a transform without a parent also reports 0.
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    // The index applies to the list without this transform: moving A to 1 in A, B, C gives B, A,
    // C. Removing it first also makes the list's size a valid index, meaning the end.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::setAsLastSibling() {
    if (parent_) {
        // This is one past the end once the transform is taken out, and the clamp brings it back
        // to the last place.
        setSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::detachChildren() {
    // Iterates over a copy, because each setParent() call erases the child from children_.
    const std::vector<Transform*> children = children_;
    for (Transform* c : children) {
        c->setParent(nullptr, true);
    }
}

} // namespace engine
