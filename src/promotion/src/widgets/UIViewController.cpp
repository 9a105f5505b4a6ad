/*
 * Stores a tab caption as an owned copy, made before the old one is freed.
 */
#include "promotion/src/widgets/UIViewController.h"

namespace xpr
{

void UIViewController::setTabTitle(const ACHAR* title)
{
    if (!title)
    {
        m_tabTitle.reset();
        return;
    }
    if (ACHAR* copy = CopyText(title))
        m_tabTitle.reset(copy);
}

} // namespace xpr
