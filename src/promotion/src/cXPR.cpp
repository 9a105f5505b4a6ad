#include "promotion/src/cXPR.h"

#include "promotion/src/download/XPRUpdater.h"
#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/fonts/ASpriteFont.h"
#include "promotion/src/pages/WhatsNewViewController.h"
#include "promotion/src/pages/CatalogViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/util/XPRMemory.h"
#include "promotion/src/widgets/UILabel.h"
#include "promotion/src/widgets/UITabBarController.h"

#include <cstdio>
#include <cstring>

namespace xpr
{

cXPR* s_xprInstance = nullptr;

ACHAR* cXPR::_map_JP = nullptr;
int cXPR::_map_size_JP = 0;
ACHAR* cXPR::_map_KR = nullptr;
int cXPR::_map_size_KR = 0;

namespace
{
constexpr const char* kFontMapJP = "FontMapping_JP.map";
constexpr const char* kFontMapKR = "FontMapping_KR.map";
constexpr const char* kHudSprite = "xpr_hud";
constexpr const char* kFontNames[] = {"font_hud", "font_title", "font_info", "sub_title"};
constexpr int kSpacingJP = 0;
constexpr int kSpacingKR = 1;
constexpr int kSpacingLatinTitle = -1;

// The member that holds the font of a slot (cXPR::kFontHud ...), null for
// another number; const for a const controller.
template <typename Controller>
auto FontSlot(Controller& controller, int font) -> decltype(&controller.m_fontHud)
{
    switch (font)
    {
    case cXPR::kFontHud:
        return &controller.m_fontHud;
    case cXPR::kFontTitle:
        return &controller.m_fontTitle;
    case cXPR::kFontInfo:
        return &controller.m_fontInfo;
    case cXPR::kFontSubTitle:
        return &controller.m_fontSubTitle;
    default:
        return nullptr;
    }
}

void LoadFontMap(const char* name, ACHAR*& map, int& size)
{
    char path[kPathSize];
    if (map || !GetFileName(name, 0, path, sizeof(path)))
        return;
    map = loadUnicodeFile(path);
    size = m_wcslen(map);
}
} // namespace

cXPR* cXPR::Create(const char* dataFolder, const char* saveFolder, int unused)
{
    (void)unused;
    cXPR* controller = new (NEW_XPR) cXPR(dataFolder, saveFolder);
    if (!controller)
        return nullptr;
    if (!controller->m_graphics || !controller->m_touchManager)
    {
        delete controller;
        return nullptr;
    }
    return controller;
}

cXPR::cXPR(const char* dataFolder, const char* saveFolder)
    : m_dataDir(dataFolder ? dataFolder : ""), m_saveDir(saveFolder ? saveFolder : "")
{
    s_xprInstance = this;
    m_graphics.reset(Graphics2D::Create());
    m_touchManager.reset(new (NEW_XPR) TouchManager());
    if (m_touchManager)
        m_touchManager->clearTouchPoints(); // no press recorded
    setState(kStateFinished);
}

bool IsMessagePanelShown()
{
    return s_xprInstance && s_xprInstance->m_panelOpen && s_xprInstance->m_panelPainted;
}

cXPR::~cXPR()
{
    // The widgets first, then what they borrow: the fonts and the sprite
    // (which borrow the drawing layer).
    m_tabBar.reset();
    m_gameInfo.reset();
    m_pageWN.reset();
    m_pageBS.reset();
    m_pageFY.reset();
    m_catalog.reset();
    m_panelTitle.reset();
    m_panelText.reset();
    m_paintedView = nullptr;
    m_selectedView = nullptr;
    m_fontHud.reset();
    m_fontTitle.reset();
    m_fontInfo.reset();
    m_fontSubTitle.reset();
    m_hudSprite.reset();
    m_graphics.reset();
    m_touchManager.reset();
    if (s_xprInstance == this)
    {
        FreeFontMaps(); // they and the pack index belong to the live controller
        XPRGame::FreePackIndex();
        s_xprInstance = nullptr;
    }
}

void cXPR::setState(int state)
{
    if (m_nextState == kStateFinished)
        m_step = 0;
    m_nextState = state;
    if (state == kStateBrowse)
    {
        if (m_pageBS)
            m_pageBS->enableBackButton();
        if (m_pageFY)
            m_pageFY->enableBackButton();
    }
    m_stateStartTime = CFAbsoluteTimeGetCurrent();
}

void cXPR::Reinit()
{
    ++m_reinitCount;
}

bool cXPR::CreateGameRecords()
{
    for (std::unique_ptr<XPRGame>& game : m_games)
    {
        if (!game)
            game.reset(new (NEW_XPR) XPRGame());
        if (!game)
            return false;
    }
    return true;
}

bool cXPR::LoadHudSprite()
{
    if (m_hudSprite)
        return true;
    m_hudSprite.reset(new (NEW_XPR) ASpriteXPR());
    if (!m_hudSprite)
        return false;
    m_hudSprite->setGraphics(m_graphics.get());
    const bool loaded = m_hudSprite->loadSprite(kHudSprite, m_dataDir.c_str(), true) == ASpriteXPR::kLoaded;
    m_hudSprite->SetCurrAnimation(kLoadingAnimation, 0);
    return loaded;
}

ASpriteFont* cXPR::Font(int font) const
{
    const std::unique_ptr<ASpriteFont>* slot = FontSlot(*this, font);
    return slot ? slot->get() : nullptr;
}

bool cXPR::LoadFont(int font)
{
    std::unique_ptr<ASpriteFont>* found = FontSlot(*this, font);
    if (!found)
        return false;
    std::unique_ptr<ASpriteFont>& slot = *found;
    if (slot)
        return true;
    slot.reset(new (NEW_XPR) ASpriteFont());
    if (!slot)
        return false;
    slot->setGraphics(m_graphics.get());
    const bool japanese = ASpriteFont::IsJapanese();
    const bool korean = ASpriteFont::IsKorean();
    char name[32];
    std::snprintf(name, sizeof(name), "%s%s", kFontNames[font], japanese ? "_jp" : korean ? "_kr" : "");
    if (japanese)
        slot->m_charSpacing = kSpacingJP;
    else if (korean)
        slot->m_charSpacing = kSpacingKR;
    else if (font == kFontTitle)
        slot->m_charSpacing = kSpacingLatinTitle;
    return slot->loadFont(name, m_dataDir.c_str()) == ASpriteFont::kLoaded;
}

void cXPR::OpenGameInformation(XPRGame* game, const char* from)
{
    if (!game)
        return;
    for (int i = 0; i < m_gameCount && i < kMaxGames; ++i)
        if (XPRGame* other = m_games[static_cast<size_t>(i)].get(); other && other != game)
            other->ReleaseScreenshots();
    game->LoadScreenshots();
    if (m_gameInfo)
    {
        m_gameInfo->setGame(game); // before the painted view hides: the catalogue's hide leaves its demo table
        m_gameInfo->setFrom(from);
    }
    game->m_priceChanged = false;
    char mark[kPathSize];
    if (MarkFileName(game->GetCode(), s_xprDataLang, mark, sizeof(mark)) && fileExists(mark))
        RemoveDataFile(mark);
    game->m_marked = false;
    savePricesStates();
    if (m_catalog)
        m_catalog->loadIconList();
    if (m_touchManager)
    {
        m_touchManager->clearTouchPoints();
        m_touchManager->clearTouchZones();
    }
    if (m_paintedView)
        m_paintedView->hide();
    if (m_gameInfo)
    {
        m_gameInfo->m_visible = true;
        m_gameInfo->show();
    }
    if (m_tabBar)
        m_tabBar->show();
}

void cXPR::LoadFontMaps()
{
    if (std::strcmp(s_xprDataLang, "JP") == 0)
        LoadFontMap(kFontMapJP, _map_JP, _map_size_JP);
    else if (std::strcmp(s_xprDataLang, "KR") == 0)
        LoadFontMap(kFontMapKR, _map_KR, _map_size_KR);
}

void cXPR::FreeFontMaps()
{
    delete[] _map_JP;
    _map_JP = nullptr;
    _map_size_JP = 0;
    delete[] _map_KR;
    _map_KR = nullptr;
    _map_size_KR = 0;
}

} // namespace xpr
