// The reward-screen state: runs the reward movie after a career event or a
// passed licence test, pays the prizes through the profile (cash, and a prize
// car built for the profile), fills the three reward screens starting on
// "FirstEventsScreen", and leaves for the main-menu loader on delayed action 0.
#pragma once

#include "Menu/FlashGameState.h"
#include "career/CarSetup.h"

class GS_RewardFlash : public FlashGameState
{
public:
    static constexpr int kVictorySound = 149; // "m_victory.wav", after a passed licence
    static constexpr int kActionLeave = 0;

    GS_RewardFlash();

    bool isKindOf(int kind) const override { return kind == STATE_KIND_REWARD; }
    // Opens "FirstEventsScreen" and rewards the active career event, else the
    // passed licence test; with neither, the failed check is logged and the
    // leave (action 0) is queued for the next frame.
    int Create() override;
    void Update(int dt) override;
    // Draws the movie; the preview car's size factor is the same afterwards.
    void Render() override;
    // 0: stops the victory sound and leaves for the main menu; others ignored.
    void DoAction(int type, int value) override;
    void ProcessOnMouseButtonDown() override;
    void ProcessOnMouseDrag() override;
    void ProcessOnMouseButtonUp() override;

    // The 128-byte set-up of a prize car of the catalogue (car index) into
    // out: no profile id, a stock colour of the car drawn with getRand, the
    // window tint, the catalogue's seven part words, computed values unknown
    // (-1), tuning at 100 %, every other byte 0. For an index outside the
    // catalogue no colour (-1) and no part words.
    static void BuildPrizeCar(int carIndex, CarSetup* out);
    // The prize car last given (its set-up as the second screen shows it).
    const CarSetup& GetPrizeCar() const { return m_prizeCar; }

private:
    void RewardCareerEvent();
    void RewardLicence();
    // "isCarWon", the prize car into the profile, its name on the second
    // screen and the car on that screen's preview.
    void AwardPrizeCar(int carId);
    // The class text of a licence class (0..3; empty for another) on the three screens.
    void SetClassTexts(int licenceClass);
    void SetTitleTexts(const char* utf8);
    // The player's money and the cash prize on the first screen.
    void SetMoneyTexts(int cash);

    CarSetup m_prizeCar; // empty until a prize car is given
};
