// The promotion set of the demo data: the module's identity "xprdata", a
// configuration "XPRConfig" of eight games over the four priorities (one
// with a demo), their records in the pack "textures" (each cover of its own
// colour), the demo's files packed in "demodata", the interface texts
// "xpr_textinfo.bar", the interface sprite "xpr_hud", the four sprite fonts
// and the two font maps. Every file is made by the promotion writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

constexpr int kDemoPromotionGames = 8;
constexpr int kDemoPromotionCoverWidth = 169; // pixels of a cover picture
constexpr int kDemoPromotionCoverHeight = 255;
constexpr int kDemoPromotionDemoGame = 4; // the game with a demo

struct DemoPromotionGame
{
    std::string code;             // four letters or digits
    std::string demoCode;         // "XXXX": none
    int32_t priorities[4];        // catalogue, WN, BS, FY
    std::array<uint8_t, 3> cover; // the cover's colour
    std::u16string name;
    std::string link; // the buy link ("" none)
};

// The eight games in configuration order: games 0 .. 2 on the BS page, 3 .. 5
// on the WN page, 6 and 7 on the FY page, all eight in the catalogue.
const std::vector<DemoPromotionGame>& DemoPromotionGames();
// The colour of the interface sprite's frame (frame 25, the background, is
// a dark blue gradient; frame 26, the tab bar, dark grey).
std::array<uint8_t, 3> DemoPromotionFrameColor(int frame);
// The file name of game g's record ("<code>_EN.XPR").
std::string DemoPromotionRecordName(int game);

// Writes every file of the set into folder (ending in '/'); false with the
// cause in error when one cannot be written.
bool WriteDemoPromotion(const std::string& folder, std::string& error);

} // namespace tools
