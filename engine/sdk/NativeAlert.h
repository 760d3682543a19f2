#pragma once
// The platform's alert box. On the desktop: an in-game modal box with the message and an OK button,
// drawn over everything (engine UI in the SDK's persistent canvas); headless the message is logged.
// The caller never waits: show() returns at once and nothing is reported back.

#include <string_view>

namespace engine {

class NativeAlert {
public:
    static void show(std::string_view message);
};

} // namespace engine
