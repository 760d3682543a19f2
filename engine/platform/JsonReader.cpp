/*
 * Parses JSON text with nlohmann and reads it through JsonValue, a light view that points at one
 * node of the tree or at nothing. A failed lookup gives such an empty view, which answers with
 * false, 0 or an empty result, so lookups can be chained without checks between them.
 * JsonDocument::parse checks nesting, then syntax, then the top-level type, and puts the tree
 * behind a shared const pointer. Views point into that tree and are valid while it lives.
 */
#include "engine/platform/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {


// Words the top-level message in parse, which asks once objects and arrays are ruled out; those
// two share the fallback text.
std::string_view typeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
    case Json::value_t::object:
    case Json::value_t::array: break;
    }
    return "a container";
}

// Folds ASCII letters alone, whatever the locale; asBool uses it so that "FALSE" counts as
// "false".
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool JsonValue::isObject() const { return node_ && node_->is_object(); }
bool JsonValue::isArray() const { return node_ && node_->is_array(); }
bool JsonValue::isString() const { return node_ && node_->is_string(); }
bool JsonValue::isNumber() const { return node_ && node_->is_number(); }
bool JsonValue::isBoolean() const { return node_ && node_->is_boolean(); }

// A member whose value is null gives a view of that null node, a missing one an empty view. The
// type checks above answer false for both.
JsonValue JsonValue::operator[](std::string_view key) const {
    if (!isObject()) {
        return {};
    }
    const auto it = node_->find(key);
    return it == node_->end() ? JsonValue{} : JsonValue(&*it);
}

// The bounds check comes first because nlohmann's const operator[] does not check the index
// itself.
JsonValue JsonValue::operator[](std::size_t index) const {
    if (!isArray() || index >= node_->size()) {
        return {};
    }
    return JsonValue(&(*node_)[index]);
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> out;
    if (isArray()) {
        out.reserve(node_->size());
        for (const Json& element : *node_) {
            out.emplace_back(&element);
        }
    }
    return out;
}

// Scalars give 0 here, whereas nlohmann's own size() counts a string or number as 1.
std::size_t JsonValue::size() const {
    return isArray() || isObject() ? node_->size() : 0;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const {
    std::vector<std::pair<std::string, JsonValue>> out;
    if (isObject()) {
        out.reserve(node_->size());
        for (auto it = node_->begin(); it != node_->end(); ++it) {
            out.emplace_back(it.key(), JsonValue(&it.value()));
        }
    }
    return out;
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    if (isObject()) {
        for (auto it = node_->begin(); it != node_->end(); ++it) {
            out.push_back(it.key());
        }
    }
    return out;
}

std::optional<std::string> JsonValue::asString() const {
    if (!isString()) {
        return std::nullopt;
    }
    return node_->get<std::string>();
}

// The fallback covers a missing or non-string value; an empty string that is present comes back as
// it is.
std::string JsonValue::stringOr(std::string_view fallback) const {
    if (auto s = asString()) {
        return *s;
    }
    return std::string(fallback);
}

// Other types are left out: ["a", 1, "b"] gives a and b, so positions may differ from those in the
// array.
std::vector<std::string> JsonValue::strings() const {
    std::vector<std::string> out;
    for (const JsonValue& element : elements()) {
        if (auto s = element.asString()) {
            out.push_back(std::move(*s));
        }
    }
    return out;
}

// Judges a value by its text, not its size: the number 0 and the string "0" are true, while
// "False" and an empty string are false. Null, objects and arrays are false.
bool JsonValue::asBool() const {
    if (!node_) {
        return false;
    }
    if (node_->is_boolean()) {
        return node_->get<bool>();
    }
    if (node_->is_number()) {
        return true; // the text of a number is never empty and never a boolean
    }
    if (node_->is_string()) {
        const auto& text = node_->get_ref<const std::string&>();
        if (text.empty() || equalsNoCase(text, "false")) {
            return false;
        }
        return true;
    }
    return false;
}

// Integers beyond 2^53 may lose their last digits here; asInteger keeps them exact.
std::optional<double> JsonValue::asNumber() const {
    if (!isNumber()) {
        return std::nullopt;
    }
    return node_->get<double>();
}

std::optional<long long> JsonValue::asInteger() const {
    if (!isNumber()) {
        return std::nullopt;
    }
    // Unsigned first: nlohmann counts unsigned numbers as integers too.
    if (node_->is_number_unsigned()) {
        // Values above 9223372036854775807 do not fit long long and are refused instead of
        // wrapping.
        const auto u = node_->get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            return std::nullopt;
        }
        return static_cast<long long>(u);
    }
    if (node_->is_number_integer()) {
        return node_->get<long long>();
    }
    // Whole numbers written with a point or exponent count too: 3.0 gives 3 and 1e3 gives 1000,
    // while 2.5 gives nothing. The lower bound is included because -2^63 fits exactly.
    const double d = node_->get<double>();
    // 2^63 is the first double above the range.
    if (!std::isfinite(d) || std::floor(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<long long>(d);
}

std::optional<JsonDocument> JsonDocument::parse(std::string_view text, int maxDepth) {
    std::string ignored;
    return parse(text, ignored, maxDepth);
}

std::optional<JsonDocument> JsonDocument::parse(std::string_view text, std::string& whyNot, int maxDepth) {
    whyNot.clear();
    // Scans the raw text before the parser builds anything, so input nested too deeply is turned
    // away without a tree.
    if (jsonNestingPastLimit(text, maxDepth) != std::string_view::npos) {
        whyNot = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    Json json;
    try {
        // The whole text has to be one JSON value; further content after it throws and ends in the
        // catch below.
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        std::string message = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> from "parse error".
        if (const auto at = message.find("] "); at != std::string::npos) {
            message.erase(0, at + 2);
        }
        whyNot = "not JSON: " + message;
        return std::nullopt;
    }
    // A lone scalar is valid JSON but refused here: the text 42 gives "the top level is a number,
    // not an object or an array".
    if (!json.is_object() && !json.is_array()) {
        whyNot = "the top level is " + std::string(typeName(json)) + ", not an object or an array";
        return std::nullopt;
    }
    return JsonDocument(std::make_shared<const Json>(std::move(json)));
}

} // namespace engine
