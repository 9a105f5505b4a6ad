/*
 * Builds a table cell completely or not at all: MakeAll fills one widget array after another, and
 * the first failure ends the chain.
 */
#include "promotion/src/widgets/UITableView.h"

#include "promotion/src/util/XPRMemory.h"

namespace xpr
{
namespace
{
template <typename T, size_t N> bool MakeAll(std::array<std::unique_ptr<T>, N>& widgets)
{
    for (std::unique_ptr<T>& widget : widgets)
    {
        widget.reset(new (NEW_XPR) T());
        if (!widget)
            return false;
    }
    return true;
}
} // namespace

UITableView* UITableView::Create()
{
    std::unique_ptr<UITableView> cell(new (NEW_XPR) UITableView());
    if (!cell || !MakeAll(cell->m_labels) || !MakeAll(cell->m_views) || !MakeAll(cell->m_stars))
        return nullptr;
    // Ownership passes to the caller, who has to delete the cell.
    return cell.release();
}

} // namespace xpr
