#pragma once
// The SDK's diagnostic log gate. Every SDK line goes through here and is written only while the
// registered ads manager has diagnostics on (`_TarvixLogs`):
//   "TarvixLogsManager: " + the source's type name + ": " + text
// A component source contributes its registered type name, a scene object the engine's generic
// object type name ("GameObject"), a plain SDK object its class name. Logging never fails the caller.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class TarvixLogsManager : public engine::Component {
public:
    template <class D>
    static void describe(D& d) {
        (void)d;
    }

    // The registered log gate; when none is registered the loaded scenes are searched for one, which
    // is registered and survives scene loads. May be null: the static writers below do not need it.
    static TarvixLogsManager* instance();

    // Whether SDK lines are written now (the registered ads manager's `_TarvixLogs`).
    static bool enabled();

    static void DebugLog(const engine::Component& thisClass, std::string_view logstring);
    static void DebugLog(const engine::GameObject& thisClass, std::string_view logstring);
    static void DebugLog(std::string_view thisClassName, std::string_view logstring);
    static void DebugLogError(const engine::Component& thisClass, std::string_view logsstring);
    static void DebugLogError(const engine::GameObject& thisClass, std::string_view logsstring);
    static void DebugLogError(std::string_view thisClassName, std::string_view logsstring);

    // The line as written, for callers and tests.
    static std::string format(std::string_view typeName, std::string_view text);

protected:
    void awake() override;

private:
    inline static engine::Ref<TarvixLogsManager> _instance;
};

} // namespace game
