// The 32-bit message types of the lobby protocol. Requests go from the client
// to the lobby server, replies and pushes come back; a reply carries a 32-bit
// status after its type (0 success), a push its payload directly. 97 is both a
// request (lobbies by name with game parameters) and the reply to 96. Types
// above kLobbyMaxMessageType are not the client's.
#pragma once

enum LobbyMessageType : int
{
    kLobbyEstablishConnection = 1, // int32 random number
    kLobbyConnectionEstablished = 2,
    kLobbyFinishConnection = 3, // int32 random number
    kLobbyConnectionFinished = 4,
    kLobbyLogin = 5, // int32 game id, str16 user, byte flag
    kLobbyLoginResult = 6, // status; str16, str16 (an 8-character code)
    kLobbyKeepAlive = 9,
    kLobbyKeepAliveAnswer = 10, // status
    kLobbyCreate = 11, // str16 name, byte, byte, int16, blob, blob, query
    kLobbyCreated = 12,
    kLobbyList = 13, // int32 user number, byte count, int32 first index, query, byte flag
    kLobbyListResult = 14,
    kLobbyJoin = 15, // int32 lobby id, byte, blob
    kLobbyJoined = 16, // status; int32 count, per member: str16 name, str16, byte status, str16 data
    kLobbyMemberJoined = 17, // str16 name, str16, byte status, str16 data
    kLobbyPush18 = 18,
    kLobbyLeave = 19,
    kLobbyLeft = 20,
    kLobbyMemberLeft = 21, // str16, str16 name
    kLobbyInfo = 22, // int32 lobby id
    kLobbyInfoResult = 23,
    kLobbyKickOut = 24, // str16 member name
    kLobbyKickOutResult = 25,
    kLobbyMemberRemoved = 32, // str16, str16 name
    kLobbySetGameParameter = 33, // blob, query when a parameter object is given
    kLobbyGameParameterSet = 34,
    kLobbyPush35 = 35,
    kLobbySetUserParameter = 36, // blob
    kLobbyUserParameterSet = 37,
    kLobbyMemberDataChanged = 38, // str16 name, str16, blob data
    kLobbySetPlayerStatus = 39, // byte status
    kLobbyPlayerStatusSet = 40,
    kLobbyMemberStatusChanged = 41, // str16 name, str16, byte status
    kLobbyLaunchGame = 42,
    kLobbyGameLaunched = 43,
    kLobbyGameStarted = 44,
    kLobbyRejoin = 45, // int32 lobby id
    kLobbyRejoined = 46,
    kLobbyMemberJoinedOrUpdated = 47, // as 17
    kLobbyGameServerAddress = 50, // str16 host, int16, int16 port, int32 value
    kLobbyByName = 52, // int32 0, byte 0, int32 0, blob name
    kLobbyByNameResult = 53,
    kLobbyOfFriends = 54, // int32 value, byte n, int32 0, byte flag, byte n, names
    kLobbyOfFriendsResult = 55,
    kLobbyAutoMatch = 56, // blob, int16, int16, blob
    kLobbyAutoMatchResult = 57, // status 0 or kLobbyAutoMatchAlsoSuccess
    kLobbyCancelAutoMatch = 74,
    kLobbyAutoMatchCancelled = 75,
    kLobbyAutoMatchNotice = 76,
    kLobbyClosed = 80,
    kLobbyListWithGameParam = 96, // as 13
    kLobbyListWithGameParamResult = 97, // status; int32 count, per lobby: see the online transport
    kLobbyByNameWithGameParam = 97, // request, as 52
    kLobbyByNameWithGameParamResult = 98,
    kLobbyOfFriendsWithGameParam = 99, // as 54
    kLobbyOfFriendsWithGameParamResult = 100,
};

constexpr int kLobbyMaxMessageType = 100;
// The auto-match result's second status that also means success.
constexpr int kLobbyAutoMatchAlsoSuccess = 16433;
