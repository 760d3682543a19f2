#pragma once
// A test button that shows a fixed message through the native alert.
#include "engine/core/Component.h"

#include <string>

namespace game {

class TarvixNativePopup_Example : public engine::Component {
public:
    inline static const std::string Message = "This is a native alert test.";

    template <class D>
    static void describe(D& d) {
        d.method("showPopup", &TarvixNativePopup_Example::showPopup);
    }

    void showPopup();
};

} // namespace game
