/*
 * Writes log lines to the engine log behind one switch, which is held by the ads manager. The
 * DebugLog and DebugLogError overloads reduce their source to a type name and hand it to write,
 * which tests the switch, builds the line and picks the level. These calls are static and work
 * without a registered instance of the component.
 */
#include "game/ads/TarvixLogsManager.h"

#include "game/ads/RezidaDuvManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"

namespace game {
namespace {

void write(bool error, std::string_view typeName, std::string_view text) {
    // Tested before the line is built, so a switched-off log costs no formatting. Errors are
    // dropped too, not just information.
    if (!TarvixLogsManager::enabled()) {
        return;
    }
    std::string line = TarvixLogsManager::format(typeName, text);
    engine::Log::write(error ? engine::LogLevel::Error : engine::LogLevel::Info, std::move(line));
}

} // namespace

TarvixLogsManager* TarvixLogsManager::instance() {
    // The search runs only while nothing is registered and an engine exists; a found object is
    // registered and kept across scene loads.
    if (!_instance && engine::Engine::currentOrNull()) {
        if (TarvixLogsManager* found = engine::findObjectOfType<TarvixLogsManager>()) {
            _instance = found;
            engine::dontDestroyOnLoad(*found);
        }
    }
    return _instance.get();
}

void TarvixLogsManager::awake() {
    // The first instance to wake stays registered; later ones leave it alone.
    if (!_instance) {
        _instance = this;
    }
}

bool TarvixLogsManager::enabled() {
    // Without a registered ads manager logging counts as off, so lines sent before it registers
    // are lost.
    const RezidaDuvManager* manager = RezidaDuvManager::registered();
    return manager != nullptr && manager->_TarvixLogs;
}

// Type name "Shop" and text "opened" give "TarvixLogsManager: Shop: opened".
std::string TarvixLogsManager::format(std::string_view typeName, std::string_view text) {
    std::string line = "TarvixLogsManager: ";
    line += typeName;
    line += ": ";
    line += text;
    return line;
}

void TarvixLogsManager::DebugLog(const engine::Component& thisClass, std::string_view logstring) {
    write(false, thisClass.type().name(), logstring);
}
// The object itself is not used: lines from game objects all carry the same type name, so the text
// must say which one is meant.
void TarvixLogsManager::DebugLog(const engine::GameObject&, std::string_view logstring) {
    write(false, engine::TypeRegistry::GameObjectType, logstring);
}
void TarvixLogsManager::DebugLog(std::string_view thisClassName, std::string_view logstring) {
    write(false, thisClassName, logstring);
}
void TarvixLogsManager::DebugLogError(const engine::Component& thisClass, std::string_view logsstring) {
    write(true, thisClass.type().name(), logsstring);
}
void TarvixLogsManager::DebugLogError(const engine::GameObject&, std::string_view logsstring) {
    write(true, engine::TypeRegistry::GameObjectType, logsstring);
}
void TarvixLogsManager::DebugLogError(std::string_view thisClassName, std::string_view logsstring) {
    write(true, thisClassName, logsstring);
}

} // namespace game
