#include "promotion/src/cXPR.h"

#include "promotion/src/TouchManager.h"
#include "promotion/src/XPRClock.h"
#include "promotion/src/XPRMemory.h"

namespace xpr
{

cXPR* s_xprInstance = nullptr;

cXPR* cXPR::Create(const char* dataFolder, const char* saveFolder, int unused)
{
    (void)unused;
    cXPR* controller = new (NEW_XPR) cXPR(dataFolder, saveFolder);
    if (!controller)
        return nullptr;
    if (!controller->m_touchManager)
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
    m_touchManager.reset(new (NEW_XPR) TouchManager());
    setState(kStateFinished);
}

cXPR::~cXPR()
{
    m_touchManager.reset();
    if (s_xprInstance == this)
        s_xprInstance = nullptr;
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

} // namespace xpr
