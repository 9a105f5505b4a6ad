/*
 * Builds score and ranking requests and turns the replies into a table that is read by index. The
 * send methods compose a request text and pass it to SendRequestByGet; when a reply succeeds,
 * OnUpdateSuccess picks the reader by function id and then lets the base class carry on.
 * ReadRanking replaces the whole table, while ReadHighScore changes just the player's position.
 * The reply does not describe its own layout, so the extra count and the countries flag must still
 * match what was asked for when it arrives.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltLeaderboard.h"

#include "lib/Orvalt/src/Online/Common/OrvaltFunctionIds.h"
#include "lib/Orvalt/src/Online/Common/OrvaltRequestText.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/internal/ReplyFields.h"

using orvalt_internal::FieldInt;
using orvalt_internal::FieldReader;
using orvalt_internal::FieldSpan;

namespace
{
// Fields of a row besides its extra values: position, name, score.
constexpr size_t kRowFields = 3;
// The header before the player's extra values: "y", position, a field not
// read, score (and the country before the score when asked for).
constexpr size_t kOwnEntryFields = 4;

// The lengths are compared first, so a field "yes" does not match "y".
bool Is(const FieldSpan& field, const char* text)
{
    const size_t length = std::char_traits<char>::length(text);
    return field.length == length && std::char_traits<char>::compare(field.data, text, length) == 0;
}

// Cuts by bytes: a field of 300 bytes keeps its first 255.
std::string Text(const FieldSpan& field)
{
    const size_t length = field.length < static_cast<size_t>(OrvaltLeaderboard::kMaxTextLength)
                              ? field.length
                              : static_cast<size_t>(OrvaltLeaderboard::kMaxTextLength);
    return std::string(field.data ? field.data : "", length);
}

void PutPair(std::string& text, const char* key, int value)
{
    text += key;
    text += '|';
    text += std::to_string(value);
    text += '|';
}
} // namespace

OrvaltLeaderboard::OrvaltLeaderboard()
{
    LoadConfig();
    CreateRequester();
}

OrvaltLeaderboard::~OrvaltLeaderboard() = default;

int OrvaltLeaderboard::sendHighScore(int score, int l, int t)
{
    OrvaltRequestText request(OrvaltFid::sendHighScore, GetGGI(), GetUID());
    if (l >= 0)
        request.Add("l", l);
    request.Add("t", t).Add("s", score);
    return SendRequestByGet(request);
}

int OrvaltLeaderboard::sendHighScore(const char* fields)
{
    OrvaltRequestText request(OrvaltFid::sendHighScore, GetGGI(), GetUID());
    request.AddPairs(fields);
    return SendRequestByGet(request);
}

int OrvaltLeaderboard::RankingRequest(int fid, int l, int p, int t)
{
    OrvaltRequestText request(fid, GetGGI(), GetUID());
    request.Add("p", p).Add("t", t);
    if (l >= 0)
        request.Add("l", l);
    return SendRequestByGet(request);
}

int OrvaltLeaderboard::sendRankGet(int l, int x, int p, int t, bool withCountries)
{
    // Stored at sending time because OnUpdateSuccess uses it to decide whether the rows of the
    // reply hold a country field. A wrong value would shift the fields of the rows.
    m_bWithCountries = withCountries ? 1 : 0;
    OrvaltRequestText request(OrvaltFid::sendRankGet, GetGGI(), GetUID());
    request.Add("p", p).Add("t", t).Add("x", x).Add("c", withCountries ? 1 : 0);
    if (l >= 0)
        request.Add("l", l);
    return SendRequestByGet(request);
}

int OrvaltLeaderboard::sendRankGetAroundPlayer(int l, int p, int t)
{
    // Neither this request nor the friends one asks for countries, so a flag left by an earlier
    // sendRankGet is cleared.
    m_bWithCountries = 0;
    return RankingRequest(OrvaltFid::sendRankGetAroundPlayer, l, p, t);
}

int OrvaltLeaderboard::sendRankGetFriends(int l, int p, int t)
{
    m_bWithCountries = 0;
    return RankingRequest(OrvaltFid::sendRankGetFriends, l, p, t);
}

// With l = 1, t = 0, score = 50 and values {7, 9} the text gains three groups: sl 0 with s 50, sl
// 1 with s 7, and sl 2 with s 9, each led by l|1|t|0|.
int OrvaltLeaderboard::addScoreEntry(std::string& text, int score, int l, int t, const int* values, int count)
{
    if (!values && count > 0)
        return 0;
    // A negative count is treated as 0, so the loop still writes the group for the score itself.
    const int last = count > 0 ? count : 0;
    for (int i = 0; i <= last; ++i)
    {
        PutPair(text, "l", l);
        PutPair(text, "t", t);
        PutPair(text, "sl", i);
        PutPair(text, "s", i == 0 ? score : values[i - 1]);
    }
    return 1;
}

// Leaves the extra count and the countries flag alone: they describe the requests and the board,
// not the ranking held. Pointers handed out earlier by the getters are no longer valid after this.
void OrvaltLeaderboard::clearLeaderboard()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_nSize = kNoValue;
    m_bRowsHaveCountries = false;
    m_nPlayerPosition = kNoValue;
    m_nPlayerScore = kNoValue;
    m_playerValues.clear();
    m_playerCountry.clear();
    m_bPlayerHasCountry = false;
}

const int* OrvaltLeaderboard::getCurrentPlayerLeaderboardScoreData() const
{
    return m_playerValues.empty() ? nullptr : m_playerValues.data();
}

const char* OrvaltLeaderboard::getCurrentPlayerLeaderboardCountry() const
{
    return m_bPlayerHasCountry ? m_playerCountry.c_str() : nullptr;
}

// An empty ranking gives 0, which sets it apart from no ranking at all, which gives -1.
int OrvaltLeaderboard::getLeaderboardSize() const
{
    return m_nSize == kNoValue ? -1 : m_nSize;
}

// Bounds check shared by the row getters. The pointer lasts until the next clearLeaderboard, which
// ReadRanking also calls.
const OrvaltLeaderboard::Row* OrvaltLeaderboard::At(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_rows.size() ? &m_rows[static_cast<size_t>(i)] : nullptr;
}

const char* OrvaltLeaderboard::getLeaderboardEntryPlayerName(int i) const
{
    const Row* row = At(i);
    return row ? row->name.c_str() : nullptr;
}

const char* OrvaltLeaderboard::getLeaderboardEntryPlayerCountry(int i) const
{
    const Row* row = At(i);
    return row && m_bRowsHaveCountries ? row->country.c_str() : nullptr;
}

int OrvaltLeaderboard::getLeaderboardEntryPlayerPosition(int i) const
{
    const Row* row = At(i);
    return row ? row->position : -1;
}

int OrvaltLeaderboard::getLeaderboardEntryPlayerScore(int i) const
{
    const Row* row = At(i);
    return row ? row->score : kNoValue;
}

const int* OrvaltLeaderboard::getLeaderboardEntryPlayerScoreData(int i) const
{
    const Row* row = At(i);
    return row && !row->values.empty() ? row->values.data() : nullptr;
}

int OrvaltLeaderboard::getLeaderboardEntry(int i, const char*& name, int& position, int& score,
                                           const int*& values, int& valueCount) const
{
    const Row* row = At(i);
    if (!row)
        return 0;
    name = row->name.c_str();
    position = row->position;
    score = row->score;
    // With no extra values the caller's pointer is left as it was, so valueCount must be looked at
    // before values is used.
    if (m_nExtraCount > 0)
        values = row->values.data();
    valueCount = m_nExtraCount;
    return 1;
}

void OrvaltLeaderboard::OnUpdateSuccess(int fid)
{
    // The table is filled before the base class handles the success.
    switch (fid)
    {
    case OrvaltFid::sendHighScore:
        ReadHighScore();
        break;
    case OrvaltFid::sendRankGet:
        ReadRanking(true, m_bWithCountries != 0);
        break;
    case OrvaltFid::kFriendsRanking:
        ReadRanking(true, false);
        break;
    case OrvaltFid::sendRankGetAroundPlayer:
        ReadRanking(false, false);
        break;
    default:
        break;
    }
    OrvaltWebComponent::OnUpdateSuccess(fid);
}

// Field 3 of the reply is the player's position (kept as it was when missing).
void OrvaltLeaderboard::ReadHighScore()
{
    const size_t left = m_pCursor ? static_cast<size_t>(m_pCursorEnd - m_pCursor) : 0;
    const FieldSpan position = FieldReader(m_pCursor, left, '|').At(3);
    if (position.length > 0)
        m_nPlayerPosition = FieldInt(position);
}

// Fills the table in two passes over the header: the first finds how many fields it takes, the
// second reads the player's entry or skips it. The old ranking is dropped at once, so a reply
// refused for its header leaves no ranking held.
void OrvaltLeaderboard::ReadRanking(bool header, bool countries)
{
    clearLeaderboard();
    const size_t left = m_pCursor ? static_cast<size_t>(m_pCursorEnd - m_pCursor) : 0;
    // Every field ends with "|": a tail without one is no field.
    const size_t fieldCount = orvalt_internal::CountSeparators(m_pCursor, left, '|');
    // ExtraCount turns a negative count into 0; cast directly, it would become a huge size.
    const size_t extras = static_cast<size_t>(ExtraCount());
    FieldReader fields(m_pCursor, left, '|');

    size_t start = 0; // the first row's field
    bool ownEntry = false;
    if (header)
    {
        const FieldSpan first = fields.Next();
        if (Is(first, "n"))
        {
            start = 1;
        }
        else if (Is(first, "y"))
        {
            // A negative position means the player has no entry. The header then still takes its
            // fixed fields and the extra values, but no country.
            ownEntry = FieldInt(fields.Next()) >= 0;
            // With 2 extra values, countries and an own entry the header takes 4 + 2 + 1 = 7
            // fields; without an own entry it takes 6.
            start = kOwnEntryFields + extras + (ownEntry && countries ? 1 : 0);
        }
        else
        {
            QV_DEBUG_OUT("OrvaltLeaderboard::OnUpdateSuccess(): ranking of %d bytes has no header\n",
                         static_cast<int>(left));
            return;
        }
        // With no extra values "y|3|" has 2 fields where 4 are needed, so it is refused before the
        // player's entry is read.
        if (fieldCount < start)
        {
            QV_DEBUG_OUT("OrvaltLeaderboard::OnUpdateSuccess(): ranking header cut short\n");
            return;
        }
    }
    if (ownEntry)
    {
        // Starts again from the front, because the test of the header has already used up the "y"
        // and the position. The reads below take exactly start fields, which leaves the reader at
        // the first row.
        fields = FieldReader(m_pCursor, left, '|');
        fields.Skip(1);
        m_nPlayerPosition = FieldInt(fields.Next());
        fields.Skip(1);
        if (countries)
        {
            m_playerCountry = Text(fields.Next());
            m_bPlayerHasCountry = true;
        }
        m_nPlayerScore = FieldInt(fields.Next());
        m_playerValues.resize(extras);
        for (int& value : m_playerValues)
            value = FieldInt(fields.Next());
    }
    else
    {
        fields = FieldReader(m_pCursor, left, '|');
        fields.Skip(static_cast<int>(start));
    }

    const size_t perRow = kRowFields + extras + (countries ? 1 : 0);
    // The division drops a row that was cut short. With 27 fields, start 7 and 6 fields per row,
    // (27 - 7) / 6 gives 3 rows and the last 2 fields are ignored.
    const size_t whole = fieldCount > start ? (fieldCount - start) / perRow : 0;
    if (whole > static_cast<size_t>(kMaxRows))
        QV_DEBUG_OUT("OrvaltLeaderboard::OnUpdateSuccess(): %d of the rows kept\n", kMaxRows);
    const size_t rows = whole < static_cast<size_t>(kMaxRows) ? whole : static_cast<size_t>(kMaxRows);
    m_rows.resize(rows);
    for (Row& row : m_rows)
    {
        // The order of these reads is the order of the fields in the reply; changing it would mix
        // up the columns.
        row.position = FieldInt(fields.Next());
        row.name = Text(fields.Next());
        if (countries)
            row.country = Text(fields.Next());
        row.score = FieldInt(fields.Next());
        row.values.resize(extras);
        for (int& value : row.values)
            value = FieldInt(fields.Next());
    }
    m_nSize = static_cast<int>(rows);
    m_bRowsHaveCountries = countries;
}
