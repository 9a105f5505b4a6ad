// The function ids of the service protocol: field 1 of every request text
// ("f|<fid>|...") and of its reply. Each constant is named after the operation
// that sends the request; the component of that operation parses the reply.
#pragma once

namespace OrvaltFid
{

constexpr int sendHighScore = 0;
constexpr int SendGetServerConfig = 1;
constexpr int SendDownloadFile = 5;
constexpr int sendRegister = 11;
constexpr int sendRankGet = 12;
constexpr int sendRankGetFriends = 12;
constexpr int sendRankGetAroundPlayer = 13;
constexpr int sendChangeUserName = 14;
constexpr int SendLogin = 15;
constexpr int SendKeepAlive = 16;
constexpr int SendLogout = 17;
constexpr int sendChangePassword = 50;
constexpr int sendChangeEmail = 51;
constexpr int sendRetrievalPassword = 52;
constexpr int sendGetCountry = 53;
constexpr int sendChangeCountry = 54;
constexpr int sendGetUsedApp = 57;
constexpr int sendGetUserUID = 58;
constexpr int sendAddUserFriend = 59;
constexpr int sendDelUserFriend = 60;
constexpr int sendGetUserFriends = 61;
constexpr int sendConfirmUserFriend = 62;
constexpr int sendGetUserGameList = 63;
constexpr int sendGetUserState = 64;
constexpr int sendGetUserStoreData = 65;
constexpr int sendSetUserStoreData = 66;
constexpr int sendGetReputation = 67;
constexpr int sendPointUserReputation = 68;
constexpr int sendGetUserBestScore = 69;
constexpr int sendGetUserAvatar = 70;
constexpr int sendUploadUserAvatar = 71;
constexpr int sendDelUserStoreData = 72;
constexpr int sendGetUserFriendsCount = 73;
constexpr int SendGetMessageCount = 74;
constexpr int SendGetMessageHeader = 75;
constexpr int SendReadMessage = 76;
constexpr int SendOnlineMessage = 77;
constexpr int SendDeleteMessage = 78;
constexpr int sendGetUserInfo = 81;
constexpr int sendUpdateUserInfo = 82;
constexpr int SendGetAPNSInfo = 83;
constexpr int sendGetTrophyIcon = 84;
constexpr int sendAwardTrophy = 85;
constexpr int sendGetGameTrophyList = 86;
constexpr int sendGetUserGameTrophyList = 87;
constexpr int sendGetAdvRSS = 88;
constexpr int sendGetAdvAttachment = 89;
constexpr int sendGetGameIcon = 90;
constexpr int SendGetMySentMessageCount = 91;
constexpr int SendGetMySentMessageHeader = 92;
constexpr int SendReadMySentMessage = 93;
constexpr int SendDelMySentMessage = 94;
constexpr int SendGetProductInfo = 95;
constexpr int sendSetUserState = 97;
constexpr int sendGetGeneralConditions = 98;
constexpr int sendGetChatWarning = 99;
constexpr int sendDownloadUserAvatar = 101;
constexpr int sendDelUserAvatar = 102;
constexpr int sendGetUserAvatarList = 103;
constexpr int sendCheckReplayVideoAvailable = 104;
constexpr int sendAddVideoInfo = 105;
constexpr int sendAddVideoData = 106;
constexpr int SendGetLobbyServer = 107;
constexpr int SendGameInvitationGetLobbyServer = 108;
constexpr int sendSetUserMind = 110;
constexpr int sendGetLiveFeeds = 111;
constexpr int sendGetStyleList = 201;
constexpr int sendGetStyleContent = 202;
constexpr int sendGetStyleGZFile = 203;

// Ids that occur only in replies.
constexpr int kFriendsRanking = 8888; // a leaderboard reply parsed as a friends ranking
// A reply of the kind "g" answers a request the game wrote itself with that
// kind; its id is the number plus this.
constexpr int kGameReplyOffset = 500;
// The numbers of the game's own leaderboard requests (kind "g"): the top ten
// and the list around the player; their replies arrive as 612 and 613.
constexpr int kGameTopTen = 112;
constexpr int kGameAroundPlayer = 113;

} // namespace OrvaltFid
