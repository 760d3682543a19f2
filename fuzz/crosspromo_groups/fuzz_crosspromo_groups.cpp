// Arbitrary bytes as the cross-promotion groups document: the first line names the group, the rest is
// the document. The group's array is read as the controller reads it; every element it would
// request must be a plain package name, so no document can steer a request outside its folder.
#include "fuzz/FuzzSupport.h"

#include "game/crosspromo/CrossPromotionServerController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string_view group = input.substr(0, newline);
    const std::string_view document =
        newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
    using C = game::CrossPromotionServerController;
    for (const std::string& element : C::groupPackages(document, group)) {
        if (!C::isUsablePackage(element)) {
            continue;
        }
        if (element.empty() || element.find_first_of("/\\?#%&: \r\n") != std::string::npos ||
            element.find("..") == 0) {
            std::abort();
        }
    }
    return 0;
}
