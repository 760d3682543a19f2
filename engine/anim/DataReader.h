#pragma once
// Strict reading of the animation data files (controllers, clips, particle settings). Every problem
// is a LoadError that names the file and the key path, "data/anim/Dog.json: layers[0].states.Run.speed:
// expected a number, got a string".

#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class DataReader {
public:
    // `where` is the file (and key path) the value was read from.
    DataReader(const Json& value, std::string where) : value_(value), where_(std::move(where)) {}

    const Json& json() const { return value_; }
    const std::string& where() const { return where_; }
    [[noreturn]] void fail(const std::string& problem) const;

    // The child at `key` / index (its path extends this one's); absent keys read as null.
    DataReader at(std::string_view key) const;
    DataReader at(std::size_t index) const;
    bool has(std::string_view key) const;

    // Requires an object whose keys are all among `allowed`.
    void expectObject(std::initializer_list<std::string_view> allowed) const;
    // Requires an object (any keys).
    void expectAnyObject() const;
    // Requires an array of `min`..`max` elements.
    std::size_t expectArray(std::size_t min = 0, std::size_t max = SIZE_MAX) const;

    float number() const;
    // Requires a finite number in [min, max].
    float number(float min, float max) const;
    int integer() const;
    bool boolean() const;
    std::string string() const;
    Vector3 vector3() const;
    // [x, y, z] Euler degrees or [x, y, z, w] quaternion (normalised; a zero quaternion is an error).
    Quaternion rotation() const;
    // [r, g, b] or [r, g, b, a], each 0..1.
    Color color() const;

    // The same, with a default when the key is absent.
    float number(std::string_view key, float fallback) const;
    float number(std::string_view key, float fallback, float min, float max) const;
    bool boolean(std::string_view key, bool fallback) const;

    // Parses a whole file (syntax errors name line and column).
    static Json readFile(const std::filesystem::path& path);

private:
    static std::string kindOf(const Json& j);
    const Json& value_;
    std::string where_;
};

} // namespace engine
