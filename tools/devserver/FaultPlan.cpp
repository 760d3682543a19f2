/*
 * Reads faults from a JSON document or from PATTERN=LIST flags, checks them, and finds the one
 * that applies to a request path. Both forms go through the same parsers for status, delay and
 * body names, so those limits agree, and bad input throws with a text that starts with where it
 * was found. set() keeps one entry per pattern, which match() relies on when it compares prefix
 * lengths. The pointer match() returns points into the entry list, so use it before the next
 * set().
 */
#include "tools/devserver/FaultPlan.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace devserver {

namespace {

// The one table of spellings: parseBody() searches it and describe() prints from it. A new
// enumerator also needs a place in parseBody()'s list, or its name can be printed but not parsed.
std::string_view bodyName(Fault::Body body) {
    switch (body) {
    case Fault::Body::Normal: return "normal";
    case Fault::Body::Garbage: return "garbage";
    case Fault::Body::Truncated: return "truncated";
    case Fault::Body::Oversize: return "oversize";
    case Fault::Body::Drop: return "drop";
    case Fault::Body::Empty: return "empty";
    case Fault::Body::HugePixels: return "hugepixels";
    case Fault::Body::WrongFormat: return "wrongformat";
    }
    return "?";
}

Fault::Body parseBody(std::string_view name, const std::string& where) {
    for (Fault::Body b : {Fault::Body::Normal, Fault::Body::Garbage, Fault::Body::Truncated, Fault::Body::Oversize,
                          Fault::Body::Drop, Fault::Body::Empty, Fault::Body::HugePixels,
                          Fault::Body::WrongFormat}) {
        if (bodyName(b) == name) {
            return b;
        }
    }
    throw std::invalid_argument(where + ": unknown body \"" + std::string(name) +
                                "\" (normal, garbage, truncated, oversize, drop, empty, hugepixels, "
                                "wrongformat)");
}

int parseStatus(double value, const std::string& where) {
    // The floor test refuses 404.5 and also NaN, which is unequal to itself; infinity fails the
    // upper limit. So the cast below stays in range.
    if (std::floor(value) != value || value < 100 || value > 599) {
        throw std::invalid_argument(where + ": a status is a whole number from 100 to 599");
    }
    return static_cast<int>(value);
}

double parseDelay(double value, const std::string& where) {
    // NaN is neither below 0 nor above 600, so only the isfinite test catches it.
    if (!std::isfinite(value) || value < 0 || value > 600) {
        throw std::invalid_argument(where + ": a delay is 0 to 600 seconds");
    }
    return value;
}

double number(std::string_view text, const std::string& where) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "5s" reads as 5 with ptr before
    // the s; requiring the end of the text refuses it.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
        throw std::invalid_argument(where + ": \"" + std::string(text) + "\" is not a number");
    }
    return value;
}

void checkPattern(std::string_view pattern, const std::string& where) {
    if (pattern.empty() || pattern.front() != '/') {
        throw std::invalid_argument(where + ": a path pattern starts with \"/\", got \"" + std::string(pattern) + "\"");
    }
    if (const auto star = pattern.find('*'); star != std::string_view::npos && star != pattern.size() - 1) {
        throw std::invalid_argument(where + ": \"*\" may only end a pattern");
    }
}

} // namespace

// Status 500 with a 2 second delay and garbage gives "status 500, delay 2.000000 s, garbage";
// to_string writes six decimals.
std::string describe(const Fault& fault) {
    std::string out;
    const auto add = [&out](const std::string& part) {
        if (!out.empty()) {
            out.append(", ");
        }
        out.append(part);
    };
    if (fault.status) {
        add("status " + std::to_string(*fault.status));
    }
    if (fault.delaySeconds > 0) {
        add("delay " + std::to_string(fault.delaySeconds) + " s");
    }
    if (fault.body != Fault::Body::Normal) {
        std::string body(bodyName(fault.body));
        if (fault.body == Fault::Body::Oversize) {
            body.append(" ").append(std::to_string(fault.oversizeBytes)).append(" bytes");
        }
        add(body);
    }
    return out.empty() ? "none" : out;
}

// Takes one item off the front per round: "status:500,garbage" sets the status, then the body.
// Later items overwrite earlier ones, so "garbage,drop" is a drop. A comma at the end is accepted,
// but an empty item before another comma reaches parseBody() and throws.
Fault FaultPlan::parseFault(std::string_view text) {
    Fault fault;
    const std::string where = "fault \"" + std::string(text) + "\"";
    if (text.empty()) {
        throw std::invalid_argument(where + ": empty");
    }
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const auto colon = item.find(':');
        const std::string_view key = item.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        if (key == "status") {
            fault.status = parseStatus(number(value, where), where);
        } else if (key == "delay") {
            fault.delaySeconds = parseDelay(number(value, where), where);
        } else if (key == "oversize") {
            fault.body = Fault::Body::Oversize;
            // "oversize" alone keeps the default of 2u << 20 = 2097152 bytes.
            if (!value.empty()) {
                const double bytes = number(value, where);
                if (bytes < 1 || bytes > (256.0 * 1024 * 1024) || std::floor(bytes) != bytes) {
                    throw std::invalid_argument(where + ": oversize takes 1 to 268435456 bytes");
                }
                fault.oversizeBytes = static_cast<std::size_t>(bytes);
            }
        } else if (colon == std::string_view::npos) {
            fault.body = parseBody(key, where);
        } else {
            throw std::invalid_argument(where + ": unknown item \"" + std::string(item) +
                                        "\" (status:N, delay:S, garbage, truncated, oversize[:BYTES], drop, "
                                        "empty, hugepixels, wrongformat)");
        }
    }
    return fault;
}

FaultPlan FaultPlan::fromJson(const nlohmann::json& document, const std::string& where) {
    FaultPlan plan;
    // The order matters: operator[] on a const object needs the key to exist, and contains() has
    // to confirm that first.
    if (!document.is_object() || !document.contains("faults") || !document["faults"].is_object()) {
        throw std::invalid_argument(where + ": expected {\"faults\": {PATTERN: {...}}}");
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "faults") {
            throw std::invalid_argument(where + ": unknown key \"" + it.key() + "\" (faults)");
        }
    }
    for (auto it = document["faults"].begin(); it != document["faults"].end(); ++it) {
        const std::string at = where + ": faults." + it.key();
        checkPattern(it.key(), at);
        if (!it.value().is_object()) {
            throw std::invalid_argument(at + ": expected an object");
        }
        Fault fault;
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
            const std::string field = at + "." + f.key();
            const nlohmann::json& v = f.value();
            if (f.key() == "status") {
                if (!v.is_number()) {
                    throw std::invalid_argument(field + ": expected a number");
                }
                fault.status = parseStatus(v.get<double>(), field);
            } else if (f.key() == "delaySeconds") {
                if (!v.is_number()) {
                    throw std::invalid_argument(field + ": expected a number");
                }
                fault.delaySeconds = parseDelay(v.get<double>(), field);
            } else if (f.key() == "body") {
                if (!v.is_string()) {
                    throw std::invalid_argument(field + ": expected a string");
                }
                fault.body = parseBody(v.get<std::string>(), field);
            } else if (f.key() == "oversizeBytes") {
                // Stricter than the flag: 5.0 is refused here since the JSON type must be an
                // unsigned integer, while oversize:5.0 passes. The size has an effect only with
                // body "oversize".
                if (!v.is_number_unsigned() || v.get<std::size_t>() < 1 || v.get<std::size_t>() > (256u << 20)) {
                    throw std::invalid_argument(field + ": expected 1 to 268435456 bytes");
                }
                fault.oversizeBytes = v.get<std::size_t>();
            } else {
                throw std::invalid_argument(field + ": unknown key (status, delaySeconds, body, oversizeBytes)");
            }
        }
        plan.set(it.key(), fault);
    }
    return plan;
}

void FaultPlan::addFlag(std::string_view flag) {
    // The first "=" splits, so a pattern cannot contain one. A bad list throws before set() runs
    // and leaves the plan as it was.
    const auto eq = flag.find('=');
    if (eq == std::string_view::npos) {
        throw std::invalid_argument("--fault \"" + std::string(flag) + "\": expected PATTERN=LIST");
    }
    const std::string pattern(flag.substr(0, eq));
    checkPattern(pattern, "--fault");
    set(pattern, parseFault(flag.substr(eq + 1)));
}

// A known pattern gets the whole new fault, not a merge: after a file gave a status, a flag with
// only a delay for the same pattern drops that status.
void FaultPlan::set(std::string pattern, Fault fault) {
    for (Entry& e : entries_) {
        if (e.pattern == pattern) {
            e.fault = fault;
            return;
        }
    }
    entries_.push_back({std::move(pattern), fault});
}

const Fault* FaultPlan::match(std::string_view path) const {
    const Fault* best = nullptr;
    std::size_t bestLength = 0;
    for (const Entry& e : entries_) {
        if (e.pattern == path) {
            return &e.fault;
        }
        if (e.pattern.ends_with('*')) {
            const std::string_view prefix = std::string_view(e.pattern).substr(0, e.pattern.size() - 1);
            if (path.starts_with(prefix) && prefix.size() >= bestLength) {
                best = &e.fault;
                bestLength = prefix.size();
            }
        }
    }
    return best;
}

} // namespace devserver
