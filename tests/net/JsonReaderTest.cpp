/*
 * Exercises the JSON reader from raw text to typed values. Parsing gives either a document or a
 * reason for refusal, and lookups on a document hand out views whose typed reads come back empty
 * when a value is missing or of another type. Every test parses its own text, so no state is
 * shared and the order of the tests does not matter.
 */
#include "engine/platform/JsonReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nettest {
namespace {

using engine::JsonDocument;

TEST(JsonReader, WhatCountsAsADocument) {
    struct Case {
        std::string text;
        bool document;
        const char* why; // fragment of the reason when not
    };
    // The two bracket rows fix the depth limit on both sides: 64 nested arrays parse, 65 are
    // refused. Reasons are matched as fragments, so the wording around them may change.
    const std::vector<Case> cases = {
        {R"({"a": 1})", true, ""},
        {"[1, 2]", true, ""},
        {"  {}  ", true, ""},
        {"", false, "not JSON"},
        {"hello", false, "not JSON"},
        {"<html><body>502</body></html>", false, "not JSON"},
        {R"({"a": 1)", false, "not JSON"},           // unbalanced bracket
        {R"({"a": "open})", false, "not JSON"},     // unbalanced quotation mark
        {R"({"a": 1}})", false, "not JSON"},        // trailing garbage
        {"42", false, "a number"},
        {R"("text")", false, "a string"},
        {"true", false, "a boolean"},
        {"null", false, "null"},
        {std::string(65, '[') + std::string(65, ']'), false, "deeper than 64"},
        {std::string(64, '[') + std::string(64, ']'), true, ""},
        // Brackets inside strings are text, not nesting.
        {R"({"a": ")" + std::string(200, '[') + R"("})", true, ""},
    };
    for (const Case& c : cases) {
        // Cuts the trace to 40 characters so that the long bracket rows do not flood a failure
        // report.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string why;
        const auto doc = JsonDocument::parse(c.text, why);
        EXPECT_EQ(doc.has_value(), c.document);
        if (!c.document) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST(JsonReader, DeepNestingIsRefusedWithoutRecursing) {
    // The brackets balance, so depth is the one ground for refusal. A parser that called itself
    // once per level could exhaust the stack here and take down the whole test program.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(JsonDocument::parse(deep).has_value());
    // The second argument is an inclusive depth limit. Three arrays around a number pass a limit
    // of 3, so the number itself does not count as a level; a fourth array fails.
    EXPECT_TRUE(JsonDocument::parse("[[[1]]]", 3).has_value());
    EXPECT_FALSE(JsonDocument::parse("[[[[1]]]]", 3).has_value());
}

TEST(JsonReader, LenientBooleans) {
    const auto doc = JsonDocument::parse(R"({
        "t": true, "f": false, "T": "TRUE", "qt": "true", "F": "False", "empty": "",
        "zero": 0, "one": 1, "negative": -2.5, "yes": "yes", "quotedZero": "0",
        "nul": null, "obj": {}, "arr": [true]
    })");
    // Stops the test when parsing failed, because dereferencing an empty optional below would be
    // undefined.
    ASSERT_TRUE(doc);
    struct Case {
        const char* key;
        bool value;
    };
    // Numbers read as true, even 0, and so does the string "0": quoted text is not converted to a
    // number first. Null, objects, arrays and missing keys read as false.
    for (const Case& c : std::vector<Case>{{"t", true},        {"f", false},     {"T", true},      {"qt", true},
                                           {"F", false},       {"empty", false}, {"zero", true},   {"one", true},
                                           {"negative", true}, {"yes", true},    {"quotedZero", true},
                                           {"nul", false},     {"obj", false},   {"arr", false},   {"missing", false}}) {
        EXPECT_EQ((*doc)[c.key].asBool(), c.value) << c.key;
    }
}

TEST(JsonReader, MissingAndMistypedMembersReadAsAbsent) {
    const auto doc = JsonDocument::parse(R"({
        "AdIDs": {"AdmobAppID": "app", "UnityAppID": 12345, "Empty": ""},
        "AdType": "not an object",
        "List": ["Admob", 3, null, "Unity"],
        "NotList": "Admob"
    })");
    ASSERT_TRUE(doc);
    // An empty optional equals no string, so the comparison checks presence and content at once.
    EXPECT_EQ((*doc)["AdIDs"]["AdmobAppID"].asString(), "app");
    EXPECT_EQ((*doc)["AdIDs"]["Empty"].asString(), "");
    EXPECT_FALSE((*doc)["AdIDs"]["UnityAppID"].asString()) << "a number is not a string";
    EXPECT_FALSE((*doc)["AdIDs"]["Missing"].asString());
    EXPECT_EQ((*doc)["AdIDs"]["Missing"].stringOr("x"), "x");

    // Lookups below missing or mistyped members are never an error.
    const auto below = (*doc)["Nope"]["Deeper"]["Network"];
    EXPECT_FALSE(below.present());
    EXPECT_TRUE(below.elements().empty());
    EXPECT_TRUE(below.members().empty());
    EXPECT_FALSE((*doc)["AdType"]["BanerAd"].present()) << "a string has no members";
    EXPECT_TRUE((*doc)["AdType"].members().empty());
    EXPECT_TRUE((*doc)["NotList"].elements().empty()) << "a string has no elements";
    EXPECT_FALSE((*doc)["List"]["key"].present()) << "an array has no members";
    EXPECT_FALSE((*doc)["List"][9].present());

    // strings() drops the number and the null while elements() keeps all four entries, so
    // positions differ: "Unity" is at 1 here but at 3 in the array.
    EXPECT_EQ((*doc)["List"].strings(), (std::vector<std::string>{"Admob", "Unity"}));
    EXPECT_EQ((*doc)["List"].elements().size(), 4u);
}

TEST(JsonReader, MembersKeepDocumentOrder) {
    const auto doc = JsonDocument::parse(R"({"placeholder": {"Zeta": 1, "Alpha": 2, "Mid": 3}})");
    ASSERT_TRUE(doc);
    // Sorted keys would give Alpha, Mid, Zeta, so this fails if the reader stores members by name.
    EXPECT_EQ((*doc)["placeholder"].keys(), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    const auto members = (*doc)["placeholder"].members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].first, "Alpha");
    EXPECT_EQ(members[1].second.asInteger(), 2);
}

TEST(JsonReader, Numbers) {
    const auto doc = JsonDocument::parse(R"({"i": 7, "f": 1.5, "big": 1e30, "s": "7", "u": 18446744073709551615})");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["i"].asInteger(), 7);
    EXPECT_EQ((*doc)["f"].asNumber(), 1.5);
    EXPECT_FALSE((*doc)["f"].asInteger());
    // 1e30 has no fraction but lies far beyond 64 bits. The value of "u" is 2^64 - 1, above the
    // signed 64-bit maximum, and is refused instead of wrapping.
    EXPECT_FALSE((*doc)["big"].asInteger());
    EXPECT_FALSE((*doc)["s"].asNumber()) << "a quoted number is a string";
    EXPECT_FALSE((*doc)["u"].asInteger());
}

TEST(JsonReader, CopiesShareTheTreeSoViewsStayValid) {
    // Both are declared outside the block so they outlive the parsed document; the view is then
    // read when just the copy remains.
    engine::JsonValue value;
    std::optional<JsonDocument> kept;
    {
        const auto doc = JsonDocument::parse(R"({"a": {"b": "c"}})");
        ASSERT_TRUE(doc);
        value = (*doc)["a"]["b"];
        kept = *doc;
    }
    EXPECT_EQ(value.asString(), "c");
}

} // namespace
} // namespace nettest
