#include "game/core/playerPrefz.h"

#include "engine/platform/Preferences.h"

namespace game {

using engine::Preferences;

std::string playerPrefz::key(const std::string& base, int number) {
    return base + std::to_string(number);
}

int playerPrefz::getOpenLevels() {
    return Preferences::getInt(OpenLevels);
}
void playerPrefz::setOpenLevels(int count) {
    Preferences::setInt(OpenLevels, count);
}

int playerPrefz::getMode() {
    return Preferences::getInt(Mode);
}
void playerPrefz::setMode(int mode) {
    Preferences::setInt(Mode, mode);
}

int playerPrefz::getCurrentLevel() {
    return Preferences::getInt(CurrentLevel);
}
void playerPrefz::setCurrentLevel(int level) {
    Preferences::setInt(CurrentLevel, level);
}
int playerPrefz::getCurrentLevel(int mode) {
    return Preferences::getInt(key(CurrentLevel, mode));
}
void playerPrefz::setCurrentLevel(int mode, int level) {
    Preferences::setInt(key(CurrentLevel, mode), level);
}

bool playerPrefz::gunIsUnlocked(int gun) {
    return Preferences::getInt(key(GUNS, gun)) != 0;
}
void playerPrefz::unlockThisGun(int gun) {
    Preferences::setInt(key(GUNS, gun), Unlocked);
}
void playerPrefz::lockThisGun(int gun) {
    Preferences::setInt(key(GUNS, gun), Locked);
}
int playerPrefz::getCurrentGun() {
    return Preferences::getInt(GUNS);
}
void playerPrefz::setCurrentGun(int gun) {
    Preferences::setInt(GUNS, gun);
}

bool playerPrefz::ITEMIsUnlocked(int item) {
    return Preferences::getInt(key(ITEMS, item)) != 0;
}
void playerPrefz::unlockThisITEM(int item) {
    Preferences::setInt(key(ITEMS, item), Unlocked);
}
void playerPrefz::lockThisITEM(int item) {
    Preferences::setInt(key(ITEMS, item), Locked);
}
int playerPrefz::getCurrentITEM() {
    return Preferences::getInt(ITEMS);
}
void playerPrefz::setCurrentITEM(int item) {
    Preferences::setInt(ITEMS, item);
}

int playerPrefz::getCurrentSword() {
    return Preferences::getInt(currentSword);
}
void playerPrefz::setCurrentSword(int sword) {
    Preferences::setInt(currentSword, sword);
}

int playerPrefz::getCash() {
    return Preferences::getInt(CASH);
}
void playerPrefz::setCash(int cash) {
    Preferences::setInt(CASH, cash);
}
void playerPrefz::addCash(int amount) {
    // Wraps like the 32-bit store value would instead of overflowing in C++.
    const auto sum = static_cast<long long>(getCash()) + amount;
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

bool playerPrefz::deductCashAndUnlock(int amount, const std::string& unlockKey) {
    const int cash = getCash();
    if (amount > cash) {
        return false;
    }
    const auto left = static_cast<int>(static_cast<unsigned int>(static_cast<long long>(cash) - amount));
    Preferences::setInts({{CASH, left}, {unlockKey, Unlocked}});
    return true;
}

int playerPrefz::getSession(int mode) {
    return Preferences::getInt(key(Sessions, mode));
}
void playerPrefz::setSession(int mode, int n) {
    Preferences::setInt(key(Sessions, mode), n);
}
void playerPrefz::addSession(int mode) {
    setSession(mode, getSession(mode) + 1);
}

int playerPrefz::getHIGHSCORE(int mode) {
    return Preferences::getInt(key(high_score, mode));
}
void playerPrefz::setHIGHSCORE(int mode, int value) {
    Preferences::setInt(key(high_score, mode), value);
}
float playerPrefz::getHIGHSCOREf(int mode) {
    return Preferences::getFloat(key("high_scoref", mode));
}
void playerPrefz::setHIGHSCOREf(int mode, float value) {
    Preferences::setFloat(key("high_scoref", mode), value);
}

void playerPrefz::onceInADevice() {
    if (Preferences::hasKey(Once)) {
        return;
    }
    Preferences::setInt(Once, 100);
    setOpenLevels(1);
    setCurrentLevel(1, 1);
    unlockThisGun(0);
    unlockThisITEM(0);
    Preferences::setInt(key(ppVids, 1), 2);
    Preferences::setInt(key(ppVids, 2), 6);
}

} // namespace game
