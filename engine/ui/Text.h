#pragma once
// A text drawn in its element's rectangle. Measuring and glyphs are the renderer's job; this holds what
// it needs: the content, font name and size, alignment and what happens to text that does not fit.

#include "engine/core/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace engine {

enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };

template <>
struct EnumNames<HorizontalWrap> {
    static constexpr std::pair<HorizontalWrap, std::string_view> values[] = {
        {HorizontalWrap::Wrap, "Wrap"}, {HorizontalWrap::Overflow, "Overflow"}};
};
template <>
struct EnumNames<VerticalWrap> {
    static constexpr std::pair<VerticalWrap, std::string_view> values[] = {
        {VerticalWrap::Truncate, "Truncate"}, {VerticalWrap::Overflow, "Overflow"}};
};

class Text final : public Graphic {
public:
    static constexpr int MaxFontSize = 1000;

    const std::string& text() const { return text_; }
    // Replaces the content; null reads as the empty string.
    void setText(std::string text) { text_ = std::move(text); }
    void setText(const char* text) { text_ = text ? text : ""; }

    const std::string& font() const { return font_; }
    void setFont(std::string name) { font_ = std::move(name); }
    // Canvas units; 0..MaxFontSize, values outside are clamped.
    int fontSize() const;
    void setFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    HorizontalWrap horizontalOverflow() const { return horizontalOverflow_; }
    void setHorizontalOverflow(HorizontalWrap w) { horizontalOverflow_ = w; }
    VerticalWrap verticalOverflow() const { return verticalOverflow_; }
    void setVerticalOverflow(VerticalWrap w) { verticalOverflow_ = w; }
    // Best fit: a text that does not fit its rectangle whole (every line shown, no word cut) is drawn
    // at the largest size from fontSize down to bestFitMinSize at which it does.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) { bestFit_ = on; }
    // Canvas units, 1..fontSize.
    int bestFitMinSize() const { return bestFitMinSize_ < 1 ? 1 : bestFitMinSize_; }
    void setBestFitMinSize(int size) { bestFitMinSize_ = size; }

    template <class D>
    static void describe(D& d) {
        Graphic::describe(d);
        d.field("text", &Text::text_);
        d.field("font", &Text::font_);
        d.field("fontSize", &Text::fontSize_);
        d.field("alignment", &Text::alignment_);
        d.field("horizontalOverflow", &Text::horizontalOverflow_);
        d.field("verticalOverflow", &Text::verticalOverflow_);
        d.field("bestFit", &Text::bestFit_);
        d.field("bestFitMinSize", &Text::bestFitMinSize_);
        d.method("setText", static_cast<void (Text::*)(std::string)>(&Text::setText));
    }

private:
    std::string text_;
    std::string font_ = "DejaVuSans";
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow_ = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow_ = VerticalWrap::Truncate;
    bool bestFit_ = false;
    int bestFitMinSize_ = 10;
};

} // namespace engine
