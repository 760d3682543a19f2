#pragma once
// Strict reading of the engine's JSON data files (animation controllers and clips, audio clips and
// mixers, ...). Every problem is a LoadError that names the file, the key path and the problem,
// "data/anim/Dog.json: layers[0].states.Run.speed: expected a number, got the string "fast"", and a key
// a reader does not know is a problem too, so a typo never goes unnoticed.
//
// A reader is a view: the Json it reads must outlive it (and every reader made from it).
//
// Numbers come as float (the engine's precision; the value must fit one) unless asked for as double
// (`number<double>(...)`), which keeps the file's full precision for maths that needs it.

#include "engine/core/Serialization.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
concept DataNumber = std::same_as<T, float> || std::same_as<T, double>;

class DataReader {
    template <class T>
    using Same = std::type_identity_t<T>; // keeps literals like 0 or 0.5 from choosing the type

public:
    // `file` names the document in messages; `path` is the key path of `value` ("" for the document).
    DataReader(const Json& value, std::string file, std::string path = {});
    DataReader(Json&&, std::string, std::string = {}) = delete;

    const Json& json() const { return value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

    // Throws LoadError "file: path: problem" ("file: problem" for the document itself).
    [[noreturn]] void fail(const std::string& problem) const;
    // The same for the child at `key`, present or not.
    [[noreturn]] void failAt(std::string_view key, const std::string& problem) const;

    // Children: their paths extend this one's ("a.b", "a[0]"). An absent key or index reads as null,
    // so reading a value from it names the missing key; `required` fails at once instead.
    DataReader at(std::string_view key) const;
    DataReader at(std::size_t index) const;
    DataReader required(std::string_view key) const;
    bool has(std::string_view key) const;

    // Requires an object whose keys are all among `allowed`.
    void expectObject(std::initializer_list<std::string_view> allowed) const;
    // Requires an object (any keys).
    void expectAnyObject() const;
    // Requires an array of `min`..`max` elements; returns its size.
    std::size_t expectArray(std::size_t min = 0, std::size_t max = SIZE_MAX) const;

    // Values. Numbers must be finite; the ranged forms require [min, max].
    template <DataNumber T = float>
    T number() const;
    template <DataNumber T = float>
    T number(Same<T> min, Same<T> max) const;
    // A whole number that fits an int.
    int integer() const;
    std::int64_t integer(std::int64_t min, std::int64_t max) const;
    bool boolean() const;
    std::string string() const;
    Vector3 vector3() const;
    // [x, y, z] Euler degrees or [x, y, z, w] quaternion (normalised; a zero quaternion is an error).
    Quaternion rotation() const;
    // [r, g, b] or [r, g, b, a], each 0..1.
    Color color() const;

    // Keyed values: `fallback` when the key is absent, the same checks as above when present.
    template <DataNumber T = float>
    T number(std::string_view key, Same<T> fallback) const;
    template <DataNumber T = float>
    T number(std::string_view key, Same<T> fallback, Same<T> min, Same<T> max) const;
    template <DataNumber T = float>
    T requiredNumber(std::string_view key, Same<T> min, Same<T> max) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::string string(std::string_view key, std::string fallback) const;
    std::string requiredString(std::string_view key) const;
    // An object-valued key (absent: nullopt).
    std::optional<DataReader> object(std::string_view key) const;
    // The elements of an array-valued key, at most `maxCount` (absent: none).
    std::vector<DataReader> array(std::string_view key, std::size_t maxCount) const;

    // Parses a whole file (syntax errors name the line and column).
    static Json readFile(const std::filesystem::path& path);
    // Reads <dir>/<name>.json, the data file of the `what` ("mesh", "material") called `name`; nothing
    // when there is no such file. A name that is not a plain name (it could leave `dir`) or a file that
    // is not valid JSON is a LoadError. `file` receives the path read.
    static std::optional<Json> readNamedFile(const std::filesystem::path& dir, const std::string& name,
                                             std::string_view what, std::string& file);

private:
    std::string childPath(std::string_view key) const;
    std::string childPath(std::size_t index) const;
    double finiteNumber() const;

    const Json& value_;
    std::string file_;
    std::string path_;
};

} // namespace engine
