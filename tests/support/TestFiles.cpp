/*
 * Moves whole files to and from strings in binary mode, so bytes are unchanged, inside per-process
 * scratch folders.
 */
#include "tests/support/TestFiles.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace k9test {

namespace fs = std::filesystem;

fs::path scratchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("k9test-" + name + "-" + std::to_string(::getpid()));
    // Process ids get reused, so leftovers may exist; calling again with the same name also wipes
    // the earlier files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeFile(const fs::path& file, const std::string& text) {
    // A bare file name such as "a.txt" has no folder to create.
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path());
    }
    std::ofstream(file, std::ios::binary) << text;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace k9test
