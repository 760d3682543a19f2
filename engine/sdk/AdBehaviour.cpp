/*
 * Reads an ad network's settings from JSON and refuses whatever it does not recognise. fromJson
 * starts from the struct's defaults and walks the keys that are present, so an absent key keeps
 * its default. Values pass a type check, and a range check where one applies, before they are
 * stored. The first bad one throws, so a caller never receives a half-read result.
 */
#include "engine/sdk/AdBehaviour.h"

#include <cmath>

namespace engine {

namespace {

// A `where` of "sdk.ads" and the key "fill" give a message starting "sdk.ads.fill: ".
[[noreturn]] void fail(const std::string& where, const std::string& key, const std::string& what) {
    throw LoadError(where + "." + key + ": " + what);
}

double readSeconds(const Json& v, const std::string& where, const std::string& key, bool allowZero) {
    // is_number must come first: get<double> on another type would throw the JSON library's own
    // error instead of a LoadError.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
        (!allowZero && v.get<double>() == 0) || v.get<double>() > 3600) {
        fail(where, key, allowZero ? "expected seconds, 0 to 3600" : "expected seconds above 0, at most 3600");
    }
    return v.get<double>();
}

std::string readText(const Json& v, const std::string& where, const std::string& key) {
    if (!v.is_string()) {
        fail(where, key, "expected a string");
    }
    return v.get<std::string>();
}

} // namespace

// These words are the ones fromJson accepts for "outcome", so change both together.
std::string_view toString(AdOutcome outcome) {
    return outcome == AdOutcome::Complete ? "complete" : "skip";
}

AdBehaviour AdBehaviour::fromJson(const Json& object, const std::string& where, bool video) {
    AdBehaviour b;
    if (!object.is_object()) {
        throw LoadError(where + ": expected an object");
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "fill") {
            // Negating the whole range also refuses NaN, which fails both comparisons.
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) {
                fail(where, key, "expected a chance from 0 to 1");
            }
            b.fill = v.get<double>();
        } else if (key == "loadLatencySeconds") {
            b.loadLatencySeconds = readSeconds(v, where, key, true);
        } else if (key == "loadFailMessage") {
            b.loadFailMessage = readText(v, where, key);
        } else if (key == "showFailMessage") {
            b.showFailMessage = readText(v, where, key);
        } else if (key == "outcome") {
            const std::string text = readText(v, where, key);
            if (text == "complete") {
                b.outcome = AdOutcome::Complete;
            } else if (text == "skip") {
                b.outcome = AdOutcome::Skip;
            } else {
                fail(where, key, "expected \"complete\" or \"skip\", got \"" + text + "\"");
            }
        } else if (key == "adSeconds") {
            b.adSeconds = readSeconds(v, where, key, false);
        } else if (key == "rewardAmount") {
            // Only finiteness is required, so zero and negative amounts are accepted.
            if (!v.is_number() || !std::isfinite(v.get<double>())) {
                fail(where, key, "expected a number");
            }
            b.rewardAmount = v.get<double>();
        } else if (key == "rewardType") {
            b.rewardType = readText(v, where, key);
        } else if (video && key == "placements") {
            if (!v.is_array()) {
                fail(where, key, "expected an array of placement names");
            }
            b.placements.clear();
            // An empty array is valid and leaves the list empty; an empty name inside it is not.
            for (const Json& p : v) {
                if (!p.is_string() || p.get<std::string>().empty()) {
                    fail(where, key, "expected non-empty placement names");
                }
                b.placements.push_back(p.get<std::string>());
            }
        } else if (video && key == "defaultPlacement") {
            b.defaultPlacement = readText(v, where, key);
            if (b.defaultPlacement.empty()) {
                fail(where, key, "expected a placement name");
            }
        } else {
            // A misspelt key fails here instead of silently leaving a default in place. The
            // placement keys land here too unless `video` is set. The list is written by hand, so
            // a new key must be added to it as well.
            fail(where, key,
                 std::string("unknown key (fill, loadLatencySeconds, loadFailMessage, showFailMessage, outcome, "
                             "adSeconds, rewardAmount, rewardType") +
                     (video ? ", placements, defaultPlacement)" : ")"));
        }
    }
    return b;
}

} // namespace engine
