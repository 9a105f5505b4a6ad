#include "promotion/src/XPRGlobals.h"

#include "promotion/src/XPREntry.h"
#include "promotion/src/util/XPRClock.h"

using xpr::XPREntry;

xpr::cXPR* m_xpr = nullptr;
GLStateXPR glStateXPR;
GLStateAroundXPR glStateAroundXPR;
uint32_t lastTime = 0;

namespace
{
bool s_backKeyAccepted = false; // lastTime holds an accepted key
} // namespace

void XPRSendGameInfo(int language, const char* version, const char* dataFolder)
{
    XPREntry::SendGameInfo(language, version, dataFolder);
}

void XPR_init(const char* dataFolder, const char* saveFolder, int width, int height)
{
    XPREntry::Init(m_xpr, glStateXPR, glStateAroundXPR, dataFolder, saveFolder, width, height);
}

void XPR_enter(int language)
{
    XPREntry::Enter(m_xpr, language);
}

int XPR_update()
{
    return XPREntry::Update(m_xpr);
}

void XPR_draw()
{
    XPREntry::Draw(m_xpr);
}

void XPR_deInit()
{
    XPREntry::DeInit(m_xpr, glStateXPR, glStateAroundXPR);
}

void XPR_release()
{
    XPREntry::Release(m_xpr);
}

void XPR_touchPressed(int pointer, int x, int y, int value)
{
    XPREntry::TouchPressed(m_xpr, pointer, x, y, value);
}

void XPR_touchMoved(int pointer, int x, int y)
{
    XPREntry::TouchMoved(m_xpr, pointer, x, y);
}

void XPR_touchReleased(int pointer, int x, int y)
{
    XPREntry::TouchReleased(m_xpr, pointer, x, y);
}

void XPR_resume()
{
    XPREntry::Resume(m_xpr);
}

void XPR_pause()
{
    XPREntry::Pause(m_xpr);
}

void XPR_BackKey()
{
    const uint32_t now = xpr::getCurrTimeMs();
    if (s_backKeyAccepted && now - lastTime < kBackKeyFilterMs) // unsigned: also across a wrap
        return;
    s_backKeyAccepted = true;
    lastTime = now;
    XPREntry::BackKey(m_xpr);
}

bool isXPR_Active()
{
    return m_xpr != nullptr;
}

bool isXPR_Unloading()
{
    return XPREntry::IsUnloading(m_xpr);
}

int XPR_GetState()
{
    return XPREntry::GetState(m_xpr);
}

const char* XPRInfoSender_sendInfo(const char* text)
{
    return text;
}
