#pragma once
// A text resource loaded by name from data/resources/ (NAME.json or NAME.txt), such as the built-in
// configuration documents.

#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TextAsset final : public Asset {
public:
    static constexpr std::string_view kind = "text";

    TextAsset(std::string name, std::string text) : Asset(std::move(name)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

    // Null when no such file exists; throws LoadError when the name is not a plain file name or the
    // file cannot be read.
    static std::shared_ptr<const TextAsset> load(const std::filesystem::path& resourceDir,
                                                 const std::string& name);

private:
    std::string text_;
};

// Asset and file names must be plain names: letters, digits, space, '_', '-' and '.', not starting
// with '.', at most 128 characters. This keeps names from data away from other folders.
bool isPlainName(std::string_view name);

} // namespace engine
