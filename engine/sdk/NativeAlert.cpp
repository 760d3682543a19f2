#include "engine/sdk/NativeAlert.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine {

void NativeAlert::show(std::string_view message) {
    if (SdkRuntime* runtime = SdkRuntime::current()) {
        runtime->showAlert(std::string(message));
    } else {
        // Without the SDK the message still reaches the player's log.
        Log::info("Alert: {}", message);
    }
}

} // namespace engine
