// The information screen's settings: the maker's promotion service its social
// link goes to, the link's codes, and the tap sequence that unlocks the debug
// screens. No internet host is built in: the default host is a reserved
// ".invalid" name. Renderer thread; tests set their own and reset them.
#pragma once

#include <string>

struct InfoMenuSettings
{
    std::string scheme = "http";
    std::string promotionHost = "promotion.invalid"; // "name" or "name:port"
    std::string fromCode;                            // the link's "from", "op" and "game" values
    std::string operatorCode;
    std::string gameCode;
    // Eight taps: 1 "btnCheat1", 2 "btnCheat2", separated by commas.
    std::string unlockSequence = "2,1,2,1,1,2,1,2";
};

const InfoMenuSettings& GetInfoMenuSettings();
void SetInfoMenuSettings(const InfoMenuSettings& settings);
// Back to the defaults above.
void ResetInfoMenuSettings();
