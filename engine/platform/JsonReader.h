#pragma once
// Forgiving reads of server documents. The rules:
//   - a text that is not valid JSON, or whose top level is not an object or an array, is no document
//     (so is one nested deeper than the depth limit);
//   - a missing member reads as absent: a missing string is absent, a missing array has no elements,
//     a missing object has no members, and lookups below it are never an error;
//   - a member of another JSON type than asked for reads the same way as a missing one;
//   - booleans are lenient (see JsonValue::asBool).
// Object members keep document order.

#include "engine/core/Serialization.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A view of one place in a document; may be absent. Cheap to copy; valid while its JsonDocument lives.
class JsonValue {
public:
    JsonValue() = default;
    explicit JsonValue(const Json* node) : node_(node) {}

    bool present() const { return node_ != nullptr; }
    explicit operator bool() const { return present(); }
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    bool isBoolean() const;

    // Member lookup: absent unless this is an object that has the key. Chains freely:
    // doc.root()["AdType"]["BanerAd"]["Network"] is absent (never an error) when any step is missing.
    JsonValue operator[](std::string_view key) const;
    JsonValue member(std::string_view key) const { return (*this)[key]; }
    bool has(std::string_view key) const { return (*this)[key].present(); }
    // Element lookup: absent unless this is an array long enough.
    JsonValue operator[](std::size_t index) const;
    JsonValue at(std::size_t index) const { return (*this)[index]; }

    // Elements of an array; empty for anything else.
    std::vector<JsonValue> elements() const;
    std::size_t size() const; // elements of an array, members of an object, else 0
    // Members of an object in document order; empty for anything else.
    std::vector<std::pair<std::string, JsonValue>> members() const;
    std::vector<std::string> keys() const;

    // The string's text; absent for every other type (a number is not a string).
    std::optional<std::string> asString() const;
    // The string's text, or `fallback` when it is absent.
    std::string stringOr(std::string_view fallback = {}) const;
    // Strings of an array, in order; non-string elements read as absent and are skipped.
    std::vector<std::string> strings() const;

    // Lenient boolean: true for JSON true, for a string "true" in any letter case, and for any other
    // non-empty text that is not a boolean (a number such as 0 or 1, a string such as "yes" or "0");
    // false for JSON false, a string "false" in any case, the empty string, null, a missing member and
    // objects or arrays (another type reads as missing).
    bool asBool() const;

    // Numbers: absent for every other type (a quoted number is a string).
    std::optional<double> asNumber() const;
    // An integral number that fits; absent otherwise (1.5, 1e30 and strings are absent).
    std::optional<long long> asInteger() const;

    // The underlying node (null when absent), for callers that need more.
    const Json* raw() const { return node_; }

private:
    const Json* node_ = nullptr;
};

class JsonDocument {
public:
    // Nesting deeper than this (objects and arrays inside one another) is no document.
    static constexpr int DefaultMaxDepth = 64;

    // Empty when the text is no document (see the rules above).
    static std::optional<JsonDocument> parse(std::string_view text, int maxDepth = DefaultMaxDepth);
    // As parse, and says why the text is no document ("not JSON at byte 17: ...", "the top level is a
    // number, not an object or array", "nested deeper than 64 levels").
    static std::optional<JsonDocument> parse(std::string_view text, std::string& whyNot,
                                             int maxDepth = DefaultMaxDepth);

    JsonValue root() const { return JsonValue(json_.get()); }
    JsonValue operator[](std::string_view key) const { return root()[key]; }
    const Json& json() const { return *json_; }

private:
    explicit JsonDocument(std::shared_ptr<const Json> json) : json_(std::move(json)) {}
    // Shared so that copies of a document and the views into it stay valid together.
    std::shared_ptr<const Json> json_;
};

} // namespace engine
