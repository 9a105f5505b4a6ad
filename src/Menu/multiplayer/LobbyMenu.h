// The lobby ("LobbyMenu"): the players of a multiplayer game gather here
// before the race. It lists up to six players (name, car, ready state), shows
// the game's track, laps and direction, lets a client declare itself ready and
// the host start the race once everybody is, kick a player and invite friends
// (online host). It keeps the local player's entry of the manager's player
// table up to date and writes the Game's race set-up and the race car set-ups
// (slot i is player i of the table) that the race loader uses.
//
// Everything that comes from a peer (a description, a player entry) is checked
// before it is used: a refused one fills no row and changes nothing in Game.
#pragma once

#include "Menu/multiplayer/DisconnectableMenuBase.h"
#include "network/NetGameInfo.h"
#include "network/UserInfo.h"

#include <string>

class RenderFX;

class LobbyMenu : public DisconnectableMenuBase
{
public:
    enum eLobbyFriendsPageChange
    {
        FRIENDS_PREVIOUS_PAGE = -1,
        FRIENDS_SAME_PAGE = 0,
        FRIENDS_NEXT_PAGE = 1,
    };

    static constexpr int kRows = 6;
    static constexpr int kFriendsPerPage = 5;
    static constexpr int kStatusNotReady = 2;
    static constexpr int kStatusReady = 3;
    static constexpr int kConnectTimeOutMs = 15000;
    // Texts.
    static constexpr int kTextMultiplayer = 67823; // both message fields
    static constexpr int kTextLaps = 67740;
    static constexpr int kTextTitle = 68748; // a format of the role's text
    static constexpr int kTextTitleHost = 68749;
    static constexpr int kTextTitleClient = 68750;
    static constexpr int kTextInviteSent = 67817;

    explicit LobbyMenu(const char* clipName);
    ~LobbyMenu() override;

    // The base's Create, the minimap callback of "SideInfos.RenderTrack" and the
    // invitation pop-up's clips (a missing one is a failed check).
    void Create() override;
    // Race defaults, the broadcast (host) or the game's set-up from the joined
    // server's description (client), the first car of the class on entering,
    // the local player's entry published, then the rows.
    void Show() override;
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    void OnNetworkError(int code) override;

    // Game messages are the race's: the lobby ignores them.
    void HandlePacket(Packet* packet) override;
    // Host: the player count of the description follows (1..limit); then the rows.
    void OnUserConnect(int slot) override;
    void OnUserDisconnect(int slot) override;
    void OnUserInfoSet(int slot) override;
    void OnUserStatusSet(int slot) override;
    // Client: the race set-up from the joined server's description (when valid).
    void OnGameInfoSet() override;
    // Every peer: sounds stop, delayed action 0 loads the race, and the main
    // menu comes back to the lobby afterwards.
    void OnGameStart() override;
    void OnRequestFriendsInviteSuccess() override;
    void OnRequestFriendsInviteFailed(int code) override;

    // The local player's entry: name (local name, or online the user name),
    // the car id of the local race car set-up's car (-1 for no car) and its
    // nine colour bytes. Nothing without a manager.
    void BuildUserInfo(UserInfo* info);
    // The rows and the race car set-ups from the player table; shows or hides
    // the host's start button.
    void UpdatePlayerList();
    // The game's track, laps and direction from the description (the host's
    // own, or the joined server's), copied into the Game's race set-up.
    void UpdateSideInfos();
    void OnPressStart(RenderFX::Event& event);
    void OnPressFriend(const char* name);
    void SendToFriend(int index);
    void ResetFriendsPanel();
    void UpdateFriendsPanel(eLobbyFriendsPageChange change);

    // The number in a clip name after its first `prefixLength` characters, when
    // it is 1..max; else 0.
    static int ClipNumber(const char* name, int prefixLength, int max);
    // The text with '<' and '&' written as HTML entities.
    static std::string EscapeHtml(const char* text);

    bool IsStartShown() const { return m_bStartShown != 0; }
    bool IsInviteOpen() const { return m_bInviteOpen != 0; }
    int GetFriendsPage() const { return m_nFriendsPage; }

private:
    // The description to use: the host's own or the joined server's; null
    // when there is none or it is refused (too short, out of range, an
    // unterminated host name).
    static const unsigned char* CheckedDescription();
    // The joined server's description, checked as above.
    static const unsigned char* CheckedServerDescription();
    // The player entry of a slot when it is whole (48 bytes at least) and its
    // name ends inside its 32 bytes; else false.
    static bool ReadPlayerInfo(int slot, UserInfo& info);
    // Player limit, opponents, laps, track, variant and class from the description.
    static void TakeRaceSetUp(const unsigned char* description);
    // The players byte of the host's description moved by delta (kept in
    // 1..limit), Game::m_nOpponents with it, and the description published.
    void MovePlayerCount(int delta);
    void PublishLocalInfo();
    void HideMessages();
    // Whether the row's player button reads the label in its member.
    bool RowReads(int row, const char* member, const char* label) const;
    bool KickReads(const char* label) const;
    bool IsOnlineHost() const;

    uint8_t m_bStartShown = 0;
    gameswf::smart_ptr<gameswf::character> m_pInviteButton;
    gameswf::smart_ptr<gameswf::character> m_pInvitePopup;
    gameswf::smart_ptr<gameswf::character> m_pInviteAccept;
    gameswf::smart_ptr<gameswf::character> m_pInviteUp;
    gameswf::smart_ptr<gameswf::character> m_pInviteDown;
    int m_bInviteOpen = 0;  // 1 while the invitation pop-up is open
    int m_nFriendsPage = 0; // page of five friends shown, 0 first
    gameswf::smart_ptr<gameswf::character> m_pFriendButtons[kFriendsPerPage];
    gameswf::smart_ptr<gameswf::character> m_pFriendTexts[kFriendsPerPage];
};
