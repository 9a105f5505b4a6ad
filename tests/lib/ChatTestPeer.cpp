/*
 * Turns chat callbacks into lines of text and drives chats until an expected line appears. Each
 * callback appends one line to the observer's list, and the tests search that list by whole line
 * or by prefix. Callbacks arrive while PumpUntil updates the chats, so a condition on the lines
 * can come true only if the right chat is among those pumped. The environment starts the server
 * first and then points the process-wide chat configuration at it, which must happen before a chat
 * logs in.
 */
#include "ChatTestPeer.h"

#include "ProsodyFixture.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "support/Eventually.h"

#include <algorithm>
#include <gloox/client.h>

namespace chat_test
{

namespace
{
// Building a std::string from a null pointer is undefined, so null becomes "(null)". This also
// keeps it apart from an empty string, which leaves nothing between two spaces.
std::string Text(const char* text)
{
    return text ? text : "(null)";
}
} // namespace

void RecordingChatObserver::OnChatConnected()
{
    lines.push_back("connected");
}

void RecordingChatObserver::OnChatDisconnected(int reason, int detail)
{
    lines.push_back("disconnected " + std::to_string(reason) + " " + std::to_string(detail));
}

void RecordingChatObserver::OnRosterItem(const char* address, const char* name, const char* group,
                                         int subscription)
{
    lines.push_back("item " + Text(address) + " " + Text(name) + " " + Text(group) + " " +
                    std::to_string(subscription));
}

// The name is left out of the line, so a test cannot check it here.
void RecordingChatObserver::OnRosterPresence(const char* address, const char*, const char* group,
                                             int presence)
{
    lines.push_back("presence " + Text(address) + " " + Text(group) + " " + std::to_string(presence));
}

void RecordingChatObserver::OnSessionCreated(char* peer)
{
    lines.push_back("session " + Text(peer));
}

void RecordingChatObserver::OnMessageArrived(char* from, char* text)
{
    lines.push_back("message " + Text(from) + " " + Text(text));
}

void RecordingChatObserver::OnBuddySubscribed(const char* address)
{
    lines.push_back("subscribed " + Text(address));
}

void RecordingChatObserver::OnBuddyRemoved(const char* address)
{
    lines.push_back("removed " + Text(address));
}

void RecordingChatObserver::OnBuddyRequest(const char* address, const char* message)
{
    lines.push_back("request " + Text(address) + " " + Text(message));
}

void RecordingChatObserver::OnRoomInvitation(const char* room, const char* invitor, const char* reason,
                                             const char* password, const char* invitorName)
{
    lines.push_back("invitation " + Text(room) + " " + Text(invitor) + " " + Text(reason) + " " +
                    Text(password) + " " + Text(invitorName));
}

void RecordingChatObserver::OnRoomMessage(const char* room, const char* nick, const char* text)
{
    lines.push_back("room-message " + Text(room) + " " + Text(nick) + " " + Text(text));
}

void RecordingChatObserver::OnRoomFound(const char* address, const char* name)
{
    lines.push_back("found " + Text(address) + " " + Text(name));
}

void RecordingChatObserver::OnRoomPresence(const char* room, const char* nick, int state)
{
    lines.push_back("room-presence " + Text(room) + " " + Text(nick) + " " + std::to_string(state));
}

void RecordingChatObserver::OnRoomInviteDeclined(const char* room, const char* invitee, const char* reason)
{
    lines.push_back("declined " + Text(room) + " " + Text(invitee) + " " + Text(reason));
}

void RecordingChatObserver::OnRoomConfigResult(const char* room, bool success)
{
    lines.push_back("config " + Text(room) + " " + std::to_string(success ? 1 : 0));
}

bool RecordingChatObserver::Has(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Matches at the start of a line only. Count("connected") therefore skips "disconnected 1 0", and
// Count("presence") skips "room-presence" lines.
int RecordingChatObserver::Count(const std::string& prefix) const
{
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// One observer takes both the chat's and the rooms' callbacks, so their lines stand in a single
// list in order of arrival. It is set before any login, so the first events are recorded too.
ChatPeer::ChatPeer()
{
    chat.SetChatObserver(&observer);
    chat.SetRoomObserver(&observer);
}

ChatConfiguration::ChatConfiguration(const ProsodyFixture& server)
{
    // The public room domain comes from this file, while the server, the chat domain and the
    // conference domain come from the map below.
    const std::string oconf =
        std::string("GGI: 4242\r\nPubRoomDomain: ") + ProsodyFixture::kPublicRooms + "\r\n";
    m_folders.WriteAsset("oconf.bar", std::vector<uint8_t>(oconf.begin(), oconf.end()));
    OrvaltSereverConfig::ResetStatics();
    OrvaltSereverConfig::s_urlMap["ChatServer"] = server.Server();
    OrvaltSereverConfig::s_urlMap["ChatDomain"] = ProsodyFixture::kDomain;
    OrvaltSereverConfig::s_urlMap["ChatRoomDomain"] = ProsodyFixture::kConference;
}

// The map is static and outlives this object. Without the reset, later tests would still find this
// server's addresses in it.
ChatConfiguration::~ChatConfiguration()
{
    OrvaltSereverConfig::ResetStatics();
}

ChatEnvironment::ChatEnvironment(const std::vector<std::pair<std::string, std::string>>& users)
{
    ProsodyFixture::Options options;
    options.users = users;
    started = server.Start(options);
    // If the server did not start, ca and config stay null and started stays false, which a test
    // has to check before logging in. The CA file and the address are read only from a running
    // server.
    if (!started)
        return;
    ca = std::make_unique<orvalt_test::ScopedSetting>(OrvaltChat::kCaFileSetting, server.CaFile().c_str());
    config = std::make_unique<ChatConfiguration>(server);
}

bool PumpUntil(std::initializer_list<OrvaltChat*> chats, const std::function<bool()>& done, int timeoutMs)
{
    std::vector<OrvaltChat*> list(chats);
    return testsupport::Eventually(
        [&]
        {
            // Updating comes before the check, so done() already sees the lines recorded in this
            // round.
            for (OrvaltChat* chat : list)
                chat->Update();
            return done();
        },
        timeoutMs);
}

bool LogIn(ChatPeer& peer, const char* user, const char* password)
{
    // A result of 1 means only that the login has begun; whether it succeeds is known later, from
    // the callbacks.
    if (peer.chat.Login(user, password) != 1)
        return false;
    // Waiting for either outcome lets a refused login end at once and not after the full 30000 ms.
    // The last check then tells the two apart, as "disconnected" also ends the wait.
    return PumpUntil(
               {&peer.chat}, [&]
               { return peer.observer.Count("connected") > 0 || peer.observer.Count("disconnected") > 0; }) &&
           peer.observer.Has("connected");
}

} // namespace chat_test
