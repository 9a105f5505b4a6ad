/*
 * Shows and changes two settings, the horizon display and the race view. OnEvent changes one on a
 * release and calls UpdateCamera, which rewrites both texts from the settings, so the screen keeps
 * no copy of its own. Hide saves the profile.
 */
#include "Menu/options/CameraMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/GameText.h"

#include <cstring>

CameraMenu::CameraMenu(const char* clipName) : AbstractMenu(clipName) {}

CameraMenu::~CameraMenu() = default;

void CameraMenu::Create()
{
    AbstractMenu::Create();
    UpdateCamera();
}

void CameraMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    UpdateCamera();
}

void CameraMenu::Hide()
{
    AbstractMenu::Hide();
    OptionScreens::SaveProfile();
}

void CameraMenu::Update()
{
    AbstractMenu::Update();
    PlayTutorial();
}

void CameraMenu::PlayTutorial()
{
    OptionScreens::PlayTutorial(*this, OptionScreens::TUTORIAL_CAMERA);
}

void CameraMenu::UpdateCamera()
{
    if (!m_pOwner)
        return;
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    const int horizon = s.m_bHorizonTilt ? kHorizonOnText : kHorizonOffText;
    m_pOwner->SetText(OptionScreens::Find(*this, "CameraMenu.Selector2.txtSelectorType"),
                      GetStringUTF8(horizon).c_str(), false);
    // The views start at 1, so view 1 uses text 67608 and view 6 text 67613.
    m_pOwner->SetText(OptionScreens::Find(*this, "CameraMenu.Selector.txtSelectorType"),
                      GetStringUTF8(kViewText + OptionScreens::CameraView()).c_str(), false);
}

void CameraMenu::OnEvent(RenderFX::Event& event)
{
    const char* path = OptionScreens::PathAfterFirstDot(event);
    // The longer names are tested first, because "Selector" is also a substring of "Selector2" and
    // "Selector3" and would catch their events.
    if (std::strstr(path, "Selector3"))
    {
        // No handling of its own.
    }
    else if (std::strstr(path, "Selector2"))
    {
        if (event.type == RenderFX::RELEASE)
        {
            uint8_t& horizon = CSingleton<CGameSettings>::GetInstance()->m_bHorizonTilt;
            horizon = horizon ? 0 : 1;
            UpdateCamera();
        }
    }
    else if (std::strstr(path, "Selector"))
    {
        if (event.type == RenderFX::RELEASE)
        {
            OptionScreens::StepCameraView(std::strstr(path, "btnLeftArrow") ? -1 : 1);
            UpdateCamera();
        }
    }
    // The base gets the event in each case, whether or not a selector used it.
    AbstractMenu::OnEvent(event);
}
