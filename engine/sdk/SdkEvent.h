#pragma once
// A multicast event of the stand-in SDKs, shaped like the phone SDKs' events: handlers are added and
// removed while the game runs, and raising calls each handler once in the order it was added.
// Handlers may add or remove handlers while the event is being raised; those changes apply from the
// next raise. Events are raised only from the engine frame, on the main thread.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // `key` identifies the handler for removeOne (a delegate's identity: usually the subscriber).
    Token add(Handler handler, const void* key = nullptr) {
        const Token token = ++nextToken_;
        entries_.push_back({token, key, std::move(handler)});
        return token;
    }
    bool remove(Token token) {
        return eraseFirst([token](const Entry& e) { return e.token == token; });
    }
    // Removes the earliest subscription made with `key`; false when there is none.
    bool removeOne(const void* key) {
        return eraseFirst([key](const Entry& e) { return e.key == key; });
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    std::size_t count(const void* key) const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; }));
    }

    void raise(Args... args) const {
        // A handler removed during this raise is not called any more.
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            const bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                                [&e](const Entry& x) { return x.token == e.token; });
            if (stillThere && e.handler) {
                e.handler(args...);
            }
        }
    }

private:
    struct Entry {
        Token token;
        const void* key;
        Handler handler;
    };
    template <class Pred>
    bool eraseFirst(Pred pred) {
        const auto it = std::find_if(entries_.begin(), entries_.end(), pred);
        if (it == entries_.end()) {
            return false;
        }
        entries_.erase(it);
        return true;
    }

    std::vector<Entry> entries_;
    Token nextToken_ = 0;
};

} // namespace engine
