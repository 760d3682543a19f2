#pragma once
// Scratch folders and whole-file reads and writes for tests.

#include <filesystem>
#include <string>

namespace k9test {

// An empty folder under the system's temporary folder, unique to this process and `name`.
std::filesystem::path scratchDir(const std::string& name);
// Writes `text` as the whole file, creating its folder.
void writeFile(const std::filesystem::path& file, const std::string& text);
// The whole file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& file);

} // namespace k9test
