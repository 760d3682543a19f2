/*
 * Loads a named text file into a shared, immutable asset. TextAsset::load has isPlainName refuse
 * names that could carry a path, then tries two extensions in turn and wraps the first file found.
 */
#include "engine/data/TextAsset.h"

#include "engine/core/Serialization.h"

#include <fstream>
#include <sstream>

namespace engine {

bool isPlainName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == ' ' || c == '_' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const TextAsset> TextAsset::load(const std::filesystem::path& resourceDir,
                                                 const std::string& name) {
    if (!isPlainName(name)) {
        throw LoadError("\"" + name + "\" is not a valid text resource name");
    }
    for (const char* extension : {".json", ".txt"}) {
        const std::filesystem::path path = resourceDir / (name + extension);
        std::error_code ec;
        // With the error_code overload, a path that cannot be examined counts as absent. NAME.json
        // wins when both files exist.
        if (!std::filesystem::is_regular_file(path, ec)) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A failed open sets failbit without eofbit, which is caught here. An empty file sets
        // failbit on text instead, so it loads as empty text.
        if (!in.good() && !in.eof()) {
            throw LoadError(path.string() + ": cannot be read");
        }
        return std::make_shared<const TextAsset>(name, text.str());
    }
    return nullptr;
}

} // namespace engine
