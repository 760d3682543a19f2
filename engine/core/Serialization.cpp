/*
 * Measures JSON nesting, names the place of a load error and writes references to objects. While
 * data is read, ReadContext's public fields describe the current position; defer() saves that
 * description with each reference, so an error raised later, during resolving, can still name
 * where the reference was read.
 */
#include "engine/core/Serialization.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

std::size_t jsonNestingPastLimit(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With limit 2, "[[[" returns 2, the offset of the third bracket.
            if (++depth > limit) {
                return i;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string ReadContext::location() const {
    if (resolving_) {
        return *resolving_;
    }
    std::string out = file.empty() ? "<data>" : file;
    if (!objectPath.empty()) {
        out += ": object \"" + objectPath + "\"";
    }
    if (!component.empty()) {
        out += ", component \"" + component + "\"";
    }
    if (!fields.empty()) {
        std::string f;
        for (const std::string& part : fields) {
            // Only a leading dot at the very front is dropped: ".f", "[2]", ".g" becomes f[2].g. A
            // part must not be empty, since front() needs a first character.
            f += (part.front() == '.' && f.empty()) ? part.substr(1) : part;
        }
        out += ", field \"" + f + "\"";
    }
    return out;
}

void ReadContext::fail(const std::string& problem) const {
    throw LoadError(location() + ": " + problem);
}

void ReadContext::defer(ReferenceTarget target, Resolve resolve) {
    pending_.push_back({location(), std::move(target), std::move(resolve)});
}

Json WriteContext::referenceTo(const GameObject* target) const {
    if (!target) {
        return nullptr;
    }
    if (target->scene().kind() == Scene::Kind::Templates) {
        // A part of a prefab: the prefab by its root's name, and the path below it if any.
        const GameObject* root = &target->transform().root().gameObject();
        Json ref = {{"prefab", root->name()}};
        // The prefab's root is written without a path, as its name is enough.
        if (root != target) {
            ref["path"] = target->path();
        }
        return ref;
    }
    return target->path();
}

} // namespace engine
