#pragma once
// Faults the devserver injects, per request path. A path pattern is exact ("/MoreApps.json") or a
// prefix ending in "*" ("/CrossPromotion/Icons/*"); an exact match wins, then the longest prefix.
//
// As JSON (--faults FILE):
//   { "faults": { "/AdsMediation/*": { "status": 500, "delaySeconds": 2, "body": "garbage" } } }
// On the command line (--fault PATTERN=LIST), LIST is a comma list:
//   status:404  delay:1.5  garbage  truncated  oversize[:BYTES]  drop  empty  hugepixels  wrongformat

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

struct Fault {
    enum class Body {
        Normal,    // the file as it is
        Garbage,   // bytes that are no JSON and no picture
        Truncated, // the first half of the file, as a complete answer
        Oversize,  // oversizeBytes bytes
        Drop,      // headers promise a body, then the connection closes
        Empty,     // a 200 with no body
        // Pictures (the file's own format by its extension):
        HugePixels,  // a header that claims 4000 x 4000 pixels, then junk
        WrongFormat, // the file behind a header of the other format (PNG <-> JPEG)
    };
    // Answer with this status instead (the body is a short text unless `body` says otherwise).
    std::optional<int> status;
    // Wait this long before answering, in seconds.
    double delaySeconds = 0;
    Body body = Body::Normal;
    std::size_t oversizeBytes = 2u << 20;
};

std::string describe(const Fault& fault);

class FaultPlan {
public:
    // Both throw std::invalid_argument with a text naming what is wrong and where.
    static FaultPlan fromJson(const nlohmann::json& document, const std::string& where);
    static Fault parseFault(std::string_view text);
    // "PATTERN=LIST".
    void addFlag(std::string_view flag);

    void set(std::string pattern, Fault fault);
    const Fault* match(std::string_view path) const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::string pattern;
        Fault fault;
    };
    std::vector<Entry> entries_;
};

} // namespace devserver
