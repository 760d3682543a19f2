#pragma once
// A JSON dump of a live object and its hierarchy, in the shape of the scene format, with every
// reflected field's current value. For debugging (the developer overlay's inspector) and tests.

#include "engine/core/Serialization.h"

#include <string>

namespace engine {

class GameObject;

// With `children` false only the object itself is dumped.
Json dumpObject(const GameObject& go, bool children = true);
// The same values as text for people, one field a line, each with its unit and accepted range where
// `describe` declares them ("mass: 1  kg, > 0"). The developer overlay's inspector shows this.
std::string dumpObjectText(const GameObject& go);

} // namespace engine
