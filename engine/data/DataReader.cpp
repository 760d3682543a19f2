/*
 * Turns parsed JSON into checked C++ values and throws LoadError at the first mismatch. Stepping
 * down with at() makes a child reader that carries the file name and a longer key path, so an
 * error deep in a document still names its place. The keyed forms test has() first and then call
 * the unkeyed form on the child, which keeps each type and range check in one place.
 */
#include "engine/data/DataReader.h"

#include "engine/core/FieldCodec.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TextAsset.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

namespace {

// Static, because readers of absent keys keep a reference to it after at() has returned.
const Json& nullJson() {
    static const Json null;
    return null;
}

// Larger magnitudes would round to infinity, or close to it, in float maths.
constexpr double MaxFloatNumber = 3.0e38;

} // namespace

DataReader::DataReader(const Json& value, std::string file, std::string path)
    : value_(value), file_(std::move(file)), path_(std::move(path)) {}

// At the document root path_ is empty and the key stands alone: key b gives b there, but a.b under
// a.
std::string DataReader::childPath(std::string_view key) const {
    std::string out = path_;
    if (!out.empty()) {
        out += '.';
    }
    out += key;
    return out;
}

std::string DataReader::childPath(std::size_t index) const {
    return fmt::format("{}[{}]", path_, index);
}

void DataReader::fail(const std::string& problem) const {
    if (path_.empty()) {
        throw LoadError(fmt::format("{}: {}", file_, problem));
    }
    throw LoadError(fmt::format("{}: {}: {}", file_, path_, problem));
}

void DataReader::failAt(std::string_view key, const std::string& problem) const {
    throw LoadError(fmt::format("{}: {}: {}", file_, childPath(key), problem));
}

// A value that is not an object also yields a null child, so nothing fails here; the error comes
// when a value is read from the child.
DataReader DataReader::at(std::string_view key) const {
    if (value_.is_object()) {
        auto it = value_.find(key);
        if (it != value_.end()) {
            return DataReader(*it, file_, childPath(key));
        }
    }
    return DataReader(nullJson(), file_, childPath(key));
}

DataReader DataReader::at(std::size_t index) const {
    if (value_.is_array() && index < value_.size()) {
        return DataReader(value_[index], file_, childPath(index));
    }
    return DataReader(nullJson(), file_, childPath(index));
}

DataReader DataReader::required(std::string_view key) const {
    if (!has(key)) {
        failAt(key, "is required");
    }
    return at(key);
}

// A key with an explicit null counts as present, so the keyed forms do not use their fallback for
// it and the type check rejects the null. A value that is not an object has no keys, so there the
// keyed forms return their fallback without an error. Call expectObject or expectAnyObject first
// where an object is needed.
bool DataReader::has(std::string_view key) const {
    return value_.is_object() && value_.contains(key);
}

void DataReader::expectAnyObject() const {
    if (!value_.is_object()) {
        fail("expected an object, got " + detail::jsonKind(value_));
    }
}

// Stops at the first unknown key and reports it under this object's path. An empty allowed list
// accepts only an empty object.
void DataReader::expectObject(std::initializer_list<std::string_view> allowed) const {
    expectAnyObject();
    for (auto it = value_.begin(); it != value_.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) {
            known = known || a == it.key();
        }
        if (!known) {
            std::string list;
            for (std::string_view a : allowed) {
                list += list.empty() ? "" : ", ";
                list += a;
            }
            fail(fmt::format("unknown key \"{}\" (expected one of: {})", it.key(), list));
        }
    }
}

std::size_t DataReader::expectArray(std::size_t min, std::size_t max) const {
    if (!value_.is_array()) {
        fail("expected an array, got " + detail::jsonKind(value_));
    }
    const std::size_t n = value_.size();
    // An exact count gets its own wording: with min and max both 3, an array of two gives
    // "expected 3 elements, got 2".
    if (min == max && n != min) {
        fail(fmt::format("expected {} elements, got {}", min, n));
    }
    if (n < min) {
        fail(fmt::format("expected at least {} elements, got {}", min, n));
    }
    if (n > max) {
        fail(fmt::format("expected at most {} elements, got {}", max, n));
    }
    return n;
}

double DataReader::finiteNumber() const {
    if (!value_.is_number()) {
        fail("expected a number, got " + detail::jsonKind(value_));
    }
    // Whole numbers are accepted too, but beyond 2^53 the conversion to double may round them.
    const double d = value_.get<double>();
    if (!std::isfinite(d)) {
        fail(fmt::format("{} is not a finite number", value_.dump()));
    }
    return d;
}

template <DataNumber T>
T DataReader::number() const {
    const double d = finiteNumber();
    if constexpr (std::is_same_v<T, float>) {
        // Tested on the double, before the cast: 1e39 is finite as a double but does not fit a
        // float.
        if (std::abs(d) > MaxFloatNumber) {
            fail(fmt::format("{} is out of range (-3e38 to 3e38)", value_.dump()));
        }
        return static_cast<float>(d);
    } else {
        return d;
    }
}

// The range is checked on the value as the caller's type holds it.
template <DataNumber T>
T DataReader::number(Same<T> min, Same<T> max) const {
    // Converted first so that a bound compares equal to the same number in the file. With a float
    // min of 0.1f, the double 0.1 lies slightly below it and would be refused; as a float it
    // equals the bound and passes.
    const T v = number<T>();
    if (v < min || v > max) {
        fail(fmt::format("{} is out of range ({} to {})", value_.dump(), min, max));
    }
    return v;
}

// Both bounds are inclusive. A number written as 3.0 is refused, because the parser stores it as
// floating point.
std::int64_t DataReader::integer(std::int64_t min, std::int64_t max) const {
    if (!value_.is_number_integer()) {
        fail("expected a whole number, got " + detail::jsonKind(value_));
    }
    bool inRange = false;
    if (value_.is_number_unsigned()) {
        // Compared unsigned first: values above INT64_MAX would wrap when read as signed.
        const auto u = value_.get<std::uint64_t>();
        // The order of the tests matters. A max of -1 cast to unsigned would become the largest
        // value and let everything through, so max >= 0 comes first. By the last test u is no
        // greater than max, so its cast to signed is exact.
        inRange = max >= 0 && u <= static_cast<std::uint64_t>(max) && static_cast<std::int64_t>(u) >= min;
    } else {
        const auto v = value_.get<std::int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange) {
        fail(fmt::format("{} is out of range ({} to {})", value_.dump(), min, max));
    }
    return value_.get<std::int64_t>();
}

int DataReader::integer() const {
    // The int limits passed as the range make the narrowing cast exact.
    return static_cast<int>(integer(INT32_MIN, INT32_MAX));
}

bool DataReader::boolean() const {
    if (!value_.is_boolean()) {
        fail("expected true or false, got " + detail::jsonKind(value_));
    }
    return value_.get<bool>();
}

std::string DataReader::string() const {
    if (!value_.is_string()) {
        fail("expected a string, got " + detail::jsonKind(value_));
    }
    return value_.get<std::string>();
}

Vector3 DataReader::vector3() const {
    if (!value_.is_array() || value_.size() != 3) {
        fail("expected [x, y, z], got " + detail::jsonKind(value_));
    }
    // Each element is read through its own child reader, so a bad one is reported by index, such
    // as pos[1].
    return {at(0).number(), at(1).number(), at(2).number()};
}

Quaternion DataReader::rotation() const {
    if (!value_.is_array() || (value_.size() != 3 && value_.size() != 4)) {
        fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
             detail::jsonKind(value_));
    }
    if (value_.size() == 3) {
        return Quaternion::euler(at(0).number(), at(1).number(), at(2).number());
    }
    Quaternion q(at(0).number(), at(1).number(), at(2).number(), at(3).number());
    const float len = std::sqrt(Quaternion::dot(q, q));
    // Rejects lengths too close to zero before the division below.
    if (len < 1e-6f) {
        fail("a zero quaternion is not a rotation");
    }
    // For [0, 0, 0, 2] the length is 2 and the result is [0, 0, 0, 1].
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Color DataReader::color() const {
    if (!value_.is_array() || value_.size() < 3 || value_.size() > 4) {
        fail("expected a colour [r, g, b] or [r, g, b, a], got " + detail::jsonKind(value_));
    }
    // Components are not rescaled: 128, meant for a 0 to 255 scale, is an error.
    Color c(at(0).number(0, 1), at(1).number(0, 1), at(2).number(0, 1));
    if (value_.size() == 4) {
        c.a = at(3).number(0, 1);
    }
    return c;
}

template <DataNumber T>
T DataReader::number(std::string_view key, Same<T> fallback) const {
    return has(key) ? at(key).number<T>() : fallback;
}

template <DataNumber T>
T DataReader::number(std::string_view key, Same<T> fallback, Same<T> min, Same<T> max) const {
    // The fallback is returned without a range check, so a caller can pass -1 with a range of 0 to
    // 1 to recognise an absent key.
    return has(key) ? at(key).number<T>(min, max) : fallback;
}

template <DataNumber T>
T DataReader::requiredNumber(std::string_view key, Same<T> min, Same<T> max) const {
    return required(key).number<T>(min, max);
}

std::int64_t DataReader::integer(std::string_view key, std::int64_t fallback, std::int64_t min,
                                 std::int64_t max) const {
    return has(key) ? at(key).integer(min, max) : fallback;
}

bool DataReader::boolean(std::string_view key, bool fallback) const {
    return has(key) ? at(key).boolean() : fallback;
}

std::string DataReader::string(std::string_view key, std::string fallback) const {
    return has(key) ? at(key).string() : std::move(fallback);
}

std::string DataReader::requiredString(std::string_view key) const {
    return required(key).string();
}

// Only an absent key gives nullopt; a key holding anything but an object, null included, is an
// error.
std::optional<DataReader> DataReader::object(std::string_view key) const {
    if (!has(key)) {
        return std::nullopt;
    }
    DataReader child = at(key);
    child.expectAnyObject();
    return child;
}

std::vector<DataReader> DataReader::array(std::string_view key, std::size_t maxCount) const {
    std::vector<DataReader> out;
    if (!has(key)) {
        return out;
    }
    const DataReader list = at(key);
    const std::size_t n = list.expectArray(0, maxCount);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The element readers refer to the document's Json, not to list, and own copies of their
        // file name and path, so they remain usable after list is destroyed.
        out.push_back(list.at(i));
    }
    return out;
}

Json DataReader::readFile(const std::filesystem::path& path) {
    return SceneLoader::readJsonFile(path);
}

std::optional<Json> DataReader::readNamedFile(const std::filesystem::path& dir, const std::string& name,
                                              std::string_view what, std::string& file) {
    // The name is tested before it becomes part of a path, since separators in it could lead out
    // of dir.
    if (!isPlainName(name)) {
        // At most the first 200 characters of the name are quoted, which bounds the message
        // length.
        throw LoadError(
            fmt::format("\"{}\" is not a valid {} name (letters, digits, space, '_', '-' and '.')",
                        name.substr(0, 200), what));
    }
    const std::filesystem::path path = dir / (name + ".json");
    std::error_code ec;
    // With ec this test reports errors without throwing. A directory of that name or a failed
    // status query therefore gives nullopt, just as a missing file does.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    // Set before parsing, so the caller has the path even if readFile throws; it is left untouched
    // when nullopt is returned.
    file = path.string();
    return readFile(path);
}

// The number templates are defined in this source file, so other sources can link only to the
// forms instantiated here. A new overload needs its float and double lines added to this list.
template float DataReader::number<float>() const;
template double DataReader::number<double>() const;
template float DataReader::number<float>(float, float) const;
template double DataReader::number<double>(double, double) const;
template float DataReader::number<float>(std::string_view, float) const;
template double DataReader::number<double>(std::string_view, double) const;
template float DataReader::number<float>(std::string_view, float, float, float) const;
template double DataReader::number<double>(std::string_view, double, double, double) const;
template float DataReader::requiredNumber<float>(std::string_view, float, float) const;
template double DataReader::requiredNumber<double>(std::string_view, double, double) const;

} // namespace engine
