#pragma once
// The only typed access to the player's persistent progress. Every value is a 32-bit integer except
// the float high score; a missing key reads as 0. Composite keys are the base text followed directly by
// the decimal number ("CURRENTLEVEL" + 1 is CURRENTLEVEL1). Unlock flags store 10 (unlocked) or 0;
// any non-zero value counts as unlocked. Every setter writes through to the store at once.

#include <string>

namespace game {

class playerPrefz {
public:
    inline static const std::string OpenLevels = "OPENLEVELS";
    inline static const std::string CurrentLevel = "CURRENTLEVEL";
    inline static const std::string Mode = "MODE";
    inline static const std::string Once = "initOnce";
    inline static const std::string GUNS = "GUNS";
    inline static const std::string CASH = "CASH";
    inline static const std::string ITEMS = "ITEMS";
    inline static const std::string currentSword = "currentSword";
    inline static const std::string Sessions = "sessions";
    inline static const std::string high_score = "high_score";
    inline static const std::string ppVids = "ppVids";

    static constexpr int Unlocked = 10;
    static constexpr int Locked = 0;

    // Open levels are one count for every slot: levels 1..n are playable.
    static int getOpenLevels();
    static void setOpenLevels(int count);

    // The stored mode; the running game uses statics_::MODE instead.
    static int getMode();
    static void setMode(int mode);

    // The slot-less current level (not used by the game).
    static int getCurrentLevel();
    static void setCurrentLevel(int level);
    // The level to play in a progress slot, 1-based; 0 = not set yet.
    static int getCurrentLevel(int mode);
    static void setCurrentLevel(int mode, int level);

    static bool gunIsUnlocked(int gun);
    static void unlockThisGun(int gun);
    static void lockThisGun(int gun);
    static int getCurrentGun();
    static void setCurrentGun(int gun);

    static bool ITEMIsUnlocked(int item);
    static void unlockThisITEM(int item);
    static void lockThisITEM(int item);
    static int getCurrentITEM();
    static void setCurrentITEM(int item);

    static int getCurrentSword();
    static void setCurrentSword(int sword);

    // The coin total. setCash and addCash do not clamp; deductCash never takes more than there is.
    static int getCash();
    static void setCash(int cash);
    static void addCash(int amount);
    // Stores getCash() - amount and returns true when amount <= getCash(); otherwise stores nothing.
    static bool deductCash(int amount);
    // A purchase: deductCash(amount) and key = Unlocked (under the mode's prefix, where the getters
    // read it) as one store transaction, so a crash between them can neither take the coins without
    // the unlock nor give the unlock for nothing. False (and nothing written) when the balance does
    // not cover the amount.
    static bool deductCashAndUnlock(int amount, const std::string& unlockKey);

    // Passed levels per mode.
    static int getSession(int mode);
    static void setSession(int mode, int n);
    static void addSession(int mode);

    static int getHIGHSCORE(int mode);
    static void setHIGHSCORE(int mode, int value);
    static float getHIGHSCOREf(int mode);
    static void setHIGHSCOREf(int mode, float value);

    // First-run seeding; does nothing once "initOnce" exists (until the store is cleared).
    static void onceInADevice();

    // Base text followed directly by the decimal number.
    static std::string key(const std::string& base, int number);

    // Each game mode keeps its own progress under a prefix of the stored keys, chosen before the
    // mode's scenes load (gameModes::select). The police-dog mode's prefix is empty, so its keys are
    // stored exactly as named above; the coin total (CASH) is shared by every mode.
    static void setNamespace(std::string prefix);
    static const std::string& currentNamespace();
    // The stored form of key `k` under the current namespace.
    static std::string stored(const std::string& k);

private:
    inline static std::string namespace_;
};

} // namespace game
