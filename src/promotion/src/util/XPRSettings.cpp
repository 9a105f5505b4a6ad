/*
 * Holds the module's single settings object; references handed out earlier see later changes.
 */
#include "promotion/src/util/XPRSettings.h"

namespace xpr
{
namespace
{
XPRSettings s_settings;
} // namespace

const XPRSettings& GetXPRSettings()
{
    return s_settings;
}

void SetXPRSettings(const XPRSettings& settings)
{
    s_settings = settings;
}

void ResetXPRSettings()
{
    s_settings = XPRSettings();
}

} // namespace xpr
