// The promotion module's settings: where its downloader would connect and
// whether it may. The defaults send nothing anywhere: both hosts are reserved
// ".invalid" names and the downloader is off. Module-wide; set them before
// the controller starts (renderer thread); tests set their own.
#pragma once

#include <string>

namespace xpr
{

struct XPRSettings
{
    std::string promotionHost = "promotion.xpr.invalid"; // configuration and links
    std::string packageHost = "packages.xpr.invalid";    // game records and demo files
    int port = 80;                                       // of both hosts
    std::string scheme = "http";                         // of every link and request target
    bool downloaderEnabled = false;                      // off: no download is started
    int downloadDeadlineMs = 16000; // a download (and the wait for a configuration) gives up after it
};

const XPRSettings& GetXPRSettings();
void SetXPRSettings(const XPRSettings& settings);
// Back to the defaults above.
void ResetXPRSettings();

} // namespace xpr
