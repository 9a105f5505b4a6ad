/*
 * Turns a game's stored values into what a page draws: a rating into star frames, a count into
 * words, a price into label text with a font. CountText builds on JoinText, and SetPriceText asks
 * LanguageIsEnglish which font suits the fallback text.
 */
#include "promotion/src/pages/XPRPageTexts.h"

#include "promotion/src/cXPR.h"
#include "promotion/src/texts/XPRcStr.h"
#include "promotion/src/util/XPRMemory.h"
#include "promotion/src/widgets/UILabel.h"

#include <cstdio>
#include <cstring>

namespace xpr
{

// Rating 7 gives full frames for stars 1 to 3 (6 is reached), half for star 4 (8 - 1) and empty
// for star 5.
int StarFrame(int rating, int star)
{
    if (rating >= 2 * star)
        return cXPR::m_ratingStar[cXPR::kStarFull];
    if (rating == 2 * star - 1)
        return cXPR::m_ratingStar[cXPR::kStarHalf];
    return cXPR::m_ratingStar[cXPR::kStarEmpty];
}

std::unique_ptr<ACHAR[]> JoinText(const char* prefix, const ACHAR* text)
{
    const int prefixLength = prefix ? static_cast<int>(std::strlen(prefix)) : 0;
    const int textLength = m_wcslen(text);
    std::unique_ptr<ACHAR[]> joined(new (NEW_XPR) ACHAR[prefixLength + textLength + 1]);
    if (!joined)
        return joined;
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
    for (int i = 0; i < prefixLength; ++i)
        joined[i] = static_cast<unsigned char>(prefix[i]);
    for (int i = 0; i < textLength; ++i)
        joined[prefixLength + i] = text[i];
    joined[prefixLength + textLength] = 0;
    return joined;
}

std::unique_ptr<ACHAR[]> CountText(int count)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%d ", count);
    return JoinText(number, XPRcStr::GetNSStringT(count == 1 ? kTextCountOne : kTextCountMany));
}

bool LanguageIs(const char* code)
{
    return std::strcmp(cXPR::s_xprDataLang, code) == 0;
}

bool LanguageIsEnglish()
{
    return LanguageIs("EN");
}

void SetPriceText(UILabel& label, const char* price)
{
    cXPR* controller = s_xprInstance;
    ASpriteFont* subTitle = controller ? controller->m_fontSubTitle.get() : nullptr;
    if (price)
    {
        label.setText(price);
        label.m_font = subTitle;
        return;
    }
    label.setText(XPRcStr::GetNSStringT(kTextNoPrice));
    // The controller test must come before the HUD font is read; without a controller the font is
    // null.
    label.m_font = LanguageIsEnglish() || !controller ? subTitle : controller->m_fontHud.get();
}

} // namespace xpr
