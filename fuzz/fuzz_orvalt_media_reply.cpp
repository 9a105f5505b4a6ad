// libFuzzer target of the download, style, video and user-media parsers: the
// input is handed as the reply of a finished request to the file download
// (its raw form), to a style download, to the style list, to the video
// component and to the user component (its avatar, icon, feed, conditions and
// XML advertisement replies), and parsed; the observer reads every rest.
// Every kept text must fit the buffer it is kept in and every list its cap.
#include "FuzzReply.h"
#include "ReadingObserver.h"
#include "lib/Orvalt/src/Online/Common/OrvaltDownload.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltStyleDownload.h"
#include "lib/Orvalt/src/Online/Common/OrvaltStyleMgr.h"
#include "lib/Orvalt/src/Online/Common/OrvaltUser.h"
#include "lib/Orvalt/src/Online/Common/OrvaltYoutube.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// A kept text: null, or shorter than capacity (0: any length).
void Check(const char* text, size_t capacity)
{
    if (text && capacity > 0 && std::strlen(text) >= capacity)
        std::abort();
}

template <size_t N> void CheckBuffer(const char (&text)[N])
{
    if (strnlen(text, N) >= N)
        std::abort();
}

void CheckStyles(OrvaltStyleMgr& mgr)
{
    if (mgr.getStyleCount() < 0 || mgr.getStyleCount() > OrvaltStyleMgr::kMaxStyles)
        std::abort();
    for (int i = 0; i < mgr.getStyleCount(); ++i)
    {
        const OrvaltStyleMgr::_style& s = *mgr.getStyle(i);
        CheckBuffer(s.text1);
        CheckBuffer(s.text2);
        CheckBuffer(s.text3);
        CheckBuffer(s.text4);
        CheckBuffer(s.package);
        if (s.contentCount < 0 || static_cast<size_t>(s.contentCount) != s.contents.size() ||
            s.contentCount > OrvaltStyleMgr::kMaxContents)
            std::abort();
        for (const OrvaltStyleMgr::_styleContent& c : s.contents)
        {
            CheckBuffer(c.text);
            CheckBuffer(c.text2);
            CheckBuffer(c.text3);
        }
    }
}

void CheckUser(const OrvaltUser& u)
{
    Check(u.getUserAvatarKey(), OrvaltUser::kStampSize);
    Check(u.getUserAvatarLastUpdate(), OrvaltUser::kStampSize);
    Check(u.getOtherUserAvatarKey(), OrvaltUser::kStampSize);
    Check(u.getOtherUserAvatarLastUpdate(), OrvaltUser::kStampSize);
    Check(u.getOtherUserName(), OrvaltUser::kShortTextSize);
    Check(u.getUserAvatarData(), 0);
    Check(u.getOtherUserAvatarData(), 0);
    if (u.getAvatarCount() < 0 || u.getAvatarCount() > OrvaltUser::kMaxAvatars)
        std::abort();
    for (int i = 0; i < u.getAvatarCount(); ++i)
    {
        Check(u.getAvatarKey(i), OrvaltUser::kStampSize);
        Check(u.getAvatarLastUpdate(i), OrvaltUser::kStampSize);
    }
    Check(u.m_gameIconShort.Get(), OrvaltUser::kGameIconShortSize);
    Check(u.m_gameIcon.Get(), 0);
    Check(u.m_trophyIcon.Get(), 0);
    Check(u.m_trophyIcon2.Get(), 0);
    if (u.m_nLiveFeedCount < -1 || u.m_nLiveFeedCount > OrvaltUser::kMaxLiveFeeds ||
        (u.m_nLiveFeedCount >= 0 && static_cast<size_t>(u.m_nLiveFeedCount) != u.m_liveFeeds.size()))
        std::abort();
    for (const OrvaltUser::_LiveFeed& f : u.m_liveFeeds)
    {
        Check(f.first.Get(), 0);
        Check(f.second.Get(), 0);
    }
    for (const OrvaltRss::channel& c : u.rss.channels)
        for (const OrvaltRss::item& i : c.items)
            if (i.title.size() > (1u << 20))
                std::abort();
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
    OrvaltSereverConfig::s_urlMap["OstrelURL"] = "http://127.0.0.1:9/svc.php";
    OrvaltSereverConfig::s_urlMap["OstrDWURL"] = "http://127.0.0.1:9/dw.php";
    {
        OrvaltDownload download;
        download.RegisterObserver(&observer);
        ParseReply(download, data, size);

        OrvaltStyleDownload style;
        style.RegisterObserver(&observer);
        style.downloadStyleContent("http://127.0.0.1:9/s.gz", nullptr, nullptr, 0, 0);
        if (style.GetRequester())
            ParseReply(style, data, size);
        if (style.GetData() && (style.GetDataLength() != static_cast<int>(size) || style.IsDownloading()))
            std::abort();

        OrvaltStyleMgr* mgr = OrvaltStyleMgr::GetInstance();
        mgr->RegisterObserver(&observer);
        ParseReply(*mgr, data, size);
        CheckStyles(*mgr);
        // The content and package replies land on a current style.
        if (mgr->getStyleCount() > 0)
        {
            mgr->SetUID("1");
            mgr->sendGetStyleContent(0);
            ParseReply(*mgr, data, size);
            CheckStyles(*mgr);
        }
        OrvaltStyleMgr::ForceDestroy();

        OrvaltYoutube video;
        video.RegisterObserver(&observer);
        ParseReply(video, data, size);
        const char* id = video.GetVideoId();
        if (id && (std::strlen(id) == 0 || std::strlen(id) > OrvaltYoutube::kMaxVideoIdLength ||
                   std::strspn(id, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
                       std::strlen(id)))
            std::abort();

        OrvaltUser user;
        user.RegisterObserver(&observer);
        user.SetUID("1");
        for (int type = 0; type <= 2; ++type)
        {
            user.sendGetTrophyIcon(1, type);
            ParseReply(user, data, size);
        }
        CheckUser(user);
    }
    OrvaltSereverConfig::ResetStatics();
    return 0;
}
