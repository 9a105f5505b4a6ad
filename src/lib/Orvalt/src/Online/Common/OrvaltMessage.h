// The service's message box: sends a message to another user, counts the
// messages of each type, lists message headers and reads one message, and the
// same for the messages the player has sent. The game invites a friend to an
// online game with a message of type 8.
//
// A message type is one bit: 1, 2, 4, 8, 16 or 32; the requests that filter by
// type carry the bits that are set as a list ("2,4" for 6).
//
// The component holds the last header list (inbox or sent, whichever came
// last), the last counts, the last body read and the id last asked for; each
// reply of a kind replaces what the one before left. Every text of a header is
// cut to kTextSize - 1 characters, and a list to the records the reply holds
// and kMaxMessages. Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <vector>

class OrvaltMessage : public OrvaltWebComponent
{
public:
    static constexpr int kTextSize = 128;            // each text of a header, terminator included
    static constexpr int kTypeRows = 6;              // the type bits 1 << 0 .. 1 << 5
    static constexpr int kCountColumns = 3;          // the service's three counts per type
    static constexpr int kTypeListSize = 64;         // "1,2,4,8,16,32" and its terminator fit easily
    static constexpr int kDestinationEntrySize = 16; // one entry of a destination list, terminator included
    static constexpr int kMaxMessages = 512;         // a header list longer than this is cut
    static constexpr int kCountTypeBits = 16;        // the count request filters by the bits 1 .. 16
    static constexpr int kHeaderTypeBits = 32;       // the header request by the bits 1 .. 32

    // Takes the service from the server configuration; nothing held, current id -1.
    OrvaltMessage();
    ~OrvaltMessage() override;

    // The requests: 1 when sent; 0 when refused (the observer has heard
    // OnRequestFailure(fid, -100), nothing sent): a required text null or "",
    // a "|" in any text, no user id, a request that does not fit a GET.
    //
    // f|77|...|t|<type>|l|<title>|o|<text>| then un|<recipient>| (byName) or
    // n|<recipient>|. Recipient, title and text are required, textLength must
    // not be 0 (it is not sent) and type must not be 1.
    int SendOnlineMessage(const char* recipient, int type, const char* title, const char* text,
                          int textLength, bool byName);
    // f|74|; with t|<type list>|r|<r>| unless types is -1.
    int SendGetMessageCount(int types, int r);
    // f|75|...|[t|<type list>|]r|<r>|a|<a>|c|<c>| (no "t" when types is -1).
    int SendGetMessageHeader(int types, int r, int a, int c);
    // f|76|...|m|<id>|; id becomes the current message id.
    int SendReadMessage(int id);
    // f|78|...|m|<id>|
    int SendDeleteMessage(int id);
    // f|91|
    int SendGetMySentMessageCount();
    // f|92|...|a|<a>|c|<c>|
    int SendGetMySentMessageHeader(int a, int c);
    // f|93|...|m|<id>|; id becomes the current message id.
    int SendReadMySentMessage(int id);
    // f|94|...|m|<id>|
    int SendDelMySentMessage(int id);

    // The header list. For an index 0 .. count - 1; outside it -1, null, -1 and 0.
    int getMsgListCount() const { return static_cast<int>(m_messages.size()); }
    int getMsgID(int i) const;
    const char* getMsgTitle(int i) const;
    const char* getMsgSenderNumber(int i) const;
    const char* getMsgSender(int i) const;
    // The destinations of a sent message, comma-separated ("" in an inbox list).
    const char* getMsgDesUserNumberList(int i) const;
    const char* getMsgDesUserNameList(int i) const;
    const char* getMsgCreatedTime(int i) const;
    int getMsgType(int i) const;
    int getMsgReadState(int i) const;
    // Entry n of message i's destination list as a new kDestinationEntrySize
    // text (new[]; the caller releases it with delete[]), cut to 15 characters,
    // "" when the list has fewer entries. Null when i is outside the list, n
    // is negative or the message holds no destination list.
    char* getMsgDesUserName(int i, int n) const;
    char* getMsgDesUserNumber(int i, int n) const;

    // The count of a type bit (1, 2, 4, 8, 16 or 32) in column 0 .. 2; -1 for
    // any other type or column.
    int getMsgCount(int type, int column) const;
    int getMySentMsgCount() const { return m_nSentCount; }
    // The last message read (f|76| or f|93|), or null.
    const char* getMsgBody() const { return m_pBody; }
    int getCurrentMsgID() const { return m_nCurrentMsgId; }
    // The index in the list whose id is the current message id, or -1.
    int getCurrentMsgPosition() const;

protected:
    void OnUpdateSuccess(int fid) override;

private:
    // One header; an inbox list fills id, type, title, sender, sender number,
    // creation time and read state, a sent list id, title, destinations and
    // creation time.
    struct Header
    {
        int id = 0;
        char title[kTextSize] = {};
        char senderNumber[kTextSize] = {};
        char sender[kTextSize] = {};
        char destinationNumbers[kTextSize] = {}; // comma-separated
        char destinationNames[kTextSize] = {};   // comma-separated
        char created[kTextSize] = {};            // as the service writes it
        int type = 0;
        unsigned char read = 0; // 0 or 1
    };

    const Header* At(int i) const;
    static char* DestinationEntry(const char* list, int n);
    int SendWithMessageId(int fid, int id);
    void ReadCounts();
    void ReadHeaders(bool sent);
    void ReadBody();

    std::vector<Header> m_messages;              // the last header list
    int m_counts[kTypeRows][kCountColumns] = {}; // row r: the type bit 1 << r
    int m_nSentCount = 0;                        // from the last reply to f|91|
    char* m_pBody = nullptr;                     // owned: the last message read
    int m_nCurrentMsgId = -1;                    // the id last asked for, -1 at first
};
