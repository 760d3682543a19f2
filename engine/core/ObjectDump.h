#pragma once
// A JSON dump of a live object and its hierarchy, in the shape of the scene format, with every
// reflected field's current value. For debugging (the developer overlay's inspector) and tests.

#include "engine/core/Serialization.h"

namespace engine {

class GameObject;

// With `children` false only the object itself is dumped.
Json dumpObject(const GameObject& go, bool children = true);

} // namespace engine
