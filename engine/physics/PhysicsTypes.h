#pragma once
// The physics module's component types, by the names scene data uses for them.

namespace engine {

class TypeRegistry;

// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, CharacterController.
void registerPhysicsTypes(TypeRegistry& types);

} // namespace engine
