// The profile's summary ("HomeMenu"): career progress, time played, cars,
// events won, event success rate and licence tests passed, with the active
// car on the preview, its name and logo and the garage button (the car, its
// logo and the button only while the profile owns a car). The time played is
// rewritten every frame.
#pragma once

#include "Menu/CarRenderingMenu.h"
#include "gameswf/smart_ptr.h"

class HomeMenu : public CarRenderingMenu
{
public:
    static constexpr float kStaticAngleOffset = -60.f; // degrees
    // The summary's text clips, in the order of Texts().
    enum Text
    {
        kCarName,
        kCareerProgress,
        kTime,
        kCars,
        kEvents,
        kWins,
        kLicences,
        kTexts
    };

    explicit HomeMenu(const char* clipName = "HomeMenu");
    ~HomeMenu() override;

    using CarRenderingMenu::Update;
    void Create() override;
    void GotFocus() override;
    void Update() override;

    // The summary's texts of the active profile (empty without one).
    static std::string SummaryText(Text which);

private:
    void WriteText(Text which);

    gameswf::weak_ptr<gameswf::character> m_pGarage;
    gameswf::weak_ptr<gameswf::character> m_pCarStatic;
    gameswf::weak_ptr<gameswf::character> m_pBrand;
    gameswf::weak_ptr<gameswf::character> m_pTexts[kTexts];
};
