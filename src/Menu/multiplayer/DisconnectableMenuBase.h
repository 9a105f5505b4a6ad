// Base of every screen that lives while a multiplayer connection exists: it
// becomes the network manager's listener when shown, drops the connection
// when hidden in a connected state, and turns network errors into the
// "disconnected" pop-up whose OK button takes the player back (to the
// multiplayer menu, or the online menu) or only closes it. An error that
// arrives while no multiplayer screen has the focus waits in m_sPopupNeeded
// for the next one that gets it.
#pragma once

#include "Menu/AbstractMenu.h"
#include "network/NetworkListener.h"

class NetworkManager;

class DisconnectableMenuBase : public AbstractMenu, public NetworkListener
{
public:
    enum eDisconnectActions
    {
        ACTION_NONE = 0,
        ACTION_MULTIPLAYER_MENU = 1, // back to the multiplayer menu
        ACTION_BACK = 2,             // back to the online menu (online) or the multiplayer menu
        ACTION_CLOSE = 3,            // only closes the pop-up
    };

    // Pop-up texts.
    static constexpr int kTextDisconnected = 67805;
    static constexpr int kTextLobbyClosed = 67807;
    static constexpr int kTextHostFull = 67811;
    static constexpr int kTextLinkLost = 67812;
    static constexpr int kTextRemoved = 67813;
    static constexpr int kTextLeft = 67815; // a format of the player's name
    static constexpr int kTextRefused = 67822;

    explicit DisconnectableMenuBase(const char* clipName);
    // Stops being the manager's listener when it still is.
    ~DisconnectableMenuBase() override;

    // Finds the pop-up clips (a missing pop-up or text is a failed check) and
    // clears the pending code.
    void Create() override;
    // Registers the screen as the manager's listener; the pop-up idles.
    void Show() override;
    // Above state 7 the connection ends: a host drops its clients and stops
    // broadcasting, a client disconnects.
    void Hide() override;
    void GotFocus() override;
    // Fires the pending code while focused; online, a manager back in state 0
    // makes code 7 pending.
    void Update() override;
    // The pop-up's OK button, then the base.
    void OnEvent(RenderFX::Event& event) override;
    // Stores the code as pending and fires its pop-up.
    void OnNetworkError(int code) override;

    // Shows the pop-up with the text (only while focused, once).
    void FirePopup(int textId, eDisconnectActions action);

    // The pack's text into out (capacity characters): used as a format only
    // when it takes exactly one string, which is argument; else copied as it is.
    // Empty for a null text.
    static void FormatWithString(unsigned short* out, int capacity, const unsigned short* format,
                                 const unsigned short* argument);

    // The pop-up of a code: text id and action; false for code 5 (no pop-up).
    static bool PopupFor(int code, int& textId, eDisconnectActions& action);

    int GetPendingAction() const { return m_nPendingAction; }
    bool IsPopupFired() const { return m_bPopupFired != 0; }
    bool IsLeaving() const { return m_bLeaving != 0; }

    static int m_sPopupNeeded; // error code of a pop-up still to show, 0 none

protected:
    static NetworkManager* Manager();
    static int MPType();
    // Ends the connection and deletes the manager (a host drops its clients,
    // a client disconnects first).
    static void DropConnection();
    // Whether the movie's current screen is the named one.
    bool IsCurrentScreen(const char* name) const;
    // Goes to the label of the clip at "<state name>.<child>" (playing).
    void PlayChild(const char* child, const char* label);
    void SetChildVisible(const char* child, bool visible);
    void SetRootMember(const char* name, const char* value);
    // "_root"."InCareer" = "false" and the cash hidden: every multiplayer screen's focus.
    void LeaveCareerLook();

    gameswf::smart_ptr<gameswf::character> m_pDisconnectedPopup;
    gameswf::smart_ptr<gameswf::character> m_pDisconnectedText;
    gameswf::smart_ptr<gameswf::character> m_pDisconnectedOk;
    int m_nPendingAction = ACTION_NONE; // eDisconnectActions
    uint8_t m_bLeaving = 0;
    uint8_t m_bPopupFired = 0;
};
