/*
 * Checks JSON values strictly for kind and range, and turns each failure into a LoadError that
 * carries the file and key path. A reader pairs a reference to one JSON value with the text of its
 * path; at() steps to a child and extends that path, and the typed getters test the value before
 * converting it. A missing child becomes a reader on a shared null, so the error is raised by the
 * getter that finds the wrong kind. Readers don't own their value, so the document must outlive
 * them.
 */
#include "engine/anim/DataReader.h"

#include "engine/data/SceneLoader.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {

namespace {
// Static because a reader keeps only a reference: a null local to at() would dangle once at()
// returned.
const Json& nullJson() {
    static const Json null;
    return null;
}
} // namespace

void DataReader::fail(const std::string& problem) const {
    throw LoadError(fmt::format("{}: {}", where_, problem));
}

// Null is worded as "nothing" because at() also yields null for an absent key or index.
std::string DataReader::kindOf(const Json& j) {
    if (j.is_null()) {
        return "nothing";
    }
    if (j.is_boolean()) {
        return "true/false";
    }
    if (j.is_number()) {
        return "a number";
    }
    if (j.is_string()) {
        return "a string";
    }
    if (j.is_array()) {
        return "an array";
    }
    return "an object";
}

DataReader DataReader::at(std::string_view key) const {
    std::string path = where_;
    // The first step below the file name adds ": " and later ones a dot, so "Dog.json" grows to
    // "Dog.json: layers" and then "Dog.json: layers.Run".
    path += where_.find(": ") == std::string::npos ? ": " : ".";
    path += key;
    if (value_.is_object()) {
        auto it = value_.find(key);
        if (it != value_.end()) {
            return DataReader(*it, std::move(path));
        }
    }
    return DataReader(nullJson(), std::move(path));
}

DataReader DataReader::at(std::size_t index) const {
    std::string path = where_;
    // An index directly under the file needs the separator too, giving "Dog.json: [0]"; deeper
    // down the bracket joins the key, as in "Dog.json: layers[0]".
    if (where_.find(": ") == std::string::npos) {
        path += ": ";
    }
    path += fmt::format("[{}]", index);
    if (value_.is_array() && index < value_.size()) {
        return DataReader(value_[index], std::move(path));
    }
    return DataReader(nullJson(), std::move(path));
}

bool DataReader::has(std::string_view key) const {
    return value_.is_object() && value_.contains(key);
}

void DataReader::expectAnyObject() const {
    if (!value_.is_object()) {
        fail("expected an object, got " + kindOf(value_));
    }
}

void DataReader::expectObject(std::initializer_list<std::string_view> allowed) const {
    // Other kinds must be ruled out first, because it.key() below is valid only when iterating an
    // object.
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
        fail("expected an array, got " + kindOf(value_));
    }
    if (value_.size() < min || value_.size() > max) {
        fail(max == min ? fmt::format("expected {} elements, got {}", min, value_.size())
                        : fmt::format("expected at least {} elements, got {}", min, value_.size()));
    }
    return value_.size();
}

float DataReader::number() const {
    if (!value_.is_number()) {
        fail("expected a number, got " + kindOf(value_));
    }
    const double d = value_.get<double>();
    // The limit lies just under the largest float, about 3.4e38, so the narrowing below can't
    // produce infinity.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) {
        fail("the number is out of range");
    }
    return static_cast<float>(d);
}

float DataReader::number(float min, float max) const {
    const float v = number();
    if (v < min || v > max) {
        fail(fmt::format("{} is out of range [{}, {}]", v, min, max));
    }
    return v;
}

int DataReader::integer() const {
    // Tests how the number is stored, not its value: 2.0 is held as floating point and is refused.
    if (!value_.is_number_integer()) {
        fail("expected a whole number, got " + kindOf(value_));
    }
    const auto v = value_.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) {
        fail("the number is out of range");
    }
    return static_cast<int>(v);
}

bool DataReader::boolean() const {
    if (!value_.is_boolean()) {
        fail("expected true or false, got " + kindOf(value_));
    }
    return value_.get<bool>();
}

std::string DataReader::string() const {
    if (!value_.is_string()) {
        fail("expected a string, got " + kindOf(value_));
    }
    return value_.get<std::string>();
}

Vector3 DataReader::vector3() const {
    if (!value_.is_array() || value_.size() != 3) {
        fail("expected [x, y, z], got " + kindOf(value_));
    }
    // Each component is read through at(), so a bad one is reported with its own index, such as
    // [1].
    return {at(0).number(), at(1).number(), at(2).number()};
}

Quaternion DataReader::rotation() const {
    if (!value_.is_array() || (value_.size() != 3 && value_.size() != 4)) {
        fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + kindOf(value_));
    }
    if (value_.size() == 3) {
        return Quaternion::euler(at(0).number(), at(1).number(), at(2).number());
    }
    Quaternion q(at(0).number(), at(1).number(), at(2).number(), at(3).number());
    const float len = std::sqrt(Quaternion::dot(q, q));
    // Tested before the division below, which scales to unit length: [0, 0, 0, 2] has length 2 and
    // becomes [0, 0, 0, 1].
    if (len < 1e-6f) {
        fail("a zero quaternion is not a rotation");
    }
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Color DataReader::color() const {
    if (!value_.is_array() || value_.size() < 3 || value_.size() > 4) {
        fail("expected a colour [r, g, b] or [r, g, b, a], got " + kindOf(value_));
    }
    Color c(at(0).number(0, 1), at(1).number(0, 1), at(2).number(0, 1));
    // With three elements, alpha stays as the Color constructor set it.
    if (value_.size() == 4) {
        c.a = at(3).number(0, 1);
    }
    return c;
}

float DataReader::number(std::string_view key, float fallback) const {
    // The fallback covers an absent key only; a key present with the value null still fails in
    // number().
    return has(key) ? at(key).number() : fallback;
}

float DataReader::number(std::string_view key, float fallback, float min, float max) const {
    // The fallback is returned without a range check, so it may lie outside [min, max].
    return has(key) ? at(key).number(min, max) : fallback;
}

bool DataReader::boolean(std::string_view key, bool fallback) const {
    return has(key) ? at(key).boolean() : fallback;
}

Json DataReader::readFile(const std::filesystem::path& path) {
    return SceneLoader::readJsonFile(path);
}

} // namespace engine
