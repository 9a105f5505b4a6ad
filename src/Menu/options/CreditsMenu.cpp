/*
 * Joins a run of numbered texts, puts the version file's content in place of the marker and turns
 * the plus-marked segments into coloured HTML for the owner's text field. Show drives this:
 * ReadVersion and JoinedCredits supply the two inputs and BuildCredits produces the markup, and
 * without the marker the field keeps its old text. Create picks the screen's music, and LostFocus
 * hands the Game's current track back to its second sound id.
 */
#include "Menu/options/CreditsMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "app/StoragePaths.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/IFileReadI.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kVersionMark = "%v";
constexpr int kJapanese = 6; // shown as Korean in the Korean edition

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

CreditsMenu::CreditsMenu(const char* clipName) : AbstractMenu(clipName) {}

CreditsMenu::~CreditsMenu() = default;

void CreditsMenu::Create()
{
    AbstractMenu::Create();
    m_nMenuMusic = kCreditsMusic;
}

std::string CreditsMenu::ReadVersion(const char* path)
{
    char version[kVersionBytes + 1] = {};
    if (!path)
        return std::string();
    std::FILE* file = IFileReadI::OpenRegularStream(path, false);
    if (!file)
        return std::string();
    // The buffer is one byte longer than the read, so n is at most 32 and the terminator still
    // fits at version[n].
    const size_t n = std::fread(version, 1, kVersionBytes, file);
    std::fclose(file);
    version[n] = '\0';
    return std::string(version); // up to the first NUL
}

bool CreditsMenu::BuildCredits(const std::string& joined, const std::string& version, std::string& out)
{
    const size_t mark = joined.find(kVersionMark);
    if (mark == std::string::npos)
        return false;
    // Text ahead of the marker is copied as it is; its plus signs never make headings.
    std::string result = joined.substr(0, mark) + version;
    const std::string rest = joined.substr(mark + std::strlen(kVersionMark));
    size_t i = 0;
    while (i < rest.size())
    {
        size_t end = i;
        bool leading = true; // within the "+"s that begin the segment
        while (end < rest.size())
        {
            // "++Cars\r\nAda" is cut into "++Cars\r", "\n" and "Ada": the two leading plus signs
            // don't end the segment, the "\r" does. "A+B" is cut into "A+" and "B", both plain.
            const char c = rest[end++];
            if (IsLineEnd(c) || (c == '+' && !leading))
                break;
            leading = leading && c == '+';
        }
        std::string segment = rest.substr(i, end - i);
        i = end;
        const size_t text = segment.find_first_not_of('+');
        if (text == 0)
        {
            result += segment;
            continue;
        }
        result += kHeadingStart;
        // A segment of plus signs alone has no text position, and substr would throw on npos, so
        // it becomes an empty heading.
        result += text == std::string::npos ? std::string() : segment.substr(text);
        result += kHeadingEnd;
    }
    out = std::move(result);
    return true;
}

std::string CreditsMenu::JoinedCredits()
{
    std::string joined;
    for (int id = kFirstText; id <= kLastText; ++id)
        joined += GetStringUTF8(id);
    return joined;
}

void CreditsMenu::Show()
{
    AbstractMenu::Show();
    std::string credits;
    char path[kAppPathSize];
    const std::string version = GetAssetFilePath(path, sizeof path, kVersionFile) ? ReadVersion(path) : "";
    if (!BuildCredits(JoinedCredits(), version, credits))
        return;
    const int language = CSingleton<CGameSettings>::GetInstance()->m_nLanguage;
    OptionScreens::SetVisible(*this, "korean_heading", USE_KR_LANG != 0 && language == kJapanese);
    if (m_pOwner)
        m_pOwner->SetText(OptionScreens::Find(*this, "txtCredits"), credits.c_str(), true);
}

void CreditsMenu::LostFocus()
{
    AbstractMenu::LostFocus();
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    SoundManager* sound = game->m_pSoundManager;
    if (sound && game->m_nMusicTrack != kNoMusic)
        sound->stop(game->m_nMusicTrack, -1, 0);
    // The stop above needs the old track id, so the overwrite comes after it. The id changes even
    // without a sound manager or when playback may not resume.
    game->m_nMusicTrack = game->m_nSecondSoundId;
    if (sound && game->CanResumeBGM() && game->m_nMusicTrack != kNoMusic)
        sound->play(game->m_nMusicTrack, true);
}

void CreditsMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
}
