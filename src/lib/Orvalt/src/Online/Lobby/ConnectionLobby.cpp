#include "lib/Orvalt/src/Online/Lobby/ConnectionLobby.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Lobby/CLobbyParameterAndQuery.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"
#include "lib/Orvalt/src/Online/Lobby/LobbyMessageType.h"

#include <cstring>

namespace
{
constexpr int kMaxFieldLength = 32767; // what a 16-bit length (or a short parameter) carries
// The shortest frame body the client reads: the two marker bytes and the type.
constexpr int kLobbyMinimumBody = 6;

DataPacket* NewLobbyPacket(DataPacket* copyOf)
{
    return copyOf ? new DataPacketLobby(copyOf) : new DataPacketLobby;
}

int Now()
{
    return static_cast<int>(QV_API_GET_TIME());
}

// A whole-length name that fits its field, or -1.
int NameLength(const char* name)
{
    if (!name)
        return -1;
    const size_t length = strnlen(name, kMaxFieldLength + 1);
    return length == 0 || length > kMaxFieldLength ? -1 : static_cast<int>(length);
}

bool FitsField(int length)
{
    return length <= kMaxFieldLength;
}
} // namespace

ConnectionLobby::ConnectionLobby(const char* host, int port) : Connection(host, port), m_iLobbyRequestTime(0) {}

ConnectionLobby::~ConnectionLobby() = default;

const Connection::FrameRules& ConnectionLobby::Rules() const
{
    static const FrameRules s_rules = {DataPacketLobby::kHeaderBytes, kLobbyMinimumBody, true, "ConnectionLobby",
                                       &NewLobbyPacket};
    return s_rules;
}

DataPacketLobby* ConnectionLobby::NewMessage(int type) const
{
    DataPacketLobby* p = new DataPacketLobby;
    p->InitMessage(type);
    return p;
}

bool ConnectionLobby::Queue(DataPacket* p)
{
    return QueueMessage(p, true);
}

bool ConnectionLobby::QueueWithInt(int type, int value)
{
    DataPacketLobby* p = NewMessage(type);
    p->addInt(value);
    return Queue(p);
}

bool ConnectionLobby::AddQuery(DataPacket* p, CLobbyParameterAndQuery* parameters, bool zeroWhenNone) const
{
    int length = 0;
    char* packed = parameters ? parameters->PackParameter(length) : nullptr;
    bool fits = true;
    if (packed && length > 0)
    {
        fits = FitsField(length);
        if (fits)
            p->addQueryString(packed, static_cast<short>(length));
    }
    else if (zeroWhenNone)
    {
        p->addByte(0); // no parameters: a packed list of 0 entries
    }
    delete[] packed;
    return fits;
}

void ConnectionLobby::sendEstablishConnectionPackage()
{
    ResetReceive();
    const int random = static_cast<int>(QV_API_GET_RANDOM(getName()));
    DataPacketLobby* p = NewMessage(kLobbyEstablishConnection);
    p->addInt(random);
    QueueMessage(p, false);
    SetTimeOfLastRequest();
    m_iLobbyRequestTime = Now();
}

void ConnectionLobby::sendFinishConnectionPackage()
{
    const int random = static_cast<int>(QV_API_GET_RANDOM(getName()));
    DataPacketLobby* p = NewMessage(kLobbyFinishConnection);
    p->addInt(random);
    QueueMessage(p, false);
    SetTimeOfLastRequest();
    SetRequestTime();
}

bool ConnectionLobby::keepConnectionAlive()
{
    if (!KeepAliveDue())
        return false;
    return QueueMessage(NewMessage(kLobbyKeepAlive), false);
}

bool ConnectionLobby::sendLobbyLoginPackage(long gameId, const char* user, short length, unsigned char flag)
{
    if (!user || length <= 0 || user[0] == '\0')
        return Refuse("sendLobbyLoginPackage", "no user name");
    DataPacketLobby* p = NewMessage(kLobbyLogin);
    p->addInt(static_cast<int>(gameId));
    p->addShortLenString(user, length);
    p->addByte(flag);
    return Queue(p);
}

bool ConnectionLobby::SendCreate(const char* name, unsigned char first, unsigned char second, int limit,
                                 const char* data, int length, const char* data2, int length2,
                                 CLobbyParameterAndQuery* parameters)
{
    const int nameLength = NameLength(name);
    if (nameLength < 0)
        return Refuse("sendCreateLobbyPackage", "no lobby name");
    if (!FitsField(length) || !FitsField(length2))
        return Refuse("sendCreateLobbyPackage", "data too long");
    DataPacketLobby* p = NewMessage(kLobbyCreate);
    p->addShortLenString(name, static_cast<short>(nameLength));
    p->addByte(first);
    p->addByte(second);
    p->addShort(static_cast<short>(limit));
    p->addBlob(data, static_cast<short>(length));
    p->addBlob(data2, static_cast<short>(length2)); // a null second blob is left out; servers rely on it
    if (!AddQuery(p, parameters, true))
        return Drop(p, "sendCreateLobbyPackage", "parameters too long");
    return Queue(p);
}

bool ConnectionLobby::sendCreateLobbyPackage(int, const char* name, unsigned char first, unsigned char second,
                                             int limit, const char* data, int length, const char* data2,
                                             int length2, CLobbyParameterAndQuery* parameters)
{
    return SendCreate(name, first, second, limit, data, length, data2, length2, parameters);
}

bool ConnectionLobby::sendCreateLobbyPackage(int, const char* name, unsigned char first, unsigned char second,
                                             int limit, DataPacket* data, DataPacket* data2,
                                             CLobbyParameterAndQuery* parameters)
{
    const char* bytes = data ? reinterpret_cast<const char*>(data->getMessageBody()) : nullptr;
    const char* bytes2 = data2 ? reinterpret_cast<const char*>(data2->getMessageBody()) : nullptr;
    return SendCreate(name, first, second, limit, bytes, data ? data->getMessageLen() : 0, bytes2,
                      data2 ? data2->getMessageLen() : 0, parameters);
}

bool ConnectionLobby::SendList(int type, int value, int first, unsigned char count,
                               CLobbyParameterAndQuery* parameters, unsigned char flag)
{
    DataPacketLobby* p = NewMessage(type);
    p->addInt(value);
    p->addByte(count);
    p->addInt(first);
    if (!AddQuery(p, parameters, true))
        return Drop(p, "sendGetLobbyListPackage", "parameters too long");
    p->addByte(flag);
    return Queue(p);
}

bool ConnectionLobby::sendGetLobbyListPackage(int, int value, int first, unsigned char count,
                                              CLobbyParameterAndQuery* parameters, unsigned char flag)
{
    return SendList(kLobbyList, value, first, count, parameters, flag);
}

bool ConnectionLobby::sendGetLobbyListPackageWithGameParam(int, int value, int first, unsigned char count,
                                                           CLobbyParameterAndQuery* parameters,
                                                           unsigned char flag)
{
    return SendList(kLobbyListWithGameParam, value, first, count, parameters, flag);
}

bool ConnectionLobby::sendJoinLobbyPackage(int lobbyId, unsigned char value, const char* data, int length)
{
    if (!FitsField(length))
        return Refuse("sendJoinLobbyPackage", "data too long");
    DataPacketLobby* p = NewMessage(kLobbyJoin);
    p->addInt(lobbyId);
    p->addByte(value);
    p->addBlob(data, static_cast<short>(length)); // a null blob is left out
    return Queue(p);
}

bool ConnectionLobby::sendLeaveLobbyPackage()
{
    return Queue(NewMessage(kLobbyLeave));
}

bool ConnectionLobby::sendGetLobbyInfo(int lobbyId)
{
    return QueueWithInt(kLobbyInfo, lobbyId);
}

bool ConnectionLobby::sendKickOutPackage(const char* name)
{
    const int length = NameLength(name);
    if (length < 0)
        return Refuse("sendKickOutPackage", "no member name");
    DataPacketLobby* p = NewMessage(kLobbyKickOut);
    p->addShortLenString(name, static_cast<short>(length));
    return Queue(p);
}

bool ConnectionLobby::sendSetGameParameter(const char* data, short length, CLobbyParameterAndQuery* parameters)
{
    DataPacketLobby* p = NewMessage(kLobbySetGameParameter);
    p->addBlob(data, length);
    if (!AddQuery(p, parameters, false))
        return Drop(p, "sendSetGameParameter", "parameters too long");
    return Queue(p);
}

bool ConnectionLobby::sendSetUserParameter(const char* data, short length)
{
    DataPacketLobby* p = NewMessage(kLobbySetUserParameter);
    p->addBlob(data, length);
    return Queue(p);
}

bool ConnectionLobby::sendSetPlayerStatusPackage(unsigned char status)
{
    DataPacketLobby* p = NewMessage(kLobbySetPlayerStatus);
    p->addByte(status);
    return Queue(p);
}

bool ConnectionLobby::sendLunchLobbyGamePackage()
{
    return Queue(NewMessage(kLobbyLaunchGame));
}

bool ConnectionLobby::sendRejoinLobbyPackage(int lobbyId)
{
    return QueueWithInt(kLobbyRejoin, lobbyId);
}

bool ConnectionLobby::SendByName(int type, const char* builder, const char* name)
{
    const int length = NameLength(name);
    if (length < 0)
        return Refuse(builder, "no lobby name");
    DataPacketLobby* p = NewMessage(type);
    p->addInt(0);
    p->addByte(0);
    p->addInt(0);
    p->addBlob(name, static_cast<short>(length));
    return Queue(p);
}

bool ConnectionLobby::sendGetLobbyForName(const char* name)
{
    return SendByName(kLobbyByName, "sendGetLobbyForName", name);
}

bool ConnectionLobby::sendGetLobbyForNameWithGameParam(const char* name)
{
    return SendByName(kLobbyByNameWithGameParam, "sendGetLobbyForNameWithGameParam", name);
}

bool ConnectionLobby::SendOfFriends(int type, int value, unsigned char flag, unsigned char n, const char* list,
                                    int length)
{
    if (!FitsField(length))
        return Refuse("sendGetLobbyForFriend", "name list too long");
    DataPacketLobby* p = NewMessage(type);
    p->addInt(value);
    p->addByte(n);
    p->addInt(0);
    p->addByte(flag);
    p->addByte(n);
    p->addQueryString(list, static_cast<short>(length));
    return Queue(p);
}

bool ConnectionLobby::sendGetLobbyForFriend(int value, unsigned char flag, unsigned char n, const char* list,
                                            int length)
{
    return SendOfFriends(kLobbyOfFriends, value, flag, n, list, length);
}

bool ConnectionLobby::sendGetLobbyForFriendWithGameParam(int value, unsigned char flag, unsigned char n,
                                                         const char* list, int length)
{
    return SendOfFriends(kLobbyOfFriendsWithGameParam, value, flag, n, list, length);
}

bool ConnectionLobby::sendAutoMatchPackage(const char* data, int length, const char* data2, int length2,
                                           short first, short second)
{
    if (!FitsField(length) || !FitsField(length2))
        return Refuse("sendAutoMatchPackage", "data too long");
    DataPacketLobby* p = NewMessage(kLobbyAutoMatch);
    p->addBlob(data, static_cast<short>(length));
    p->addShort(first);
    p->addShort(second);
    p->addBlob(data2, static_cast<short>(length2));
    return Queue(p);
}

bool ConnectionLobby::sendCancelAutoMatchPackage()
{
    return Queue(NewMessage(kLobbyCancelAutoMatch));
}
