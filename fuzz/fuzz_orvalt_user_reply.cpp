// libFuzzer target of the users' and friends' reply parsers: the input is
// handed to both components as the reply of a finished request and parsed
// (OnUpdateParse), and to the trophy count; the observer reads every rest.
// Every kept text is read whole and must fit the buffer it is kept in; the
// lists must stay within their caps.
#include "FuzzReply.h"
#include "ReadingObserver.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUserFriend.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A kept text: null, or shorter than capacity (0: any length).
void Check(const char* text, size_t capacity)
{
    if (text && capacity > 0 && std::strlen(text) >= capacity)
        std::abort();
}

void CheckFriends(const OrvaltUserFriend& f)
{
    if (f.GetFriendsCount() < 0)
        std::abort();
    for (int i = 0; i < f.GetFriendsCount() && f.GetName(i); ++i)
    {
        if (i >= OrvaltUserFriend::kMaxFriends)
            std::abort();
        Check(f.GetUserNumber(i), OrvaltUserFriend::kTextSize);
        Check(f.GetName(i), OrvaltUserFriend::kTextSize);
        Check(f.GetCountry(i), OrvaltUserFriend::kTextSize);
        Check(f.GetCurrentGame(i), OrvaltUserFriend::kTextSize);
        Check(f.GetLanguage(i), OrvaltUserFriend::kLanguageSize);
        Check(f.GetAvatarKey(i), OrvaltUserFriend::kAvatarStampSize);
        Check(f.GetAvatarLastUpdate(i), OrvaltUserFriend::kAvatarStampSize);
    }
}

void CheckUser(const OrvaltUser& u)
{
    Check(u.getUserName(), OrvaltUser::kShortTextSize);
    Check(u.getOtherUserName(), OrvaltUser::kShortTextSize);
    Check(u.getUserStateText(), OrvaltUser::kShortTextSize);
    Check(u.getEmail(), OrvaltUser::kTextSize);
    Check(u.getCountry(), OrvaltUser::kTextSize);
    Check(u.getFirstName(), OrvaltUser::kTextSize);
    Check(u.getLastName(), OrvaltUser::kTextSize);
    Check(u.getBirthday(), OrvaltUser::kTextSize);
    Check(u.getUserInfoLastValue(), OrvaltUser::kLongTextSize);
    Check(u.getUserData(), 0);
    Check(u.getLookedUpUID(), 0);
    if (u.getNumberUserGameList() < 0 || u.getNumberUserGameList() > OrvaltUser::kMaxGames)
        std::abort();
    for (int i = 0; i < u.getNumberUserGameList(); ++i)
    {
        Check(u.getUserGamePID(i), OrvaltUser::kTextSize);
        Check(u.getUserGameName(i), OrvaltUser::kTextSize);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)ready;
    if (size > (1 << 16))
        return 0;
    ReadingObserver observer;
    OrvaltSereverConfig::ResetStatics();
    {
        OrvaltUserFriend friends;
        friends.RegisterObserver(&observer);
        ParseReply(friends, data, size);
        CheckFriends(friends);

        OrvaltUser user;
        user.RegisterObserver(&observer);
        ParseReply(user, data, size);
        CheckUser(user);
        std::vector<char> text(data, data + size);
        user.processUserTrophy(text.data(), static_cast<int>(text.size()));
        Check(user.getOtherUserName(), OrvaltUser::kShortTextSize);
    }
    OrvaltSereverConfig::ResetStatics();
    return 0;
}
