#pragma once
// The platform's alert box with one message and an OK button. The game never waits for it and gets
// no answer back.
#include <string_view>

namespace game {

struct TarvixNativeAlert {
    static void showAlertBox(std::string_view msg);
};

} // namespace game
