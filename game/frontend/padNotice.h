#pragma once
// A short notice at the bottom of the screen when a game pad is plugged in or pulled out ("Controller
// connected: NAME", "Controller disconnected"), over every scene. Made once by the program with
// create(); it lives across scene loads and shows each change for `showSeconds` of unscaled time (a paused game still counts).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class padNotice : public engine::Component {
public:
    float showSeconds = 3;

    template <class D>
    static void describe(D& d) {
        d.field("showSeconds", &padNotice::showSeconds);
    }

    // The notice's canvas, panel and text, kept across scene loads.
    static padNotice& create();
    // What it shows now; empty while hidden.
    std::string shown() const;

protected:
    void start() override;
    void update() override;

private:
    void show(const std::string& text);

    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Text> text_;
    std::vector<std::string> pads_;
    bool started_ = false;
    double hideAt_ = 0;
};

} // namespace game
