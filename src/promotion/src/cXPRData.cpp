// The controller's small files: the module identity "xprdata", the
// configuration "XPRConfig" and its old copy, the price state, the marks and
// the demo files "demodata".
#include "promotion/src/cXPR.h"

#include "app/AppLog.h"
#include "promotion/src/files/XPRConfigFile.h"
#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/util/XPRLog.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace xpr
{

// Reads the module's small files into the static identity fields and the game slots, and writes
// back the price state and the unpacked demo files. InitXPRData comes first, because its language,
// locale and language count shape the file names, the choice of configuration values and the size
// of a demo group. ReadConfig then fills the games and sets m_gameCount, which the two price
// methods rely on. The overloads without a file argument open and close the file, and those taking
// one do the parsing.
char cXPR::s_xprDataGame[kGameCodeSize] = {};
char cXPR::s_xprDataVersion[kVersionSize] = {};
int8_t cXPR::s_xprDataLangs = 0;
char cXPR::s_xprDataLang[kLanguageCodeSize] = {};
char cXPR::s_xprDataLocale[kLanguageCodeSize] = {};

namespace
{
constexpr const char* kIdentityFile = "xprdata";
constexpr const char* kConfigFile = "XPRConfig";
constexpr const char* kPriceStateFormat = "priceUpdate_%s_%s";
constexpr const char* kDemoFile = "demodata";
constexpr const char* kFirstRunFile = "first_run";
constexpr const char* kFirstRunText = "peace";
constexpr const char* kLocale = "US";
constexpr int kGameCodeBytes = 5;
constexpr int kVersionBytes = 6;
constexpr int kLanguageCodeBytes = 2;
constexpr size_t kPriceStateMax = 1023; // characters of the price state
constexpr size_t kNameSize = 64;        // room of a composed module file name
constexpr size_t kDemoNameBuffer = 52;  // a demo record's name and its zero

bool IsCodeCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Copies one configuration entry into a game slot. A bad code does not drop the slot: the game
// stays in the list, unavailable and with an empty code, so later entries keep their positions.
// The index serves only the log, which counts from 1.
void ApplyEntry(XPRGame& game, const XPRConfigEntry& entry, int index)
{
    game.m_codeRefused = !IsValidGameCode(entry.code);
    if (game.m_codeRefused)
    {
        game.SetCode("");
        game.m_available = false;
        LogXPR("XPRConfig: game %d has a bad code; it is not shown", index + 1);
    }
    else
        game.SetCode(entry.code);
    game.SetDemoCode(IsValidGameCode(entry.demoCode) ? entry.demoCode : XPRGame::kNoDemoCode);
    for (int i = 0; i < XPRGame::kPriorities; ++i)
        game.SetPriority(entry.priorities[i], i);

    game.m_hideRating = true;
    // A list the entry does not contain gives 0 for a number and null for a text, so each field is
    // still written and no old value survives.
    auto number = [&entry](int list) { return entry.found[list] ? ParseDecimal(entry.values[list]) : 0; };
    auto text = [&entry](int list) { return entry.found[list] ? entry.values[list].c_str() : nullptr; };
    game.m_count = number(kListFullCount);
    game.m_rating = number(kListFullRating);
    game.m_demoCount = number(kListDemoCount);
    game.m_demoRating = number(kListDemoRating);
    game.SetDemoPrice(text(kListDemoPrice));
    game.SetPrice(text(kListFullPrice));
    game.m_priceChanged = false;

    game.SetMD5(entry.digest);
    game.SetURL(entry.link);
    char fileName[XPRGame::kFileNameSize] = {}; // the name cut to 15 characters
    std::memcpy(fileName, entry.fileName, sizeof(fileName) - 1);
    if (game.m_codeRefused)
        return; // no file is named after a refused game
    if (IsValidRecordFileName(fileName))
        game.SetFileName(fileName);
    else if (fileName[0])
        LogXPR("XPRConfig: game %d names a record file that is refused", index + 1);
}
} // namespace

// Layout: five bytes of game code, six of version, a count byte, then two bytes for each language.
// If the file cannot be opened, the static fields keep their values.
void cXPR::InitXPRData()
{
    XPRLZMAFile* file = openFile(kIdentityFile);
    if (!file)
        return;
    char game[kGameCodeBytes] = {};
    char version[kVersionBytes] = {};
    file->read(game, kGameCodeBytes);
    file->read(version, kVersionBytes);
    const int count = file->readChar();
    // The header is read into locals and checked before anything is copied, so a cut file leaves
    // the static fields untouched.
    if (file->shortRead())
    {
        LogXPR("xprdata is cut after %d bytes", file->tell());
        XPRLZMAFile::Close(file);
        return;
    }
    std::memcpy(s_xprDataGame, game, kGameCodeBytes);
    s_xprDataGame[kGameCodeBytes] = '\0';
    std::memcpy(s_xprDataVersion, version, kVersionBytes);
    s_xprDataVersion[kVersionBytes] = '\0';
    s_xprDataLangs = static_cast<int8_t>(count);
    for (int i = 0; i < count; ++i)
    {
        char code[kLanguageCodeBytes] = {};
        file->read(code, kLanguageCodeBytes);
        if (file->shortRead())
        {
            LogXPR("xprdata: language %d of %d is cut", i + 1, count);
            break;
        }
        // The codes lie one after another, so each is read to reach the next, but only the one at
        // m_languageIndex is kept.
        if (i != m_languageIndex)
            continue;
        if (IsCodeCharacter(code[0]) && IsCodeCharacter(code[1]))
        {
            s_xprDataLang[0] = code[0];
            s_xprDataLang[1] = code[1];
            s_xprDataLang[2] = '\0';
        }
        else
            LogXPR("xprdata: language %d has a bad code", i + 1);
    }
    std::snprintf(s_xprDataLocale, sizeof(s_xprDataLocale), "%s", kLocale);
    XPRLZMAFile::Close(file);
}

void cXPR::ReadConfig()
{
    XPRLZMAFile* file = openFile(kConfigFile);
    if (!file)
        return;
    ReadConfig(*file);
    XPRLZMAFile::Close(file);
}

// Entries go into slots in file order, and reading stops at the count, at kMaxGames, at an empty
// slot or at the first entry that fails.
void cXPR::ReadConfig(XPRLZMAFile& file)
{
    XPRConfigReader reader(file, kConfigFile, s_xprDataLocale);
    if (!reader.ReadHeader())
        return;
    const int count = reader.Count() < kMaxGames ? reader.Count() : kMaxGames;
    int n = 0;
    XPRConfigEntry entry;
    // The slot is tested before ReadEntry, so no entry is read without a game to receive it.
    while (n < count && m_games[n] && reader.ReadEntry(entry))
    {
        ApplyEntry(*m_games[n], entry, n);
        ++n;
    }
    // Only applied entries count: if the fourth of ten fails, the first three stay and the count
    // becomes 3. A failed header returns earlier and leaves the old count.
    m_gameCount = n;
}

void cXPR::setPriceUpdatedValues()
{
    char oldName[kNameSize];
    // The old copy is preferred when its name can be composed and the file exists; otherwise the
    // current configuration is read.
    const bool haveOld =
        ConfigFileName(s_xprDataLang, s_xprDataLocale, true, oldName, sizeof(oldName)) &&
        fileExists(oldName);
    const char* name = haveOld ? oldName : kConfigFile;
    XPRLZMAFile* file = openFile(name);
    if (!file)
        return;
    setPriceUpdatedValues(*file, name);
    XPRLZMAFile::Close(file);
}

void cXPR::setPriceUpdatedValues(XPRLZMAFile& file, const char* name)
{
    XPRConfigReader reader(file, name, s_xprDataLocale);
    if (!reader.ReadHeader())
        return;
    XPRConfigEntry entry;
    for (int i = 0; i < reader.Count() && reader.ReadEntry(entry); ++i)
    {
        if (!entry.found[kListFullPrice] || !IsValidGameCode(entry.code))
            continue;
        // The search runs from the end and stops at the first match, so of two games with the same
        // code only the later one is changed.
        for (int g = m_gameCount - 1; g >= 0; --g)
            if (m_games[g] && !m_games[g]->m_codeRefused && std::strcmp(m_games[g]->m_code, entry.code) == 0)
            {
                m_games[g]->m_priceChanged = false;
                break;
            }
    }
}

// Joins each code and a 1 or 0 without separators, so codes ABCDE (changed) and FGHIJ (unchanged)
// give ABCDE1FGHIJ0. The same pass refreshes m_marked from the mark files on disk.
void cXPR::savePricesStates()
{
    std::string text;
    for (int i = 0; i < m_gameCount; ++i)
    {
        XPRGame* game = m_games[i].get();
        if (!game)
            continue;
        // Cleared before the refusal test, so a refused game cannot keep an old mark.
        game->m_marked = false;
        if (game->m_codeRefused)
            continue;
        const std::string piece = std::string(game->m_code) + (game->m_priceChanged ? '1' : '0');
        // A piece is added whole or not at all, so the text never ends in the middle of a code.
        if (text.size() + piece.size() <= kPriceStateMax)
            text += piece;
        char mark[kNameSize];
        game->m_marked =
            MarkFileName(game->m_code, s_xprDataLang, mark, sizeof(mark)) && fileExists(mark);
    }
    char name[kNameSize];
    if (FormatPath(name, sizeof(name), kPriceStateFormat, s_xprDataLang, s_xprDataLocale))
        WriteDataFile(name, text.data(), text.size());
}

// The marker file makes this a one-time job. Only its presence is tested, not its text.
void cXPR::UnpackDemoFiles()
{
    if (fileExists(kFirstRunFile))
        return;
    XPRLZMAFile* file = openFile(kDemoFile);
    if (!file)
        return;
    const bool complete = UnpackDemoFiles(*file);
    XPRLZMAFile::Close(file);
    // Written only after a complete run, so after a cut file the next call unpacks from the start
    // again.
    if (complete)
        WriteDataFile(kFirstRunFile, kFirstRunText, std::strlen(kFirstRunText));
}

// The file is a group count followed by records of name length, name, data length and data. Files
// written before a failure stay on disk.
bool cXPR::UnpackDemoFiles(XPRLZMAFile& file)
{
    const int groups = file.readInt();
    if (file.shortRead())
    {
        appDebugLog(kXprLogTag, "demodata is cut before its count");
        return false;
    }
    // One record plus two for each language: with three languages a group has 7 records, so two
    // groups hold 14. A wrong language count would misplace the group boundaries.
    const int perGroup = 1 + 2 * (s_xprDataLangs > 0 ? s_xprDataLangs : 0);
    int record = 0;
    for (int g = 0; g < groups; ++g)
        for (int r = 0; r < perGroup; ++r, ++record)
        {
            const int nameLength = file.readInt();
            // The length is checked before it is used to read. After a bad one the start of the
            // next record is unknown, so unpacking ends instead of skipping.
            if (file.shortRead() || nameLength < 0 || nameLength > static_cast<int>(kDemoFileNameLength))
            {
                LogXPR("demodata: record %d has a bad or cut name; unpacking ends (%d records before it)",
                       record + 1, record);
                return false;
            }
            // The zeroed buffer ends the name, which holds only while kDemoFileNameLength stays
            // below the buffer's 52 bytes.
            char name[kDemoNameBuffer] = {};
            file.read(name, nameLength);
            const int dataLength = file.readInt();
            // The data must fit m_unpackBuffer, which every record reuses.
            if (file.shortRead() || dataLength < 0 || dataLength > static_cast<int>(kUnpackBufferSize))
            {
                LogXPR("demodata: record %d has a bad or cut length; unpacking ends (%d records before it)",
                       record + 1, record);
                return false;
            }
            file.read(m_unpackBuffer, dataLength);
            if (file.shortRead())
            {
                LogXPR("demodata: record %d is cut; unpacking ends (%d records before it)", record + 1,
                       record);
                return false;
            }
            // Tested only after the data has been read, so skipping a refused name leaves the file
            // at the start of the next record.
            if (!IsValidDemoFileName(name))
            {
                LogXPR("demodata: record %d names a file that is refused; skipped", record + 1);
                continue;
            }
            WriteDataFile(name, m_unpackBuffer, static_cast<size_t>(dataLength));
        }
    return true;
}

} // namespace xpr
