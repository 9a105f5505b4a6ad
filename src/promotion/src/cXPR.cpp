#include "promotion/src/cXPR.h"

#include "promotion/src/drawing/Graphics2D.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/texts/XPRTextFiles.h"
#include "promotion/src/touch/TouchManager.h"
#include "promotion/src/util/XPRClock.h"
#include "promotion/src/util/XPRMemory.h"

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
    setState(kStateFinished);
}

bool IsMessagePanelShown()
{
    return s_xprInstance && s_xprInstance->m_panelOpen && s_xprInstance->m_panelPainted;
}

cXPR::~cXPR()
{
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
