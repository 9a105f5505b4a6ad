// A network manager that connects nothing, for the multiplayer screens: the
// connection calls are journalled by name, the found-servers list is what the
// test puts there, and each call's answer is the test's.
#pragma once

#include "network/NetworkManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace multiplayertest
{

// Lets the multiplayer screens run without a connection. Most overrides append their name, many
// with the arguments, to a journal that a test searches afterwards; the others serve values from
// public fields or do nothing. The helpers for servers and players write into the inherited
// tables, so screens read test data where they would read real data. CloseConnection and
// SetMaxNumClient also run the base version, so its effect on the base state is kept.
class RecordingManager : public NetworkManager
{
public:
    RecordingManager() { m_nState = STATE_CLIENT_READY; }

    // A listed server with that description, alive or not.
    void AddServer(const std::vector<unsigned char>& description, bool alive = true)
    {
        ServerInfo info;
        info.description = description;
        // A dead server still enters the list and still has active set to 1; only its zero time
        // left sets it apart from a live one.
        info.timeLeft = alive ? ServerInfo::kLifeTimeMs : 0;
        info.active = 1;
        m_servers.push_back(info);
        // The count is a separate field, so it has to follow the vector each time an entry is
        // added.
        m_nServerCount = static_cast<int>(m_servers.size());
    }
    // A player in the slot: active, with that entry (kept whole, whatever its
    // length) and status.
    void Seat(int slot, const std::vector<unsigned char>& info, int status)
    {
        // The slot is not checked here: the caller must pass 0 to kMaxPlayers - 1.
        m_players[slot].active = 1;
        m_players[slot].info = info;
        m_players[slot].status = status;
    }
    void Leave(int slot) { m_players[slot].ClearPlayer(); }
    void SetCurrentServer(int index) { m_nCurrentServer = index; }
    bool Called(const std::string& name) const
    {
        // An entry has to match in full, arguments included: after KickClient(3), "KickClient(3)"
        // is found and "KickClient" is not.
        for (const std::string& c : calls)
            if (c == name)
                return true;
        return false;
    }

    void CloseConnection() override
    {
        calls.push_back("CloseConnection");
        NetworkManager::CloseConnection();
    }
    int DisconnectAllClients(bool keep) override
    {
        calls.push_back(keep ? "DisconnectAllClients(true)" : "DisconnectAllClients(false)");
        return 1;
    }
    int DisconnectFromServer() override
    {
        calls.push_back("DisconnectFromServer");
        return 1;
    }
    void SetPlayerStatus(int slot, unsigned char status, bool) override
    {
        // The call is journalled before the range check, so a slot outside the table still leaves
        // an entry but changes no player.
        calls.push_back("SetPlayerStatus(" + std::to_string(slot) + ", " + std::to_string(status) + ")");
        if (slot >= 0 && slot < kMaxPlayers)
            m_players[slot].status = status;
    }
    // Stores the entry in the slot (activating it); nothing is sent.
    void SetPlayerInfo(int slot, unsigned char* info, int length) override
    {
        calls.push_back("SetPlayerInfo(" + std::to_string(slot) + ")");
        if (slot >= 0 && slot < kMaxPlayers && info && length > 0)
        {
            m_players[slot].active = 1;
            m_players[slot].info.assign(info, info + length);
        }
    }
    int KickClient(int slot) override
    {
        calls.push_back("KickClient(" + std::to_string(slot) + ")");
        return 1;
    }
    void SetGameStart() override { calls.push_back("SetGameStart"); }
    int GetCVFriendsCount() override { return static_cast<int>(friends.size()); }
    const char* GetCVFriendsName(int index) override
    {
        // The pointer belongs to the string in friends, so it holds only until that list is
        // changed.
        return index >= 0 && index < static_cast<int>(friends.size()) ? friends[index].c_str() : nullptr;
    }
    void SendCVFriendsInvite(int index) override { calls.push_back("SendCVFriendsInvite(" + std::to_string(index) + ")"); }
    void CopyUsername(char* out, int length) override
    {
        std::strncpy(out, userName.c_str(), static_cast<size_t>(length));
    }
    bool StartServer(bool, bool) override
    {
        calls.push_back("StartServer");
        return true;
    }
    bool StartServerBroadcast(bool, bool) override
    {
        calls.push_back("StartServerBroadcast");
        return true;
    }
    bool EndServerBroadcast() override
    {
        calls.push_back("EndServerBroadcast");
        return true;
    }
    void DisconnectClient(int) override {}
    void CopyClientName(int, char* out, int length) override
    {
        if (out && length > 0)
            out[0] = '\0';
    }
    bool SetGameInfo(unsigned char* info, int length, bool) override
    {
        // The bytes are kept twice: in the public field for the test, and in the inherited member
        // for code that reads the base's copy.
        gameInfo.assign(info, info + length);
        m_gameInfo = gameInfo;
        return true;
    }
    void SetMaxNumClient(int count) override
    {
        calls.push_back("SetMaxNumClient(" + std::to_string(count) + ")");
        NetworkManager::SetMaxNumClient(count);
    }
    bool StartClient() override
    {
        calls.push_back("StartClient");
        return true;
    }
    bool StartServerSearch(char*) override
    {
        calls.push_back("StartServerSearch");
        // EndServerSearch does not undo this state; a test that needs another one sets m_nState
        // itself.
        m_nState = STATE_SEARCHING;
        return true;
    }
    bool EndServerSearch() override
    {
        calls.push_back("EndServerSearch");
        return true;
    }
    bool ConnectToServer(int index) override
    {
        calls.push_back("ConnectToServer(" + std::to_string(index) + ")");
        // The attempt is journalled whatever the answer, so a refused connection can be checked
        // too.
        return connectAnswer;
    }
    int SendData(void*, int, int) override { return 0; }

    std::vector<std::string> calls;
    std::vector<unsigned char> gameInfo;
    std::vector<std::string> friends;
    std::string userName = "online-user";
    bool connectAnswer = true;
};

} // namespace multiplayertest
