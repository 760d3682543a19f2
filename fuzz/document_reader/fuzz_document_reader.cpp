// Arbitrary bytes as a server document: parsed with the lenient reading rules and every value in it
// read through each accessor, so the rules hold for whatever a server sends.
#include "fuzz/FuzzSupport.h"

#include "engine/platform/JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::size_t touch(const engine::JsonValue& v, int depth) {
    std::size_t seen = 1;
    // Every accessor on every node, whatever its type: none may throw or misread another type.
    (void)v.isObject();
    (void)v.isArray();
    (void)v.isString();
    (void)v.isNumber();
    (void)v.isBoolean();
    (void)v.asBool();
    (void)v.asNumber();
    (void)v.asInteger();
    (void)v.asString();
    (void)v.stringOr("fallback");
    (void)v.strings();
    (void)v.keys();
    (void)v.size();
    // Lookups of what is not there are absent at every depth.
    if (v["AdType"]["BanerAd"]["Network"].present() && !v.isObject()) {
        std::abort();
    }
    if (v[std::size_t{1000000}].present()) {
        std::abort();
    }
    if (v.isArray() && v[v.size()].present()) {
        std::abort();
    }
    if (depth > engine::JsonDocument::DefaultMaxDepth + 1) {
        std::abort(); // the depth limit let a deeper document through
    }
    for (const auto& [key, member] : v.members()) {
        if (!v[key].present()) {
            std::abort(); // a listed member must be found by its key
        }
        seen += touch(member, depth + 1);
    }
    for (const engine::JsonValue& element : v.elements()) {
        seen += touch(element, depth + 1);
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    std::string whyNot;
    const auto doc = engine::JsonDocument::parse(fuzzsupport::text(data, size), whyNot);
    if (!doc) {
        if (whyNot.empty()) {
            std::abort(); // a refused document always says why
        }
        return 0;
    }
    if (!doc->root().isObject() && !doc->root().isArray()) {
        std::abort();
    }
    touch(doc->root(), 1);
    // A shallow limit refuses what the default takes only when the document is deeper.
    (void)engine::JsonDocument::parse(fuzzsupport::text(data, size), 2);
    return 0;
}
