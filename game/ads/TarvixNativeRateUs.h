#pragma once
// Opens this application's own store page.
#include <string>

namespace game {

struct TarvixNativeRateUs {
    // The store address + "details?id=" + the application's package identifier.
    static std::string rateUsUrl();
    // False when the address was refused or could not be opened.
    static bool openNativeRateUs();
};

} // namespace game
