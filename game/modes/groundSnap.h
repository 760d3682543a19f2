#pragma once
// The editing aid's one step, shared by the route keeper and the snap tool: cast a ray straight down
// from the centre of a world box and, on a hit, move the object up or down by (hit height - bottom of
// the box), so it rests on the ground.

#include "engine/core/Transform.h"
#include "engine/physics/Bounds.h"

#include <optional>

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

namespace game {

// The world box of a mesh renderer's mesh; none without a mesh.
std::optional<engine::Bounds> meshWorldBounds(const engine::MeshRenderer& renderer);
// Moves `node` so the box rests on what lies below its centre; the shift, or none without a hit.
std::optional<float> snapToGround(engine::Transform& node, const engine::Bounds& box);
// Snaps every mesh renderer's object under `root`; returns how many there were.
int snapMeshesToGround(engine::Transform& root);

} // namespace game
