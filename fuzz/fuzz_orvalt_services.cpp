// libFuzzer target of the login, message and leaderboard replies. An input
// that starts with "f" or "g" is handed whole to each component as the reply
// of a finished request; any other input is steered: its first byte picks one
// of the components' reply ids and the status ("s" or "e"), the rest is the
// reply's data. After each parse every accessor is read over everything the
// component holds, and the limits of its buffers and lists are checked.
#include "FuzzReply.h"
#include "ReadingObserver.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLeaderboard.h"
#include "lib/Orvalt/src/Online/Common/OrvaltLogin.h"
#include "lib/Orvalt/src/Online/Common/OrvaltMessage.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kSteeredIds[] = {0, 11, 12, 13, 15, 16, 17, 74, 75, 76, 77, 83, 91, 92, 93, 95, 107, 612, 8888};

class TwoValueBoard : public OrvaltLeaderboard
{
public:
    TwoValueBoard() { m_nExtraCount = 2; }
};

unsigned g_sink = 0;

// Reads text whole; aborts when it is longer than limit characters.
void Read(const char* text, size_t limit)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (length > limit)
        std::abort();
    for (size_t i = 0; i < length; ++i)
        g_sink += static_cast<unsigned char>(text[i]);
}

void Parse(OrvaltWebComponent& component, const std::string& reply)
{
    ParseReply(component, reply.data(), reply.size());
}

void ReadLogin(const OrvaltLogin& login)
{
    Read(login.GetUID(), OrvaltWebComponent::kTokenSize - 1);
    Read(login.GetUserName(), OrvaltWebComponent::kTokenSize - 1);
    Read(login.GetUserNumber(), OrvaltWebComponent::kTokenSize - 1);
    Read(login.GetGct(), OrvaltWebComponent::kTokenSize - 1);
    Read(login.GetSuggestedUserName(), OrvaltLogin::kSuggestedNameSize - 1);
    Read(login.getAPNSIP(), OrvaltLogin::kHostSize - 1);
    Read(login.getAPNSFeedBackIP(), OrvaltLogin::kHostSize - 1);
    Read(login.getAPNSPublicPemPath(), OrvaltLogin::kPathSize - 1);
    Read(login.getAPNSPrivateKeyPemPath(), OrvaltLogin::kPathSize - 1);
    Read(login.getAPNSPrivateKeyPassword(), OrvaltLogin::kPathSize - 1);
    const int count = login.getProductListCount();
    if (count < 0 || count > OrvaltLogin::kMaxProducts)
        std::abort();
    for (int i = -1; i <= count; ++i)
    {
        g_sink +=
            static_cast<unsigned>(login.getProductGGI(i)) + static_cast<unsigned>(login.getProductID(i));
        Read(login.getProductName(i), OrvaltLogin::kPathSize - 1);
    }
}

void ReadMessages(const OrvaltMessage& messages)
{
    const int count = messages.getMsgListCount();
    if (count < 0 || count > OrvaltMessage::kMaxMessages)
        std::abort();
    const size_t limit = OrvaltMessage::kTextSize - 1;
    for (int i = -1; i <= count; ++i)
    {
        g_sink += static_cast<unsigned>(messages.getMsgID(i)) +
                  static_cast<unsigned>(messages.getMsgType(i)) +
                  static_cast<unsigned>(messages.getMsgReadState(i));
        Read(messages.getMsgTitle(i), limit);
        Read(messages.getMsgSender(i), limit);
        Read(messages.getMsgSenderNumber(i), limit);
        Read(messages.getMsgDesUserNumberList(i), limit);
        Read(messages.getMsgDesUserNameList(i), limit);
        Read(messages.getMsgCreatedTime(i), limit);
        for (int n = 0; n < 3; ++n)
        {
            std::unique_ptr<char[]> name(messages.getMsgDesUserName(i, n));
            std::unique_ptr<char[]> number(messages.getMsgDesUserNumber(i, n));
            Read(name.get(), OrvaltMessage::kDestinationEntrySize - 1);
            Read(number.get(), OrvaltMessage::kDestinationEntrySize - 1);
        }
    }
    for (int type = 0; type <= 64; ++type)
        for (int column = -1; column <= OrvaltMessage::kCountColumns; ++column)
            g_sink += static_cast<unsigned>(messages.getMsgCount(type, column));
    g_sink += static_cast<unsigned>(messages.getMySentMsgCount()) +
              static_cast<unsigned>(messages.getCurrentMsgPosition());
    if (messages.getMsgBody())
        g_sink += static_cast<unsigned>(std::strlen(messages.getMsgBody()));
}

void ReadBoard(const OrvaltLeaderboard& board)
{
    const int size = board.getLeaderboardSize();
    if (size < -1 || size > OrvaltLeaderboard::kMaxRows)
        std::abort();
    const size_t limit = OrvaltLeaderboard::kMaxTextLength;
    const int extras = board.GetExtraCount();
    for (int i = -1; i <= size; ++i)
    {
        Read(board.getLeaderboardEntryPlayerName(i), limit);
        Read(board.getLeaderboardEntryPlayerCountry(i), limit);
        g_sink += static_cast<unsigned>(board.getLeaderboardEntryPlayerPosition(i)) +
                  static_cast<unsigned>(board.getLeaderboardEntryPlayerScore(i));
        const int* data = board.getLeaderboardEntryPlayerScoreData(i);
        for (int v = 0; data && v < extras; ++v)
            g_sink += static_cast<unsigned>(data[v]);
        const char* name = nullptr;
        int position = 0;
        int score = 0;
        const int* values = nullptr;
        int valueCount = 0;
        if (board.getLeaderboardEntry(i, name, position, score, values, valueCount))
        {
            Read(name, limit);
            for (int v = 0; values && v < valueCount; ++v)
                g_sink += static_cast<unsigned>(values[v]);
        }
    }
    const int* own = board.getCurrentPlayerLeaderboardScoreData();
    for (int v = 0; own && v < extras; ++v)
        g_sink += static_cast<unsigned>(own[v]);
    Read(board.getCurrentPlayerLeaderboardCountry(), limit);
    g_sink += static_cast<unsigned>(board.getCurrentPlayerLeaderboardPosition()) +
              static_cast<unsigned>(board.getCurrentPlayerLeaderboardScore());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        OrvaltSereverConfig::ResetStatics();
        return true;
    }();
    (void)ready;
    if (size == 0 || size > (1 << 16))
        return 0;
    std::string reply;
    if (data[0] == 'f' || data[0] == 'g')
    {
        reply.assign(reinterpret_cast<const char*>(data), size);
    }
    else
    {
        const int fid = kSteeredIds[data[0] % (sizeof(kSteeredIds) / sizeof(kSteeredIds[0]))];
        const bool failure = (data[0] & 0x80) != 0;
        reply = fid >= 500 ? "g|" + std::to_string(fid - 500) : "f|" + std::to_string(fid);
        reply += failure ? "|r|e|" : "|r|s|";
        reply.append(reinterpret_cast<const char*>(data + 1), size - 1);
    }

    ReadingObserver observer;
    OrvaltLogin login;
    OrvaltMessage messages;
    OrvaltLeaderboard board;
    TwoValueBoard valuedBoard;
    for (OrvaltWebComponent* component :
         std::vector<OrvaltWebComponent*>{&login, &messages, &board, &valuedBoard})
        component->RegisterObserver(&observer);

    // The login twice: a second reply replaces what the first left.
    Parse(login, reply);
    Parse(login, reply);
    ReadLogin(login);
    messages.SendReadMessage(3); // refused (no user id), but the current id is 3
    Parse(messages, reply);
    ReadMessages(messages);
    board.sendRankGet(-1, 0, 1, 2, true); // refused, but the rows are read with countries
    Parse(board, reply);
    ReadBoard(board);
    Parse(valuedBoard, reply);
    ReadBoard(valuedBoard);
    g_sink += observer.sum;
    return 0;
}
