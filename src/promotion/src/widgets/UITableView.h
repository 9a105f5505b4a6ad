// One row (cell) of the catalogue's tables: three labels, three image views
// and the five image views of a rating's stars, all owned by the cell and
// destroyed with it. Its four operations do nothing: the catalogue places,
// paints and scrolls the widgets itself.
#pragma once

#include "promotion/src/widgets/UIImageView.h"
#include "promotion/src/widgets/UILabel.h"

#include <array>
#include <memory>

namespace xpr
{

class UITableView : public UIViewController
{
public:
    static constexpr int kLabels = 3;
    static constexpr int kViews = 3;
    static constexpr int kStars = 5;

    // A cell with all its widgets made (each as its constructor leaves it);
    // null when one cannot be allocated (nothing is left behind).
    static UITableView* Create();
    UITableView() = default;

    std::array<std::unique_ptr<UILabel>, kLabels> m_labels;   // owned
    std::array<std::unique_ptr<UIImageView>, kViews> m_views; // owned
    std::array<std::unique_ptr<UIImageView>, kStars> m_stars; // owned, the rating's stars 1 .. 5
};

} // namespace xpr
