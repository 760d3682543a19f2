/*
 * Loads an audio description and makes sure it is of the kind the caller asked for, so the clip
 * and mixer loaders share the same checks and messages.
 */
#include "engine/audio/AudioDocument.h"

#include "engine/core/FieldCodec.h"

#include <fmt/format.h>

namespace engine {

std::optional<Json> readAudioDocument(const std::filesystem::path& audioDir, const std::string& name,
                                      std::string_view kind, std::string& file) {
    std::optional<Json> read = DataReader::readNamedFile(audioDir, name, kind, file);
    if (!read) {
        return std::nullopt;
    }
    Json document = std::move(*read);
    const DataReader top(document, file);
    // The kind is looked up by key below, so a document that is an array or a number at the top is
    // turned away first.
    if (!document.is_object()) {
        top.fail(fmt::format("expected an object with \"kind\": \"{}\", got {}", kind,
                             detail::jsonKind(document)));
    }
    const std::string actual = top.requiredString("kind");
    if (actual != kind) {
        top.failAt("kind", fmt::format("this file describes a {}, not a {}", actual, kind));
    }
    return document;
}

void checkAudioKind(const DataReader& top, std::string_view kind) {
    // has() comes first so that the empty default is not compared with the kind, which would
    // reject a document without the key.
    if (top.has("kind") && top.string("kind", {}) != kind) {
        top.failAt("kind", fmt::format("expected \"{}\"", kind));
    }
}

} // namespace engine
