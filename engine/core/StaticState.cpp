/*
 * Keeps one process-wide list of named reset callbacks and runs them in the order their names were
 * first added.
 */
#include "engine/core/StaticState.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

struct Entry {
    std::string name;
    StaticState::Reset reset;
};

std::vector<Entry>& entries() {
    // Built on first use, so registrations made during static initialisation find it ready
    // whichever source file comes first.
    static std::vector<Entry> list;
    return list;
}

} // namespace

void StaticState::add(std::string name, Reset reset) {
    for (Entry& e : entries()) {
        if (e.name == name) {
            e.reset = std::move(reset);
            return;
        }
    }
    entries().push_back({std::move(name), std::move(reset)});
}

void StaticState::resetAll() {
    for (const Entry& e : entries()) {
        // A reset must not register a new name, as growing the list would invalidate this loop.
        e.reset();
    }
}

int StaticState::count() {
    return static_cast<int>(entries().size());
}

} // namespace engine
