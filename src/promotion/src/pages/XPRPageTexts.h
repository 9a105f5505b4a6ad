// What the catalogue and the game information page show of a game the same
// way: its rating as five stars, its count as a text, and its price.
#pragma once

#include "promotion/src/util/XPRStrings.h"

#include <cstdint>
#include <memory>

namespace xpr
{

class UILabel;

constexpr uint32_t kPageTextRed = 0x870000; // the pages' dark red
constexpr int kTextNoPrice = 14;            // shown where a game has no price
constexpr int kTextCountOne = 48;           // "1 " and this for a count of one
constexpr int kTextCountMany = 47;          // the number, a space and this otherwise

// The frame of star s (1 .. 5) of a rating of half stars: full (15) when the
// rating is at least 2 s, half (17) when it is 2 s - 1, else empty (16).
int StarFrame(int rating, int star);
// The single-byte prefix (each byte widened as unsigned) followed by the
// text (none: only the prefix); null when it cannot be allocated.
std::unique_ptr<ACHAR[]> JoinText(const char* prefix, const ACHAR* text);
// "1 " and text 48 for a count of 1, else the number, a space and text 47;
// null when it cannot be allocated.
std::unique_ptr<ACHAR[]> CountText(int count);
// The module language is English ("EN").
bool LanguageIsEnglish();
bool LanguageIs(const char* code);
// The label shows the price in the sub-title font, or without one text 14 in
// the sub-title font for English and the HUD font otherwise.
void SetPriceText(UILabel& label, const char* price);

} // namespace xpr
