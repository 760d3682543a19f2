#pragma once
// The audio descriptions in data/audio/<Name>.json: every file says which kind of asset it
// describes ("kind": "clip" or "mixer"), so a clip name that points at a mixer fails clearly.

#include "engine/core/Serialization.h"
#include "engine/data/DataReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads <audioDir>/<name>.json and checks that its "kind" is `kind`; `file` receives the path for
// messages. Null when there is no such file; throws LoadError when the name is not a plain name
// (so data never names a file outside the folder), the file is not valid JSON or it describes
// another kind of asset.
std::optional<Json> readAudioDocument(const std::filesystem::path& audioDir, const std::string& name,
                                      std::string_view kind, std::string& file);

// For descriptions parsed without readAudioDocument: a "kind" key, when present, must be `kind`.
void checkAudioKind(const DataReader& top, std::string_view kind);

} // namespace engine
