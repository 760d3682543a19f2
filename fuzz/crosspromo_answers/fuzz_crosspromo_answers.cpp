// Arbitrary bytes as the group and enable answers, split at the first NUL byte: only a group answer
// containing "Group" with an enable answer of exactly "1" may go on.
#include "fuzz/FuzzSupport.h"

#include "game/crosspromo/CrossPromotionServerController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view group = input.substr(0, split);
    const std::string_view enable =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    using C = game::CrossPromotionServerController;
    const C::AnswerVerdict verdict = C::judgeAnswers(group, enable);
    const bool hasGroup = group.find("Group") != std::string_view::npos;
    const C::AnswerVerdict expected =
        !hasGroup ? C::AnswerVerdict::PackageMismatch
                  : (enable == "1" ? C::AnswerVerdict::Go : C::AnswerVerdict::Disabled);
    if (verdict != expected) {
        std::abort();
    }
    return 0;
}
