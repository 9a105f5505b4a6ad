// The join screen ("JoinMenu"): six rows of the servers found (active entries
// with a sound game description, from the scroll offset on), the arrows that
// move the selection and the list, and "btnJoin", which connects to the
// selected server. A failed join, a full host or a refusal start the search
// again (state 17); once joined the screen moves on to the lobby.
#pragma once

#include "Menu/multiplayer/DisconnectableMenuBase.h"

class JoinMenu : public DisconnectableMenuBase
{
public:
    static constexpr int kRows = 6;

    explicit JoinMenu(const char* clipName);
    ~JoinMenu() override;

    // The base's Create, then the loading display callback.
    void Create() override;
    // Also registers the screen as the listener again (the lobby took it).
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    void OnNetworkError(int code) override;
    void OnServerListChange() override;

    // Refills the rows from the server list.
    void UpdateEntry();
    // Row 0..5; empty texts and zeros empty the row.
    void SetEntry(int row, char* hostName, char* trackName, int classFrame, int players, int playerLimit);
    void SetClass(int row, int frame);

    // The row number of a "btnServer1".."btnServer6" name, else 0.
    static int RowButtonNumber(const char* name);

    int GetSelection() const { return m_nSelection; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetServerCount() const { return m_nServerCount; }
    // The list index shown in the row, -1 for an empty row or outside 0..5.
    int ListIndexOfRow(int row) const { return row >= 0 && row < kRows ? m_rowEntry[row] : -1; }

private:
    void OnPress(RenderFX::Event& event);
    void OnClick(RenderFX::Event& event);
    void Join();

    int m_nServerCount = 0;
    int m_nSelection = -1;   // row 0..5, -1 none
    int m_nScrollOffset = 0; // list index the rows start from
    uint8_t m_bLobbyPushed = 0;
    int m_rowEntry[kRows] = {-1, -1, -1, -1, -1, -1}; // list index shown in each row
};
