// The tests of one driving licence ("LicenseMenu"): the licence chosen on the
// licence-class screen (Game::m_nRaceClass, C, B, A or S), its tests in the
// five-panel carousel "Files" with each test's medal and its three time
// limits, and "btnStart", which makes the centre test the mission manager's
// active one and writes its race set-up (game mode 5, the licence test). The
// current test is published in Game::m_nLicenseMenuIndex while the screen is
// stacked and reset when it is hidden.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/career/PanelCarousel.h"

class LicenseMenu : public AbstractMenu
{
public:
    static constexpr int kMusic = 144;
    static constexpr int kClassTitleText = 67596; // + licence 0..3
    static constexpr int kRewardText = 67595;
    static constexpr int kLicenceTestMode = 5; // Game::m_nGameMode of a licence test
    static constexpr int kRaceKind = 0;        // the control scheme of races

    explicit LicenseMenu(const char* clipName = "LicenseMenu");
    ~LicenseMenu() override;

    using AbstractMenu::Update;
    void Create() override;
    // Game::m_nLicenseMenuIndex 0.
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    void UpdateDrag() override;

    void UpdateLicenseList();
    // Negative: the next test, positive: the previous one; then UpdateLicenseList.
    void UpdateMenuIndex(int step);
    void ConstrainMenuAnimation(int& position) const;

    // The tests of licence 0..3 that the licence table holds (0 outside).
    static int TestCount(int licence);
    // The catalogue index of the licence's test, -1 when there is none.
    static int TestMission(int licence, int test);
    // The "PositionPrize" frame of a medal: 0 none, 10 bronze, 11 silver, 12
    // gold; 0 for any other value.
    static int MedalFrame(int medal);
    // The first test of the licence without a medal, 0 when all have one.
    static int OpeningTest(int licence, int count);

    int GetLicense() const { return m_nLicense; }
    int GetCount() const { return m_nCount; }
    int GetCurrent() const { return m_nCurrent; }
    const MenuCarouselState& GetCarousel() const { return m_carousel.State(); }

private:
    void ReadLicense();
    void FillPanel(int n);
    void StartTest();
    // The log line of the centre test: its name and its three limits.
    void LogCurrentTest() const;

    PanelCarousel m_carousel;
    int m_nLicense = 0; // 0..3
    int m_nCurrent = 0;
    int m_nCount = 0;
};
