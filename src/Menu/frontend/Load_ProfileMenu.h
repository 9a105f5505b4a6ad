// The profile selection screen ("Load_ProfileMenu"): the three slots with their
// player names and completion, a tick on the slot that will be loaded, and the
// load, delete and create buttons. The ticked slot (the pending slot) is
// loaded when the screen loses the focus, however it is left; an explicit load
// clears it.
#pragma once

#include "Menu/AbstractMenu.h"

struct ProfileHeaderInfo;

class Load_ProfileMenu : public AbstractMenu
{
public:
    static constexpr int kEmptySlotText = 67758; // the name shown for an empty slot
    static constexpr int kNoPendingSlot = -1;

    explicit Load_ProfileMenu(const char* clipName);
    ~Load_ProfileMenu() override;

    // Fills the three slots from "profiles.sav" (a missing or short file reads
    // as empty slots) and ticks the active slot; an active slot that is empty
    // gives way to the first used one, which is loaded, or to slot 1 when none
    // is used. The base's GotFocus does not run.
    void GotFocus() override;
    // The base's LostFocus; then the pending slot, if any, is made active and
    // loaded.
    void LostFocus() override;
    // Clicks of "btnCheck1".."btnCheck3" and releases of "btnLoad_Profile" and
    // "btnCreate_Profile1".."3"; then the base's handling.
    void OnEvent(RenderFX::Event& event) override;

    // The slot 0..2 loaded on LostFocus, -1 for none.
    int GetPendingSlot() const { return m_nPendingSlot; }

    // The slot of a creation button: "btnCreate_Profile" followed by digits
    // only, naming 1..3, gives 0..2; any other name -1.
    static int CreateButtonSlot(const char* name);
    // The slot of "btnCheck1".."btnCheck3", else -1.
    static int CheckButtonSlot(const char* name);

private:
    // Ticks the slot's check clip and clears the others'.
    void TickSlot(int slot);
    // The load and delete buttons, shown for a used slot.
    void ShowProfileButtons(bool used);
    void FillSlot(int slot, const ProfileHeaderInfo& header);

    int m_nPendingSlot = kNoPendingSlot;
};
