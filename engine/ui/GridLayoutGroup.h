#pragma once
// Places the active children of its element in a grid of equal cells, left to right then top to
// bottom, starting at the upper-left corner. While driven, a child's anchors, anchoredPosition and
// sizeDelta are ignored: its rectangle is its cell (its pivot and local scale still apply).

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

template <>
struct EnumNames<GridConstraint> {
    static constexpr std::pair<GridConstraint, std::string_view> values[] = {
        {GridConstraint::Flexible, "Flexible"},
        {GridConstraint::FixedColumnCount, "FixedColumnCount"},
        {GridConstraint::FixedRowCount, "FixedRowCount"}};
};

// Inner margins in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    template <class D>
    static void describe(D& d) {
        d.field("left", &RectOffset::left);
        d.field("right", &RectOffset::right);
        d.field("top", &RectOffset::top);
        d.field("bottom", &RectOffset::bottom);
    }
};

class GridLayoutGroup final : public Component {
public:
    // Canvas units.
    Vector2 cellSize() const { return cellSize_; }
    void setCellSize(const Vector2& s) { cellSize_ = s; }
    Vector2 spacing() const { return spacing_; }
    void setSpacing(const Vector2& s) { spacing_ = s; }
    const RectOffset& padding() const { return padding_; }
    void setPadding(const RectOffset& p) { padding_ = p; }
    // Where the block of cells sits when it is smaller than the element.
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a) { childAlignment_ = a; }
    GridConstraint constraint() const { return constraint_; }
    void setConstraint(GridConstraint c) { constraint_ = c; }
    // Columns or rows for the fixed constraints; at least 1 (smaller values count as 1).
    int constraintCount() const { return constraintCount_ < 1 ? 1 : constraintCount_; }
    void setConstraintCount(int n) { constraintCount_ = n; }

    // Columns used for `children` cells in an element `width` units wide (at least 1).
    int columnsFor(int children, float width) const;

    template <class D>
    static void describe(D& d) {
        d.field("cellSize", &GridLayoutGroup::cellSize_);
        d.field("spacing", &GridLayoutGroup::spacing_);
        d.field("padding", &GridLayoutGroup::padding_);
        d.field("childAlignment", &GridLayoutGroup::childAlignment_);
        d.field("constraint", &GridLayoutGroup::constraint_);
        d.field("constraintCount", &GridLayoutGroup::constraintCount_);
    }

private:
    Vector2 cellSize_{100, 100};
    Vector2 spacing_;
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace engine
