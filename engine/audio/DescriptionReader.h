#pragma once
// Strict reading of the audio descriptions in data/audio/<Name>.json (clips and mixers). Every
// problem is a LoadError that names the file and the key path ("tracks[1].envelope.attack"), and a
// key the reader does not know is a problem too, so a typo never goes unnoticed.

#include "engine/core/Serialization.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DescriptionReader {
public:
    // `value` must outlive the reader. `path` is the key path of `value` ("" for the document).
    DescriptionReader(std::string file, const Json& value, std::string path = {});

    // Reads <audioDir>/<name>.json and checks that its "kind" is `kind`. Null when there is no such
    // file; throws LoadError when the name is not a plain name, the file is not valid JSON or it
    // describes another kind of asset.
    static std::optional<Json> readDocument(const std::filesystem::path& audioDir, const std::string& name,
                                            std::string_view kind, std::string& file);

    const Json& value() const { return value_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    bool has(std::string_view key) const;

    // Fails unless the value is an object whose keys are all in `allowed`.
    void expectObject(std::initializer_list<std::string_view> allowed) const;

    // Numbers within [min, max]; `fallback` when the key is absent.
    double number(std::string_view key, double fallback, double min, double max) const;
    double requiredNumber(std::string_view key, double min, double max) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::string string(std::string_view key, std::string fallback) const;
    std::string requiredString(std::string_view key) const;
    // An object-valued key (absent: nullopt).
    std::optional<DescriptionReader> object(std::string_view key) const;
    // The elements of an array-valued key, at most `maxCount` (absent: empty).
    std::vector<DescriptionReader> array(std::string_view key, std::size_t maxCount) const;
    // A reader for the value of `key`, whatever its type (it must exist).
    DescriptionReader at(std::string_view key) const;

    // Throws LoadError "file: key "path": problem" (or "file: problem" at the top).
    [[noreturn]] void fail(const std::string& problem) const;
    [[noreturn]] void failAt(std::string_view key, const std::string& problem) const;

private:
    std::string childPath(std::string_view key) const;
    const Json* find(std::string_view key) const;

    std::string file_;
    const Json& value_;
    std::string path_;
};

} // namespace engine
