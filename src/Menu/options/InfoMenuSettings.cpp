#include "Menu/options/InfoMenuSettings.h"

namespace
{
InfoMenuSettings s_settings;
} // namespace

const InfoMenuSettings& GetInfoMenuSettings()
{
    return s_settings;
}

void SetInfoMenuSettings(const InfoMenuSettings& settings)
{
    s_settings = settings;
}

void ResetInfoMenuSettings()
{
    s_settings = InfoMenuSettings();
}
