// The credits screen ("CreditsMenu", in the front end and the in-race menus):
// the credits texts with the build's version put in for "%v" and their "+"
// lines shown as headings, with the credits music while the screen is up.
#pragma once

#include "Menu/AbstractMenu.h"

#include <string>

class CreditsMenu : public AbstractMenu
{
public:
    static constexpr int kCreditsMusic = 145;
    static constexpr int kFirstText = 68751; // the credits are texts kFirstText..kLastText, joined
    static constexpr int kLastText = 68760;
    static constexpr int kVersionBytes = 32; // read of the version file at most
    static constexpr const char* kVersionFile = "Version.txt"; // in the asset folder
    static constexpr const char* kHeadingStart = "<font color='#ffCC0E'>";
    static constexpr const char* kHeadingEnd = "</font>";

    explicit CreditsMenu(const char* clipName);
    ~CreditsMenu() override;

    // The base's Create, then the credits music as the screen's music.
    void Create() override;
    // The credits into "txtCredits" as HTML (left alone when the texts hold no
    // "%v"); "korean_heading" only for Japanese in the Korean edition.
    void Show() override;
    // The credits music stops and the music before it plays again (looping)
    // when the current state allows the background music.
    void LostFocus() override;
    void OnEvent(RenderFX::Event& event) override;

    // The first kVersionBytes bytes of the file, up to its first NUL byte;
    // empty for a missing or unreadable file.
    static std::string ReadVersion(const char* path);
    // joined (UTF-8) with its first "%v" replaced by version and the rest after
    // it cut into segments (each up to and with its first line end, or up to
    // and with a "+" that does not begin it, or to the end); a segment that
    // begins with "+" loses its "+"s and is wrapped in kHeadingStart and
    // kHeadingEnd. False, out untouched, when joined holds no "%v".
    static bool BuildCredits(const std::string& joined, const std::string& version, std::string& out);
    // Texts kFirstText..kLastText joined, as UTF-8 (any length).
    static std::string JoinedCredits();
};
