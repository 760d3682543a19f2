// Helper for the purchase crash test: a process that buys item after item in a shop, as a player
// tapping buy, until it is killed or has bought them all.
//
//   purchase_buyer DATA_DIR COUNT PRICE [separate]
//
// Buys items 1..COUNT at PRICE each through the shop's purchase; after each purchase returns it prints
// the item number and a newline on standard output, unbuffered. "separate" takes the coins and sets the
// unlock as two writes instead (to show what the test catches). Exit status: 0 when done, 2 for bad
// arguments.

#include "game/GameTypes.h"
#include "game/core/playerPrefz.h"
#include "game/economy/shop_script.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool parse(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    int count = 0;
    int price = 0;
    if ((argc != 4 && argc != 5) || !parse(argv[2], count) || !parse(argv[3], price)) {
        std::fprintf(stderr, "usage: purchase_buyer DATA_DIR COUNT PRICE [separate]\n");
        return 2;
    }
    const bool separate = argc == 5 && std::string_view(argv[4]) == "separate";
    engine::Log::muteStderr(true);
    engine::EngineConfig config;
    config.userDataDir = argv[1];
    engine::Engine engine(config);
    game::registerGameTypes(engine.types());
    engine::PreferenceStore::install(engine);

    engine::GameObject& go = engine::GameObject::create("Shop");
    auto& shop = go.addComponent<game::shop_script>();
    shop.pricesWeapons.assign(static_cast<std::size_t>(count) + 1, price);
    for (int item = 1; item <= count; ++item) {
        if (separate) {
            if (game::playerPrefz::deductCash(price)) {
                game::playerPrefz::unlockThisGun(item);
            }
        } else {
            shop.currentItem = item;
            shop.buyButtonYes();
        }
        const std::string line = std::to_string(item) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
    return 0;
}
