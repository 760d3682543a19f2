// Helper for the preference store tests: a process that writes numbered keys, like the game writing
// progress, until it is killed or has written `count` of them.
//
//   prefs_writer FILE FIRST COUNT
//
// Writes setInt("k<n>", n) for n = FIRST, FIRST+1, ...; after each setter returns it prints n and a
// newline on standard output, unbuffered, so the parent knows which writes must have survived.
// COUNT 0 means forever. Exit status: 0 when done, 2 for bad arguments, 3 when the store cannot open its
// file.

#include "engine/platform/PreferenceStore.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool parse(std::string_view text, long long& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    long long first = 0;
    long long count = 0;
    if (argc != 4 || !parse(argv[2], first) || !parse(argv[3], count)) {
        std::fprintf(stderr, "usage: prefs_writer FILE FIRST COUNT\n");
        return 2;
    }
    engine::PreferenceStore store(argv[1]);
    if (!store.isOpen()) {
        return 3;
    }
    for (long long n = first; count == 0 || n < first + count; ++n) {
        std::string key = "k";
        key += std::to_string(n);
        store.setInt(key, static_cast<std::int32_t>(n));
        const std::string line = std::to_string(n) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
    return 0;
}
