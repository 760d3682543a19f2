/*
 * Reads and writes the player's progress in the engine's preference store, keeping only a key
 * prefix as changing state in memory. An accessor builds its key in up to two steps: key() appends
 * the mode, gun or item number where there is one, then stored() puts the current prefix in front.
 * That prefix is shared, so setNamespace must run before the reads and writes meant for a mode.
 */
#include "game/core/playerPrefz.h"

#include "engine/core/StaticState.h"
#include "engine/platform/Preferences.h"

#include <utility>

namespace game {

using engine::Preferences;

namespace {

const engine::StaticState::Registration registration{"playerPrefz", [] { playerPrefz::setNamespace({}); }};

} // namespace

std::string playerPrefz::key(const std::string& base, int number) {
    return base + std::to_string(number);
}

// Affects later calls only: values saved under the earlier prefix stay in place and are read again
// once that prefix returns.
void playerPrefz::setNamespace(std::string prefix) {
    namespace_ = std::move(prefix);
}

const std::string& playerPrefz::currentNamespace() {
    return namespace_;
}

// With prefix "A_", GUNS2 is stored as A_GUNS2 while CASH stays CASH. The test is for the exact
// text CASH, so a longer key that starts with it still gets the prefix.
std::string playerPrefz::stored(const std::string& k) {
    // The coin total is one purse for every mode.
    if (namespace_.empty() || k == CASH) {
        return k;
    }
    return namespace_ + k;
}

int playerPrefz::getOpenLevels() {
    return Preferences::getInt(stored(OpenLevels));
}
void playerPrefz::setOpenLevels(int count) {
    Preferences::setInt(stored(OpenLevels), count);
}

int playerPrefz::getMode() {
    return Preferences::getInt(stored(Mode));
}
void playerPrefz::setMode(int mode) {
    Preferences::setInt(stored(Mode), mode);
}

int playerPrefz::getCurrentLevel() {
    return Preferences::getInt(stored(CurrentLevel));
}
void playerPrefz::setCurrentLevel(int level) {
    Preferences::setInt(stored(CurrentLevel), level);
}
int playerPrefz::getCurrentLevel(int mode) {
    return Preferences::getInt(stored(key(CurrentLevel, mode)));
}
void playerPrefz::setCurrentLevel(int mode, int level) {
    Preferences::setInt(stored(key(CurrentLevel, mode)), level);
}

bool playerPrefz::gunIsUnlocked(int gun) {
    return Preferences::getInt(stored(key(GUNS, gun))) != 0;
}
void playerPrefz::unlockThisGun(int gun) {
    Preferences::setInt(stored(key(GUNS, gun)), Unlocked);
}
void playerPrefz::lockThisGun(int gun) {
    Preferences::setInt(stored(key(GUNS, gun)), Locked);
}
// The bare GUNS entry holds the selection, while GUNS0, GUNS1 and so on hold the unlock flags, so
// neither overwrites the other. ITEMS is laid out the same way.
int playerPrefz::getCurrentGun() {
    return Preferences::getInt(stored(GUNS));
}
void playerPrefz::setCurrentGun(int gun) {
    Preferences::setInt(stored(GUNS), gun);
}

bool playerPrefz::ITEMIsUnlocked(int item) {
    return Preferences::getInt(stored(key(ITEMS, item))) != 0;
}
void playerPrefz::unlockThisITEM(int item) {
    Preferences::setInt(stored(key(ITEMS, item)), Unlocked);
}
void playerPrefz::lockThisITEM(int item) {
    Preferences::setInt(stored(key(ITEMS, item)), Locked);
}
int playerPrefz::getCurrentITEM() {
    return Preferences::getInt(stored(ITEMS));
}
void playerPrefz::setCurrentITEM(int item) {
    Preferences::setInt(stored(ITEMS), item);
}

int playerPrefz::getCurrentSword() {
    return Preferences::getInt(stored(currentSword));
}
void playerPrefz::setCurrentSword(int sword) {
    Preferences::setInt(stored(currentSword), sword);
}

int playerPrefz::getCash() {
    return Preferences::getInt(stored(CASH));
}
void playerPrefz::setCash(int cash) {
    Preferences::setInt(stored(CASH), cash);
}
void playerPrefz::addCash(int amount) {
    // Wraps like the 32-bit store value would instead of overflowing in C++.
    const auto sum = static_cast<long long>(getCash()) + amount;
    // At 2147483647 coins, adding 1 gives 2147483648 in 64 bits, which the casts turn into
    // -2147483648.
    setCash(static_cast<int>(static_cast<unsigned int>(sum)));
}
bool playerPrefz::deductCash(int amount) {
    const int cash = getCash();
    if (amount > cash) {
        return false;
    }
    setCash(static_cast<int>(static_cast<unsigned int>(static_cast<long long>(cash) - amount)));
    return true;
}

// Pass unlockKey with its number but without the prefix, as key(GUNS, 2) builds it, since stored()
// is applied here.
bool playerPrefz::deductCashAndUnlock(int amount, const std::string& unlockKey) {
    const int cash = getCash();
    if (amount > cash) {
        return false;
    }
    const auto left = static_cast<int>(static_cast<unsigned int>(static_cast<long long>(cash) - amount));
    // The unlock goes where the getters read it: under the mode's prefix (the purse has none).
    Preferences::setInts({{stored(CASH), left}, {stored(unlockKey), Unlocked}});
    return true;
}

int playerPrefz::getSession(int mode) {
    return Preferences::getInt(stored(key(Sessions, mode)));
}
void playerPrefz::setSession(int mode, int n) {
    Preferences::setInt(stored(key(Sessions, mode)), n);
}
void playerPrefz::addSession(int mode) {
    setSession(mode, getSession(mode) + 1);
}

int playerPrefz::getHIGHSCORE(int mode) {
    return Preferences::getInt(stored(key(high_score, mode)));
}
void playerPrefz::setHIGHSCORE(int mode, int value) {
    Preferences::setInt(stored(key(high_score, mode)), value);
}
// The float score has its own base text, so mode 1 uses high_scoref1 beside the integer
// high_score1 and the two types never share an entry.
float playerPrefz::getHIGHSCOREf(int mode) {
    return Preferences::getFloat(stored(key("high_scoref", mode)));
}
void playerPrefz::setHIGHSCOREf(int mode, float value) {
    Preferences::setFloat(stored(key("high_scoref", mode)), value);
}

// The marker is stored under the current prefix, so each prefix is seeded separately. Only its
// presence is tested, not the value 100. An unset selection reads as 0, which matches the gun and
// item unlocked here.
void playerPrefz::onceInADevice() {
    if (Preferences::hasKey(stored(Once))) {
        return;
    }
    Preferences::setInt(stored(Once), 100);
    setOpenLevels(1);
    setCurrentLevel(1, 1);
    unlockThisGun(0);
    unlockThisITEM(0);
    Preferences::setInt(stored(key(ppVids, 1)), 2);
    Preferences::setInt(stored(key(ppVids, 2)), 6);
}

} // namespace game
