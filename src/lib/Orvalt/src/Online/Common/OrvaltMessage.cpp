/*
 * Builds the message box requests and turns their replies into counts, headers and a body that the
 * getters read later. A send method puts its fields into an OrvaltRequestText and passes it to
 * SendRequestByGet; when the reply is in, OnUpdateSuccess picks the reader by request id, and that
 * reader parses the text between m_pCursor and m_pCursorEnd. Texts returned by the header getters
 * point into the held list, so the next header reply, inbox or sent, makes them invalid.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltMessage.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/BoundedText.h"
#include "lib/Orvalt/src/Online/Common/internal/OwnedText.h"
#include "lib/Orvalt/src/Online/Common/internal/ReplyFields.h"

#include <cstring>

using orvalt_internal::CopyField;
using orvalt_internal::FieldInt;
using orvalt_internal::FieldReader;
using orvalt_internal::FieldSpan;
using orvalt_internal::Given;

namespace
{
// The bits of types from 1 up to highestBit, ascending, as "1,16".
void TypeList(int types, int highestBit, char* buffer, size_t size)
{
    orvalt_internal::BoundedText out(buffer, size);
    // Bits above highestBit are dropped without notice: 38 (32 + 4 + 2) with a limit of 16 gives
    // "2,4", and 32 alone gives an empty list.
    for (int bit = 1; bit <= highestBit; bit <<= 1)
    {
        if ((types & bit) == 0)
            continue;
        if (out.Length() > 0)
            out.Put(",");
        out.PutInt(bit);
    }
}

// The reply's fields after the message box's "f|<fid>|r|s|".
FieldReader Fields(const char* cursor, const char* end)
{
    return FieldReader(cursor, cursor ? static_cast<size_t>(end - cursor) : 0, '|');
}
} // namespace

OrvaltMessage::OrvaltMessage()
{
    LoadConfig();
    CreateRequester();
}

OrvaltMessage::~OrvaltMessage()
{
    delete[] m_pBody;
}

int OrvaltMessage::SendOnlineMessage(const char* recipient, int type, const char* title, const char* text,
                                     int textLength, bool byName)
{
    if (!Given(recipient) || !Given(title) || !Given(text) || textLength == 0 || type == 1)
        return Refuse(OrvaltFid::SendOnlineMessage, false, "recipient, title, text or type missing");
    OrvaltRequestText request(OrvaltFid::SendOnlineMessage, GetGGI(), GetUID());
    request.Add("t", type).Add("l", title).Add("o", text).Add(byName ? "un" : "n", recipient);
    return SendRequestByGet(request);
}

int OrvaltMessage::SendGetMessageCount(int types, int r)
{
    OrvaltRequestText request(OrvaltFid::SendGetMessageCount, GetGGI(), GetUID());
    if (types != -1)
    {
        char list[kTypeListSize];
        TypeList(types, kCountTypeBits, list, sizeof(list));
        // Here r travels only together with a type list, so with types -1 its value is not sent;
        // SendGetMessageHeader sends r in both cases.
        request.Add("t", list).Add("r", r);
    }
    return SendRequestByGet(request);
}

int OrvaltMessage::SendGetMessageHeader(int types, int r, int a, int c)
{
    OrvaltRequestText request(OrvaltFid::SendGetMessageHeader, GetGGI(), GetUID());
    if (types != -1)
    {
        char list[kTypeListSize];
        TypeList(types, kHeaderTypeBits, list, sizeof(list));
        request.Add("t", list);
    }
    request.Add("r", r).Add("a", a).Add("c", c);
    return SendRequestByGet(request);
}

int OrvaltMessage::SendWithMessageId(int fid, int id)
{
    OrvaltRequestText request(fid, GetGGI(), GetUID());
    request.Add("m", id);
    return SendRequestByGet(request);
}

int OrvaltMessage::SendReadMessage(int id)
{
    // Set before the send, so even a refused request changes the current id, while m_pBody keeps
    // the earlier message until a reply arrives.
    m_nCurrentMsgId = id;
    return SendWithMessageId(OrvaltFid::SendReadMessage, id);
}

int OrvaltMessage::SendDeleteMessage(int id)
{
    return SendWithMessageId(OrvaltFid::SendDeleteMessage, id);
}

int OrvaltMessage::SendGetMySentMessageCount()
{
    return SendRequestByGet(OrvaltRequestText(OrvaltFid::SendGetMySentMessageCount, GetGGI(), GetUID()));
}

int OrvaltMessage::SendGetMySentMessageHeader(int a, int c)
{
    OrvaltRequestText request(OrvaltFid::SendGetMySentMessageHeader, GetGGI(), GetUID());
    request.Add("a", a).Add("c", c);
    return SendRequestByGet(request);
}

int OrvaltMessage::SendReadMySentMessage(int id)
{
    // Inbox and sent reads share this one id, and getCurrentMsgPosition looks it up in whichever
    // list is held at that moment.
    m_nCurrentMsgId = id;
    return SendWithMessageId(OrvaltFid::SendReadMySentMessage, id);
}

int OrvaltMessage::SendDelMySentMessage(int id)
{
    return SendWithMessageId(OrvaltFid::SendDelMySentMessage, id);
}

const OrvaltMessage::Header* OrvaltMessage::At(int i) const
{
    // The one range check behind the header getters. The pointer leads into m_messages and must
    // not be kept across a ReadHeaders call, which clears the vector.
    return i >= 0 && i < getMsgListCount() ? &m_messages[static_cast<size_t>(i)] : nullptr;
}

int OrvaltMessage::getMsgID(int i) const
{
    const Header* header = At(i);
    return header ? header->id : -1;
}

const char* OrvaltMessage::getMsgTitle(int i) const
{
    const Header* header = At(i);
    return header ? header->title : nullptr;
}

const char* OrvaltMessage::getMsgSenderNumber(int i) const
{
    const Header* header = At(i);
    return header ? header->senderNumber : nullptr;
}

const char* OrvaltMessage::getMsgSender(int i) const
{
    const Header* header = At(i);
    return header ? header->sender : nullptr;
}

const char* OrvaltMessage::getMsgDesUserNumberList(int i) const
{
    const Header* header = At(i);
    return header ? header->destinationNumbers : nullptr;
}

const char* OrvaltMessage::getMsgDesUserNameList(int i) const
{
    const Header* header = At(i);
    return header ? header->destinationNames : nullptr;
}

const char* OrvaltMessage::getMsgCreatedTime(int i) const
{
    const Header* header = At(i);
    return header ? header->created : nullptr;
}

int OrvaltMessage::getMsgType(int i) const
{
    const Header* header = At(i);
    // ReadHeaders sets no type for a sent list, so its entries answer 0, while -1 marks an index
    // outside the list.
    return header ? header->type : -1;
}

int OrvaltMessage::getMsgReadState(int i) const
{
    const Header* header = At(i);
    return header ? header->read : 0;
}

char* OrvaltMessage::DestinationEntry(const char* list, int n)
{
    // A null list comes from an index outside the header list, an empty one from an inbox header;
    // neither allocates, so the caller has nothing to release.
    if (!list || list[0] == '\0' || n < 0)
        return nullptr;
    char* entry = new char[kDestinationEntrySize]();
    // The list was itself cut to kTextSize - 1 characters when it was stored, so entries near its
    // end can be shortened or missing.
    CopyField(FieldReader(list, std::strlen(list), ',').At(n), entry, kDestinationEntrySize);
    return entry;
}

char* OrvaltMessage::getMsgDesUserName(int i, int n) const
{
    return DestinationEntry(getMsgDesUserNameList(i), n);
}

char* OrvaltMessage::getMsgDesUserNumber(int i, int n) const
{
    return DestinationEntry(getMsgDesUserNumberList(i), n);
}

int OrvaltMessage::getMsgCount(int type, int column) const
{
    if (column < 0 || column >= kCountColumns)
        return -1;
    // Only a single bit matches: 8 is 1 << 3 and reads row 3, while a combination such as 6
    // matches no row and ends in -1.
    for (int row = 0; row < kTypeRows; ++row)
        if (type == 1 << row)
            return m_counts[row][column];
    return -1;
}

int OrvaltMessage::getCurrentMsgPosition() const
{
    // With duplicate ids the first index wins. The position holds only for the present list, so
    // ask again after each header reply.
    for (int i = 0; i < getMsgListCount(); ++i)
        if (m_messages[static_cast<size_t>(i)].id == m_nCurrentMsgId)
            return i;
    return -1;
}

void OrvaltMessage::OnUpdateSuccess(int fid)
{
    switch (fid)
    {
    case OrvaltFid::SendGetMessageCount:
        ReadCounts();
        break;
    case OrvaltFid::SendGetMessageHeader:
        ReadHeaders(false);
        break;
    case OrvaltFid::SendGetMySentMessageHeader:
        ReadHeaders(true);
        break;
    case OrvaltFid::SendReadMessage:
    // Both kinds of read fill the same body, so reading a sent message replaces an inbox message
    // read before it.
    case OrvaltFid::SendReadMySentMessage:
        ReadBody();
        break;
    case OrvaltFid::SendGetMySentMessageCount:
        m_nSentCount = FieldInt(Fields(m_pCursor, m_pCursorEnd).Next());
        break;
    // Sending and deleting store nothing: a deleted message stays in the held list until the next
    // header reply.
    default:
        break;
    }
    // Comes after the readers, so whatever the base class does with the success already finds the
    // new data in place.
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

// Record r (at "|") belongs to the type bit 1 << r: <any>^<count>^<count>^<count>.
void OrvaltMessage::ReadCounts()
{
    std::memset(m_counts, 0, sizeof(m_counts));
    FieldReader records = Fields(m_pCursor, m_pCursorEnd);
    for (int row = 0; row < kTypeRows; ++row)
    {
        // A record's place alone decides its type; the skipped first part is not checked. If the
        // third record is "x^5^2^0", row 2 becomes 5, 2, 0 and getMsgCount(4, 0) returns 5.
        FieldReader record(records.Next(), '^');
        record.Skip(1);
        for (int column = 0; column < kCountColumns; ++column)
            m_counts[row][column] = FieldInt(record.Next());
    }
}

// <any>|<count>|<any>| then the records, each split at "^":
//   inbox: id, type, title, sender name, sender number, creation time, read flag;
//   sent:  id, title, destination numbers, destination names, creation time.
// The list holds the records there are, never more than the count says or
// kMaxMessages; a negative count leaves it empty.
void OrvaltMessage::ReadHeaders(bool sent)
{
    m_messages.clear();
    FieldReader fields = Fields(m_pCursor, m_pCursorEnd);
    fields.Skip(1);
    const int count = FieldInt(fields.Next());
    fields.Skip(1);
    // Must come before reserve, where a negative count cast to size_t would turn into an enormous
    // size.
    if (count < 0)
    {
        QV_DEBUG_OUT("OrvaltMessage::OnUpdateSuccess(): negative header count %d refused\n", count);
        return;
    }
    const int wanted = count < kMaxMessages ? count : kMaxMessages;
    // The count is only the reply's claim and a Header takes over 700 bytes, so at most 16 are
    // reserved ahead; the vector grows if more records really come.
    m_messages.reserve(static_cast<size_t>(wanted < 16 ? wanted : 16));
    FieldSpan field;
    // The text after the last "|" is empty and unterminated, hence no record, but an empty record
    // closed by "|" still takes an index. A count of 3 with one record gives a list of one.
    while (getMsgListCount() < wanted && fields.Next(&field) && (field.terminated || field.length > 0))
    {
        Header header;
        FieldReader record(field, '^');
        header.id = FieldInt(record.Next());
        // Each Next consumes a field, so the calls must keep the order of the record. Fields a
        // branch does not read keep their defaults, which is how an inbox header gets empty
        // destination lists.
        if (sent)
        {
            CopyField(record.Next(), header.title, sizeof(header.title));
            CopyField(record.Next(), header.destinationNumbers, sizeof(header.destinationNumbers));
            CopyField(record.Next(), header.destinationNames, sizeof(header.destinationNames));
            CopyField(record.Next(), header.created, sizeof(header.created));
        }
        else
        {
            header.type = FieldInt(record.Next());
            CopyField(record.Next(), header.title, sizeof(header.title));
            CopyField(record.Next(), header.sender, sizeof(header.sender));
            CopyField(record.Next(), header.senderNumber, sizeof(header.senderNumber));
            CopyField(record.Next(), header.created, sizeof(header.created));
            header.read = FieldInt(record.Next()) != 0 ? 1 : 0;
        }
        m_messages.push_back(header);
    }
    // Reports both a reply shorter than its count and a cut list: a count of 600 with 600 records
    // logs 512 of 600.
    if (getMsgListCount() < count)
        QV_DEBUG_OUT("OrvaltMessage::OnUpdateSuccess(): %d of %d headers kept\n", getMsgListCount(), count);
}

void OrvaltMessage::ReadBody()
{
    // Ends the life of any pointer obtained earlier from getMsgBody.
    delete[] m_pBody;
    const size_t length = m_pCursor ? static_cast<size_t>(m_pCursorEnd - m_pCursor) : 0;
    // The extra zeroed byte terminates the text, and an empty reply gives "" and not null. The
    // rest of the reply is copied whole, so a "|" inside it stays part of the body.
    m_pBody = new char[length + 1]();
    if (length > 0)
        std::memcpy(m_pBody, m_pCursor, length);
}
