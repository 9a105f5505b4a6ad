// Texts of the demo front end's screens for the demo text packs: each family
// of screens lists the texts its screens show by text id (table << 10 |
// index), the same in every language of the demo.
#pragma once

#include "TextPackWriter.h"

#include <string>
#include <vector>

namespace tools
{

struct DemoText
{
    int id; // table << 10 | index
    std::u16string text;
};

// Puts each text at its table and index, growing the tables as needed (the
// strings between stay empty). Ids outside the pack's tables are skipped.
void AddDemoTexts(std::vector<TextTable>& tables, const std::vector<DemoText>& texts);

// The texts of the main menu, quit, profile, statistics and best-times screens
// (and of the cash texts and units they show).
const std::vector<DemoText>& DemoMainScreenTexts();

// The texts of the option screens (controls, camera, credits).
const std::vector<DemoText>& DemoOptionsScreenTexts();

// The texts of the quick race's screens: the modes' titles, the race length
// and the locked class's note.
const std::vector<DemoText>& DemoQuickRaceScreenTexts();

// The texts of the career screens: the events' classes, categories, types,
// restrictions and units, and the events tutorial.
const std::vector<DemoText>& DemoCareerScreenTexts();
// The texts of the dealer and garage screens: the purchase and sale pop-ups.
const std::vector<DemoText>& DemoGarageScreenTexts();
// The texts of the multiplayer screens: the disconnection pop-up's messages.
const std::vector<DemoText>& DemoMultiplayerScreenTexts();
// The texts of the race's end and the reward screens: the places, the medals,
// the end menu's rewards and next-event labels and the licence's title.
const std::vector<DemoText>& DemoRewardScreenTexts();

} // namespace tools
