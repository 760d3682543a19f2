/*
 * Looks up keys in a parsed JSON document and returns checked C++ values, throwing LoadError at
 * the first problem. readDocument() loads a file and checks its kind; a caller can then wrap the
 * document in a reader, list the allowed keys with expectObject() and fetch values by key. Lookups
 * go through find(), and a reader's errors through fail() or failAt(), which add the file and key
 * path. Nested readers from at(), object() and array() point into the same document and extend
 * that path, so the document has to stay alive while they are in use.
 */
#include "engine/audio/DescriptionReader.h"

#include "engine/core/FieldCodec.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TextAsset.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

// Only value_ is a reference; the file and path are the reader's own copies. A child reader can
// therefore outlive the reader it came from, but not the Json tree.
DescriptionReader::DescriptionReader(std::string file, const Json& value, std::string path)
    : file_(std::move(file)), value_(value), path_(std::move(path)) {}

std::optional<Json> DescriptionReader::readDocument(const std::filesystem::path& audioDir,
                                                    const std::string& name, std::string_view kind,
                                                    std::string& file) {
    // The name is checked before it is joined to the directory, and the message quotes at most its
    // first 200 characters.
    if (!isPlainName(name)) {
        throw LoadError(
            fmt::format("\"{}\" is not a valid {} name (letters, digits, space, '_', '-' and '.')",
                        name.substr(0, 200), kind));
    }
    const std::filesystem::path path = audioDir / (name + ".json");
    std::error_code ec;
    // With the error_code overload a failed lookup counts as "no such file" instead of throwing.
    // `file` is left untouched in that case.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    file = path.string();
    Json document = SceneLoader::readJsonFile(path);
    const DescriptionReader top(file, document);
    if (!document.is_object()) {
        top.fail(fmt::format("expected an object with \"kind\": \"{}\", got {}", kind,
                             detail::jsonKind(document)));
    }
    const std::string actual = top.requiredString("kind");
    if (actual != kind) {
        top.failAt("kind", fmt::format("this file describes a {}, not a {}", actual, kind));
    }
    return document;
}

bool DescriptionReader::has(std::string_view key) const {
    return find(key) != nullptr;
}

// Null means that the key is absent or that this value is not an object. A key holding JSON null
// still gives a pointer, so the typed getters reject it as a wrong type instead of using their
// fallback.
const Json* DescriptionReader::find(std::string_view key) const {
    if (!value_.is_object()) {
        return nullptr;
    }
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
}

// Joins with a dot except at the top: "pan" under "tracks[0]" becomes "tracks[0].pan", while
// "kind" in the document itself stays "kind".
std::string DescriptionReader::childPath(std::string_view key) const {
    if (path_.empty()) {
        return std::string(key);
    }
    std::string out = path_;
    out += '.';
    out += key;
    return out;
}

void DescriptionReader::fail(const std::string& problem) const {
    if (path_.empty()) {
        throw LoadError(fmt::format("{}: {}", file_, problem));
    }
    throw LoadError(fmt::format("{}: key \"{}\": {}", file_, path_, problem));
}

void DescriptionReader::failAt(std::string_view key, const std::string& problem) const {
    throw LoadError(fmt::format("{}: key \"{}\": {}", file_, childPath(key), problem));
}

void DescriptionReader::expectObject(std::initializer_list<std::string_view> allowed) const {
    if (!value_.is_object()) {
        fail("expected an object, got " + detail::jsonKind(value_));
    }
    // The first unknown key throws, so one load reports one such key. Allowed keys that are absent
    // pass here; at() and the required getters enforce presence.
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
            failAt(it.key(), "unknown key (expected one of: " + list + ")");
        }
    }
}

// The type is not checked, so the caller has to test value() or call expectObject() on the result.
DescriptionReader DescriptionReader::at(std::string_view key) const {
    const Json* j = find(key);
    if (!j) {
        failAt(key, "is required");
    }
    return DescriptionReader(file_, *j, childPath(key));
}

double DescriptionReader::number(std::string_view key, double fallback, double min, double max) const {
    const Json* j = find(key);
    if (!j) {
        return fallback;
    }
    if (!j->is_number()) {
        failAt(key, "expected a number, got " + detail::jsonKind(*j));
    }
    const double d = j->get<double>();
    // NaN compares false with both limits and would pass as in range without isfinite(). The
    // limits are inclusive: for 0 to 1, 1 is accepted and 1.5 throws. The fallback above skips
    // this check.
    if (!std::isfinite(d) || d < min || d > max) {
        failAt(key, fmt::format("{} is out of range ({} to {})", j->dump(), min, max));
    }
    return d;
}

double DescriptionReader::requiredNumber(std::string_view key, double min, double max) const {
    if (!find(key)) {
        failAt(key, "is required");
    }
    // The 0 is never returned as a fallback, because the key is known to exist by now.
    return number(key, 0, min, max);
}

std::int64_t DescriptionReader::integer(std::string_view key, std::int64_t fallback, std::int64_t min,
                                        std::int64_t max) const {
    const Json* j = find(key);
    if (!j) {
        return fallback;
    }
    if (!j->is_number_integer()) {
        failAt(key, "expected a whole number, got " + detail::jsonKind(*j));
    }
    // Large unsigned values have to be caught before the signed conversion below:
    // 18446744073709551615 would become -1 there and could pass a negative minimum.
    if (j->is_number_unsigned() && j->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
        failAt(key, fmt::format("{} is out of range ({} to {})", j->dump(), min, max));
    }
    const auto v = j->get<std::int64_t>();
    if (v < min || v > max) {
        failAt(key, fmt::format("{} is out of range ({} to {})", v, min, max));
    }
    return v;
}

bool DescriptionReader::boolean(std::string_view key, bool fallback) const {
    const Json* j = find(key);
    if (!j) {
        return fallback;
    }
    if (!j->is_boolean()) {
        failAt(key, "expected true or false, got " + detail::jsonKind(*j));
    }
    return j->get<bool>();
}

std::string DescriptionReader::string(std::string_view key, std::string fallback) const {
    const Json* j = find(key);
    if (!j) {
        return fallback;
    }
    if (!j->is_string()) {
        failAt(key, "expected a string, got " + detail::jsonKind(*j));
    }
    return j->get<std::string>();
}

std::string DescriptionReader::requiredString(std::string_view key) const {
    if (!find(key)) {
        failAt(key, "is required");
    }
    return string(key, {});
}

std::optional<DescriptionReader> DescriptionReader::object(std::string_view key) const {
    const Json* j = find(key);
    if (!j) {
        return std::nullopt;
    }
    if (!j->is_object()) {
        failAt(key, "expected an object, got " + detail::jsonKind(*j));
    }
    return DescriptionReader(file_, *j, childPath(key));
}

std::vector<DescriptionReader> DescriptionReader::array(std::string_view key, std::size_t maxCount) const {
    std::vector<DescriptionReader> out;
    const Json* j = find(key);
    if (!j) {
        return out;
    }
    if (!j->is_array()) {
        failAt(key, "expected an array, got " + detail::jsonKind(*j));
    }
    // The count is checked before a reader is made for any element; exactly maxCount elements
    // still pass.
    if (j->size() > maxCount) {
        failAt(key, fmt::format("has {} elements; at most {} are allowed", j->size(), maxCount));
    }
    const std::string base = childPath(key);
    for (std::size_t i = 0; i < j->size(); ++i) {
        // The index goes into the path, so a bad volume in the third track is reported at
        // "tracks[2].volume". Element types are left for the caller to check.
        out.emplace_back(file_, (*j)[i], fmt::format("{}[{}]", base, i));
    }
    return out;
}

} // namespace engine
