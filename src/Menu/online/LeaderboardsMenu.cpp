/*
 * Shows ranking tables of race times and of wins, fed by requests that Update sends one at a time.
 * A class, view or list press changes the filters and calls Refresh, which resets the table and
 * raises a query flag. A step machine in Update sends the results still to be uploaded, then the
 * query, and waits for the service. The listener callbacks, registered by Show and removed by
 * Hide, copy an answer into one shared buffer and raise a reply flag, and a later Update passes it
 * to ShowTable.
 */
#include "Menu/online/LeaderboardsMenu.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/PhoneBase.h"
#include "career/Requester.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char* const LeaderboardsMenu::FLASHPATH_MODETIME = "LeaderboardsMenu.TimeBox";
const char* const LeaderboardsMenu::REL_FLASHPATH_MODETIME_INFO = "TimeBox.InfoBox";
const char* const LeaderboardsMenu::FLASHPATH_MODEWINS = "LeaderboardsMenu.WinBox";
const char* const LeaderboardsMenu::REL_FLASHPATH_MODEWINS_INFO = "WinBox.InfoBox";
const char* const LeaderboardsMenu::PLAYER_COLOR = "<font color=\"#FF9900\">%s</font>";

namespace
{
constexpr int kPathSize = 128;
constexpr int kNameSize = 128;         // UTF-16 characters of a row's name
constexpr int kNumberSize = 64;        // UTF-16 characters of a formatted number or time (with its tags)
constexpr int kTimeLeadingFields = 11; // fields before the rows of a top-ten time answer
constexpr int kWinsLeadingFields = 6;  // fields before the rows of a top-ten wins answer
constexpr int kMaxListRows = 11;       // rows kept of an answer
constexpr int kPlayerSearchRows = 11;  // rows searched for the player around them
constexpr int kPlayerSkipRow = 6;      // the player found from this row on skips the first row
constexpr int kClassCount = 4;
constexpr const char* kTimeCellNames[LeaderboardsMenu::kTimeColumns] = {"txtNumber%d", "txtPlayer%d",
                                                                        "txtCar%d", "txtTimeNbr%d"};
constexpr const char* kWinsCellNames[LeaderboardsMenu::kWinsColumns] = {"txtNumber%d", "txtPlayer%d",
                                                                        "txtWins%d"};
constexpr const char* kClassButtons[kClassCount] = {"btnCClass", "btnBClass", "btnAClass", "btnSClass"};

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}

// A number of the service's text: leading blanks and a sign, digits up to the
// first other character, clamped to int; 0 without digits.
int LenientInt(const std::string& text)
{
    // The value is read wider than int so that it can be clamped instead of wrapped: "3000000000"
    // gives 2147483647.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// The fields of a "|"-separated text; a "|" at the very end opens no field.
std::vector<std::string> SplitFields(const char* text)
{
    std::vector<std::string> fields;
    if (!text || !*text)
        return fields;
    const char* p = text;
    // Empty fields inside the text are kept, since dropping one would shift every later column:
    // "a||b" gives "a", "" and "b", while "a|b|" gives just two fields.
    for (;;)
    {
        const char* bar = std::strchr(p, '|');
        if (!bar)
        {
            if (*p)
                fields.emplace_back(p);
            return fields;
        }
        fields.emplace_back(p, static_cast<size_t>(bar - p));
        p = bar + 1;
    }
}

std::string Utf8(const unsigned short* text)
{
    return UTF16ToUTF8(text);
}

// The service's name as the movie takes it: decoded as UTF-8 (a broken
// sequence becomes U+FFFD) and encoded again.
std::string CleanName(const std::string& name)
{
    unsigned short wide[kNameSize];
    str_utils::ConvertUTF8ToUnicode(wide, name.c_str(), kNameSize);
    return Utf8(wide);
}
} // namespace

LeaderboardsMenu::LeaderboardsMenu(const char* clipName)
    : DisconnectableMenuBase(clipName), SortableTracksBase(clipName)
{
}

LeaderboardsMenu::~LeaderboardsMenu()
{
    // The listener is cleared only while it is still this menu, so a registration made since by
    // another object survives.
    NetworkManager* net = Manager();
    if (net && net->m_pFendrelListener == static_cast<NetworkFendrelListener*>(this))
        net->RegisterFendrelListener(nullptr);
}

void LeaderboardsMenu::Create()
{
    DisconnectableMenuBase::Create();
    OnCreate(m_pOwner);
    m_nWinsClass = 0;
    m_nTimeClass = 0;
    gameswf::character* timeInfo = m_pOwner ? m_pOwner->Find(REL_FLASHPATH_MODETIME_INFO) : nullptr;
    if (!timeInfo)
        LogFailedCheck();
    char name[kPathSize];
    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < kTimeColumns; ++k)
        {
            // Clip names count from 1 while the array is row by row from 0: row 1, column 2 is
            // "txtCar2" and lands at index 1 * 4 + 2 = 6. ShowTable relies on the same layout.
            std::snprintf(name, sizeof(name), kTimeCellNames[k], r + 1);
            m_timeCells[r * kTimeColumns + k] = timeInfo ? m_pOwner->Find(name, timeInfo) : nullptr;
            if (!m_timeCells[r * kTimeColumns + k].get_ptr())
                LogFailedCheck();
        }
    std::snprintf(name, sizeof(name), "%s.GameType.field", FLASHPATH_MODEWINS);
    m_pWinsTitle = m_pOwner ? m_pOwner->Find(name) : nullptr;
    if (!m_pWinsTitle.get_ptr())
        LogFailedCheck();
    gameswf::character* winsInfo = m_pOwner ? m_pOwner->Find(REL_FLASHPATH_MODEWINS_INFO) : nullptr;
    if (!winsInfo)
        LogFailedCheck();
    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < kWinsColumns; ++k)
        {
            std::snprintf(name, sizeof(name), kWinsCellNames[k], r + 1);
            m_winsCells[r * kWinsColumns + k] = winsInfo ? m_pOwner->Find(name, winsInfo) : nullptr;
            if (!m_winsCells[r * kWinsColumns + k].get_ptr())
                LogFailedCheck();
        }
}

void LeaderboardsMenu::Show()
{
    DisconnectableMenuBase::Show();
    m_nWinsGameType = 0;
    m_nView = VIEW_TIME;
    SetLocked(false);
    m_nListKind = LIST_TOP_TEN;
    // Uploads of an earlier visit still waiting for their confirmation go out again.
    PhoneBase::PhoneBase_UnValidateUploadWins();
    PhoneBase::PhoneBase_UnValidateUploadTime();
    // Starting at step 2 sends the uploads before the first ranking is asked for. The query that
    // Refresh raises at the end waits in its flag until the machine reaches step 1, so the flags
    // must be cleared before that call.
    m_nStep = 2;
    m_bTimeQueryWanted = 0;
    m_bWinsQueryWanted = 0;
    m_bTimeReplyReady = 0;
    m_bWinsReplyReady = 0;
    m_nWait = 0;
    if (NetworkManager* net = Manager())
        net->RegisterFendrelListener(this);
    else
        LogFailedCheck();
    m_nWinsClass = 0;
    m_nTimeClass = 0;
    Refresh();
}

void LeaderboardsMenu::Hide()
{
    DisconnectableMenuBase::Hide();
    if (NetworkManager* net = Manager())
        net->RegisterFendrelListener(nullptr);
}

void LeaderboardsMenu::GotFocus()
{
    DisconnectableMenuBase::GotFocus();
    OnGotFocus();
    // The track arrows switch the game type while the wins view is shown.
    SetLocked(m_nView == VIEW_WINS);
    LeaveCareerLook();
}

void LeaderboardsMenu::Refresh()
{
    if (m_nView == VIEW_WINS)
        UpdateWins();
    else
        UpdateTrack();
}

void LeaderboardsMenu::OnEvent(RenderFX::Event& event)
{
    DisconnectableMenuBase::OnEvent(event);
    SortableTracksBase::OnEvent(event);
    if (event.type != RenderFX::RELEASE || !event.name)
        return;
    bool changed = false;
    for (int c = 0; c < kClassCount; ++c)
        if (Named(event, kClassButtons[c]))
        {
            // Each view keeps its own class, so switching views brings back the one last chosen
            // there. Pressing the class already selected leaves changed false and sends no
            // request.
            int& cls = m_nView == VIEW_WINS ? m_nWinsClass : m_nTimeClass;
            changed = cls != c;
            cls = c;
        }
    // The view buttons refresh even when their view is already shown, which makes them a way to
    // ask for the table again.
    if (Named(event, "btnTime"))
    {
        m_nView = VIEW_TIME;
        SetLocked(false);
        changed = true;
    }
    else if (Named(event, "btnWins"))
    {
        m_nView = VIEW_WINS;
        SetLocked(true);
        changed = true;
    }
    else if (m_nView == VIEW_WINS && (Named(event, "btnLeftArrow") || Named(event, "btnRightArrow")))
    {
        // There are just two game types, so both arrows do the same toggle. SetLocked(true) was
        // called on entering this view so that the arrows do not also change the track.
        m_nWinsGameType = m_nWinsGameType == 0 ? 1 : 0;
        changed = true;
    }
    else if (Named(event, "btnMyRank") || Named(event, "btnTop10"))
    {
        // The list kind is shared by both views, unlike the class.
        const int kind = Named(event, "btnMyRank") ? LIST_AROUND_ME : LIST_TOP_TEN;
        changed = m_nListKind != kind;
        m_nListKind = kind;
    }
    if (changed)
        Refresh();
}

void LeaderboardsMenu::UpdateTrack()
{
    SortableTracksBase::UpdateTrack();
    // A value of -1 tells ShowTable that there is no answer: the old rows are replaced at once by
    // placeholders, and the request itself is left to Update.
    OnServerTopTime(const_cast<char*>(""), -1, false);
    // Just a flag is kept, not the filters, so several presses during a wait end in one request
    // made with the values current when it is sent.
    m_bTimeQueryWanted = 1;
}

void LeaderboardsMenu::UpdateWins()
{
    if (m_pOwner)
        m_pOwner->SetText(m_pWinsTitle.get_ptr(),
                          GetStringUTF8(m_nWinsGameType == 0 ? kTextWinsOnline : kTextWinsSingle).c_str(),
                          true);
    OnServerTopWins(const_cast<char*>(""), -1, false);
    m_bWinsQueryWanted = 1;
}

void LeaderboardsMenu::Update()
{
    DisconnectableMenuBase::Update();
    if (m_nWait > 0)
    {
        // Game time, not updates: a frame without a limiter must not end the wait early.
        const int ms = g_pMainGameClass ? std::max(g_pMainGameClass->m_nFrameTime, 1) : 1;
        // The frame time counts as at least 1 ms, so a zero frame time cannot stall the countdown.
        // A wait of 5 with a 16 ms frame gives -11, which is treated as expired and reset to 0.
        m_nWait -= ms;
        if (m_nWait <= 0)
        {
            m_nWait = 0;
            m_nStep = 0; // no answer came
        }
        return;
    }
    const bool aroundMe = m_nListKind == LIST_AROUND_ME;
    const int rows = aroundMe ? kAroundMeRows : kTopTenRows;
    bool more = true;
    // One step runs per update, and none while a wait is on. A step that sends something stores
    // its successor together with the wait: a successful answer clears the wait and the machine
    // goes on from there, while a time-out or failure replaces the successor with step 0.
    switch (m_nStep)
    {
    // Recovery after a missing answer: uploads that were sent but not confirmed are released for
    // sending again, then the machine goes idle.
    case 0:
        PhoneBase::PhoneBase_UnValidateUploadWins();
        PhoneBase::PhoneBase_UnValidateUploadTime();
        m_nStep = 1;
        break;
    // The idle step serves one flag per pass, queries before answers. When a filter changes while
    // an answer is stored, the new request goes out first, and an answer to it overwrites the
    // older one in m_reply.
    case 1:
        if (m_bTimeQueryWanted)
        {
            // The flag drops before the request is sent, so a query that times out is not repeated
            // until UpdateTrack raises it again.
            m_bTimeQueryWanted = 0;
            m_nStep = 6;
        }
        else if (m_bWinsQueryWanted)
        {
            m_bWinsQueryWanted = 0;
            m_nStep = 7;
        }
        else if (m_bTimeReplyReady)
        {
            m_bTimeReplyReady = 0;
            m_nStep = 8;
        }
        else if (m_bWinsReplyReady)
        {
            m_bWinsReplyReady = 0;
            m_nStep = 9;
        }
        break;
    case 2:
        // Nothing sent (nothing marked, or nothing fits a request): nothing to
        // confirm, the times come next.
        if (!PhoneBase::PhoneBase_UploadWins(&more))
            m_nStep = 4;
        else
        {
            m_nWait = kWaitMs;
            m_nStep = more ? 3 : 2;
        }
        break;
    // Reached only after a successful answer ended the wait, because a time-out or failure would
    // have moved the machine to step 0. Confirming earlier could mark wins as delivered that never
    // arrived.
    case 3:
        PhoneBase::PhoneBase_ValidateUploadWins();
        m_nStep = 4;
        break;
    case 4:
        if (!PhoneBase::PhoneBase_UploadTimes(&more))
            m_nStep = 1;
        else
        {
            m_nWait = kWaitMs;
            m_nStep = more ? 5 : 4;
        }
        break;
    case 5:
        PhoneBase::PhoneBase_ValidateUploadTime();
        m_nStep = 1;
        break;
    case 6:
        sRequester.Request_GetRankingTime(aroundMe, m_nCurrentTrack, m_nTimeClass, m_bReverse ? 1 : 0, rows);
        m_nWait = kWaitMs;
        m_nStep = 1;
        break;
    case 7:
        sRequester.Request_GetRankingWins(aroundMe, m_nWinsClass, m_nWinsGameType, rows);
        m_nWait = kWaitMs;
        m_nStep = 1;
        break;
    case 8:
        OnServerTopTime(m_reply, m_nReplyValue, m_bReplyAroundMe != 0);
        m_nStep = 1;
        break;
    case 9:
        OnServerTopWins(m_reply, m_nReplyValue, m_bReplyAroundMe != 0);
        m_nStep = 1;
        break;
    default:
        m_nStep = 1;
        break;
    }
}

void LeaderboardsMenu::OnFendrelRequestTimeout(int function)
{
    // Step 0 overrides the successor stored when the request was sent, so an unanswered upload is
    // never confirmed. Only the two ranking functions report an error to the player; a failed
    // upload stays silent.
    m_nStep = 0;
    m_nWait = 0;
    if (function == kTopTenFunction || function == kAroundMeFunction)
        OnNetworkError(1);
}

void LeaderboardsMenu::OnFendrelRequestFailure(int function, int code)
{
    (void)code;
    // The service's code is dropped, so OnNetworkError gets 1 for a failure as for a time-out.
    OnFendrelRequestTimeout(function);
}

void LeaderboardsMenu::OnFendrelRequestSuccess(int function, char* text, int value)
{
    if (function == kTopTenFunction || function == kAroundMeFunction)
    {
        m_bReplyAroundMe = function == kAroundMeFunction ? 1 : 0;
        m_nReplyValue = value;
        // Clearing the whole buffer supplies the terminator, as at most kReplySize - 1 bytes are
        // copied over it. With a value of 40 and a zero at byte 12 of the text, 12 bytes are
        // copied; a null text or a negative value leaves the buffer empty.
        std::memset(m_reply, 0, sizeof(m_reply));
        // value is the answer's length in bytes; the text may also end earlier.
        const int n = text ? std::min(std::max(value, 0), kReplySize - 1) : 0;
        if (n > 0)
        {
            const void* end = std::memchr(text, '\0', static_cast<size_t>(n));
            const size_t copied =
                end ? static_cast<size_t>(static_cast<const char*>(end) - text) : static_cast<size_t>(n);
            std::memcpy(m_reply, text, copied);
        }
        if (m_nView == VIEW_WINS)
            m_bWinsReplyReady = 1;
        else
            m_bTimeReplyReady = 1;
    }
    // This runs for every function: an upload's answer has no text to keep and merely lets Update
    // go on to the stored step.
    m_nWait = 0;
}

void LeaderboardsMenu::OnServerTopTime(char* text, int value, bool aroundMe)
{
    ShowTable(text, value, aroundMe, true);
}

void LeaderboardsMenu::OnServerTopWins(char* text, int value, bool aroundMe)
{
    ShowTable(text, value, aroundMe, false);
}

void LeaderboardsMenu::ShowTable(const char* text, int value, bool aroundMe, bool times)
{
    const int columns = times ? kTimeColumns : kWinsColumns;
    std::vector<std::string> fields;
    if (value != -1)
        fields = SplitFields(text);
    // An around-me answer starts directly with its rows. A top-ten answer has leading fields to
    // skip: one when the first begins with "n", otherwise a fixed number that depends on the
    // table.
    size_t first = 0;
    if (!aroundMe && !fields.empty())
        first = fields[0].compare(0, 1, "n") == 0
                    ? 1
                    : static_cast<size_t>(times ? kTimeLeadingFields : kWinsLeadingFields);
    const size_t rowFields =
        first < fields.size() ? std::min(fields.size() - first, static_cast<size_t>(kMaxListRows * columns))
                              : 0;
    // The division drops an incomplete last row, so field() stays inside the vector for every row
    // below this count. A wins answer of 35 fields loses 6 leading ones, and the 29 left make 9
    // rows of three with 2 fields ignored.
    const int rows = static_cast<int>(rowFields) / columns;
    auto field = [&](int row, int k) -> const std::string& { return fields[first + row * columns + k]; };

    Game* game = g_pMainGameClass;
    auto isPlayer = [&](int row) { return game && game->CompareNameWithVornelLogin(field(row, 1).c_str()); };
    int shownFirst = 0;
    // When the answer has more rows than the table, the list may move down by one row to keep the
    // player in view. Found at index 5 the table starts at row 0; found at index 6 or later it
    // starts at row 1, never further.
    if (aroundMe && rows > kRows)
        for (int r = 0; r < std::min(rows, kPlayerSearchRows); ++r)
            if (isPlayer(r))
            {
                if (r >= kPlayerSkipRow)
                    shownFirst = 1;
                break;
            }

    gameswf::weak_ptr<gameswf::character>* cells = times ? m_timeCells : m_winsCells;
    // Every table row is written, even without data, so nothing of an earlier answer stays
    // visible. Rows past the end show their position as rank, with an empty name and a zero time
    // or a blank wins cell.
    for (int c = 0; c < kRows; ++c)
    {
        const int row = shownFirst + c;
        const bool has = row < rows;
        const bool own = has && isPlayer(row);
        std::string texts[kTimeColumns];
        unsigned short number[kNumberSize] = {};
        if (game)
            game->FormatNumber(has ? LenientInt(field(row, 0)) : c + 1, number, kNumberSize);
        texts[0] = Utf8(number);
        // The service's names are shown as they are, never as tags of their own.
        if (has)
            texts[1] = EscapeHTML(CleanName(field(row, 1)));
        // The answer's order differs from the table's: a time row arrives as rank, name, time, car
        // id, but is shown as rank, name, car, time.
        if (times)
        {
            const int id = has ? LenientInt(field(row, 3)) : -1;
            const int car = id != -1 && g_pCarManager ? g_pCarManager->GetCarIndex(id) : -1;
            if (car >= 0)
            {
                unsigned short model[CarManager::kTextSize] = {};
                g_pCarManager->WriteCarModelStringShort(car, model, false);
                texts[2] = Utf8(model);
            }
            unsigned short time[kNumberSize] = {};
            // The formatter takes an unsigned value, so a negative time is raised to 0 instead of
            // turning into a huge one.
            const int ms = has ? LenientInt(field(row, 2)) : 0;
            if (game)
                game->FormatPrecisionTime(static_cast<unsigned>(std::max(ms, 0)), time, kNumberSize, true);
            texts[3] = Utf8(time);
        }
        else
        {
            const int wins = has ? LenientInt(field(row, 2)) : 0;
            unsigned short count[kNumberSize] = {};
            // Zero wins leave the text empty, so the cell is cleared rather than showing a 0.
            if (wins != 0 && game)
                game->FormatNumber(wins, count, kNumberSize);
            texts[2] = Utf8(count);
        }
        for (int k = 0; k < columns; ++k)
        {
            gameswf::character* cell = cells[c * columns + k].get_ptr();
            if (texts[k].empty())
            {
                if (m_pOwner)
                    m_pOwner->SetText(cell, "", true);
                continue;
            }
            const char* format = own ? PLAYER_COLOR : "%s";
            // The first snprintf only measures, so a long escaped name with the colour tags around
            // it is not cut. The extra byte holds the terminator.
            std::vector<char> html(static_cast<size_t>(std::snprintf(nullptr, 0, format, texts[k].c_str())) +
                                   1);
            std::snprintf(html.data(), html.size(), format, texts[k].c_str());
            if (m_pOwner)
                m_pOwner->SetText(cell, html.data(), true);
        }
    }
}
