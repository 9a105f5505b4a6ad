// One promoted game: what the configuration says about it (codes, priorities,
// ratings, counts, prices, link, digest, own record file), where its record
// is (a file of its own or an entry of the shipped pack "textures"), what of
// the record is loaded (cover, icon, texts, screenshots, demo files) and the
// flags the pages show. The controller owns 100 of them (cXPR::m_games); the
// first cXPR::m_gameCount are configured, in configuration order.
//
// A record, at its pack entry's offset or at offset 0 of its own file: the
// splash (an image record, XPRImages.h), the icon (one more), the name, the
// short name and the description (texts), and three screenshots (image
// records). An own file must begin with an inline splash (first byte 0).
//
// Everything a game holds is owned by it: the accessors lend, the setters
// take over and destroy what they replace. Images hold GL textures, so
// records are loaded, released and destroyed on the renderer thread.
#pragma once

#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/images/XPRImages.h"
#include "promotion/src/util/XPRStrings.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace xpr
{

class XPRLZMAFile;

// One entry of the pack index: the record name (15 characters, zero-padded,
// and a zero) and the record's offset in "textures" (-1: unusable, the offset
// lies outside the file's records).
struct XPRPackEntry
{
    char name[16];
    int32_t offset;
};
static_assert(sizeof(XPRPackEntry) == 20, "a pack entry is 20 bytes");

class XPRGame
{
public:
    static constexpr int kPriorities = 4;       // 0 catalogue, 1 WN page, 2 BS page, 3 FY page
    static constexpr size_t kCodeSize = 5;      // 4 characters and the zero
    static constexpr size_t kUrlSize = 255;     // 254 characters and the zero
    static constexpr size_t kMd5Size = 33;      // 32 hexadecimal characters and the zero
    static constexpr size_t kFileNameSize = 16; // 15 characters and the zero
    static constexpr const char* kNoDemoCode = "XXXX";
    static constexpr int kDemoUnknown = 0; // m_demoStatus: not yet looked up
    static constexpr int kDemoLoaded = 1;  // demo files present and loaded
    static constexpr int kDemoAbsent = 2;  // no demo files

    static constexpr int kScreenshots = 3;
    static constexpr const char* kPackFile = "textures";

    // Every text empty, every image none, every priority 0, not available,
    // pack index -1, demo status 0.
    XPRGame() = default;
    // Destroys the cover, releases logo, icon, demo icon and screenshots and
    // frees the texts, prices and demo texts.
    ~XPRGame();
    XPRGame(const XPRGame&) = delete;
    XPRGame& operator=(const XPRGame&) = delete;

    // Priority i (0..3) when the game is available, else 0 (also for an i
    // outside 0..3).
    int GetPriority(int i) const;
    // Stores priority i; nothing for an i outside 0..3.
    void SetPriority(int value, int i);

    const char* GetPrice() const { return m_price.get(); }         // null: none
    const char* GetDemoPrice() const { return m_demoPrice.get(); } // null: none
    const char* GetURL() const { return m_url; }
    const char* GetFileName() const { return m_fileName; }
    const char* GetCode() const { return m_code; }
    const char* GetDemoCode() const { return m_demoCode; }
    const char* GetMD5() const { return m_md5; }

    // The first 4 characters (fewer when the text is shorter); nothing for null.
    void SetCode(const char* text);
    void SetDemoCode(const char* text);
    // Only a text of exactly 32 characters is stored.
    void SetMD5(const char* text);
    // A text of at least 2 characters, cut to the field (254 and 15).
    void SetURL(const char* text);
    void SetFileName(const char* text);
    // Owned copies of the price texts; null or "" gives none.
    void SetPrice(const char* text);
    void SetDemoPrice(const char* text);

    // The demo code is not "XXXX".
    bool hasDemo() const;
    // hasDemo and the demo files were found and loaded (demo status 1).
    bool hasDemoAndFiles() const;
    // hasDemo and the three demo files "<demo>_icon.png",
    // "<demo>_gametitle_<lang>.txt" and "<demo>_gamedescription_<lang>.txt"
    // exist in the data folder (looked up now).
    bool hasDemoAndFilesSlow() const;

    // --- the record ---

    XPRTexture* GetSplash() const { return m_splash.get(); }
    UIImage* GetIcon() const { return m_icon.get(); }
    UIImage* GetDemoIcon() const { return m_demoIcon.get(); }
    UIImage* GetLogo() const { return m_logo.get(); }
    const ACHAR* GetName() const { return m_name.get(); } // null: none
    const ACHAR* GetShortName() const { return m_shortName.get(); }
    const ACHAR* GetDescription() const { return m_description.get(); }
    const ACHAR* GetDemoTitle() const { return m_demoTitle.get(); }
    const ACHAR* GetDemoDescription() const { return m_demoDescription.get(); }
    // Screenshot i (0..2), null when missing or i is outside.
    UIImage* GetScreenshot(int i) const;
    bool HasScreenshotsLoaded() const { return m_shotsLoaded; }
    // True when screenshot i is missing or its texture is wider than high.
    bool IsLandscape(int i) const;
    // Take over the image or cover and destroy the one they replace. A
    // screenshot for an i outside 0..2 is released at once.
    void SetLogo(UIImage* image);
    void SetSplash(XPRTexture* texture);
    void SetScreenshot(UIImage* image, int i);
    // Releases the three screenshots; HasScreenshotsLoaded becomes false.
    void ReleaseScreenshots();

    // Where the record is. A game without a usable code is never available.
    // With an own file name: that file in the data folder (available, pack
    // index -1; the digest is not compared), else that name in the pack
    // index. Without one: "<code>_<lang>_<locale>.XPR", then
    // "<code>_<lang>.XPR" in the pack index (the name looked up last is kept
    // as the file name). Not found: not available.
    void CheckForStatus();
    // For an available game whose resources are not loaded: opens the record
    // (an own file whose first byte is not 0 makes the game unavailable;
    // a record that cannot be opened too), replaces splash (read only when
    // priority 1, 2 or 3 is not 0), icon, name, short name and description,
    // marks them loaded, and loads the demo's icon, title and description when
    // its files exist (demo status 1, else 2). A cut record leaves what
    // follows the cut none.
    void LoadRes();
    // For an available game whose screenshots are not loaded: opens the
    // record, passes over splash, icon and texts and replaces the three
    // screenshots; marks them loaded.
    void LoadScreenshots();
    // The record part of LoadRes over a record already open at its start:
    // splash (or its skip), icon and texts; marks the resources loaded. The
    // texts pass through the controller's scratch buffer (none without a
    // controller). Demo files are not touched.
    void ReadRecord(XPRLZMAFile& file, ImageUse use = ImageUse::Upload);
    // The screenshot part of LoadScreenshots over a record open at its start.
    void ReadScreenshots(XPRLZMAFile& file, ImageUse use = ImageUse::Upload);

    // --- the links (XPRGameLink.h) ---

    // The buy link (flag 1) and the video link (flag 0) of the game, handed to
    // the controller's openUrl; nothing without a controller. from names the
    // page the player came from ("WN&ctg=INFO", ...); the link has no key for
    // it.
    void OpenBuyLink(const char* from);
    void OpenVideoLink(const char* from);

    // --- the pack index of "textures" (module-wide; the live controller's
    // destructor frees it) ---

    // Reads the index of "textures" in the data folder unless one is held. A
    // missing file, a negative count or a count that the file's size cannot
    // hold (4 + 19 n bytes) leaves no index; an entry whose offset lies
    // outside the records (before the end of the index or at or after the end
    // of the file) is kept as unusable.
    static void ReadPackIndex();
    // The same over an open pack (from its start).
    static void ReadPackIndex(XPRLZMAFile& file);
    // The index of the first usable entry named name, or -1 (also without an
    // index or for null).
    static int PackIndexForFile(const char* name);
    // Frees the index; the count becomes 0.
    static void FreePackIndex();

    static XPRPackEntry* s_packs; // the index, owned (new[]); null none
    static int s_packCount;       // entries in s_packs

    std::unique_ptr<XPRTexture> m_splash; // the cover, null none
    std::unique_ptr<ACHAR[]> m_name;      // texts of the record, null none
    std::unique_ptr<ACHAR[]> m_shortName;
    std::unique_ptr<ACHAR[]> m_description;
    UIImagePtr m_logo; // never set by the module itself
    UIImagePtr m_icon;
    UIImagePtr m_screenshots[kScreenshots];
    char m_url[kUrlSize] = {};
    char m_md5[kMd5Size] = {};
    char m_fileName[kFileNameSize] = {}; // "" when the record is in the shipped pack
    std::unique_ptr<char[]> m_price;     // the full version's price text, null none
    std::unique_ptr<char[]> m_demoPrice; // the demo's price text, null none
    bool m_marked = false;               // the game's mark file "<code>_<lang>.save" exists
    bool m_hideRating = false;           // set for every configured game: no stars or count shown
    int m_rating = 0;                    // 0..10 half stars (as configured; not limited)
    int m_demoRating = 0;
    int m_count = 0; // counts shown on the information page
    int m_demoCount = 0;
    UIImagePtr m_demoIcon; // the demo's files, null none
    std::unique_ptr<ACHAR[]> m_demoTitle;
    std::unique_ptr<ACHAR[]> m_demoDescription;
    char m_code[kCodeSize] = {};
    char m_demoCode[kCodeSize] = {};
    int m_priorities[kPriorities] = {}; // 0 or less: not on that page
    bool m_available = false;           // the game's record exists (own file or pack)
    bool m_priceChanged = false;
    bool m_resLoaded = false;   // cover, icon and texts are loaded
    bool m_shotsLoaded = false; // screenshots are loaded
    // The configuration gave a code that is not four letters or digits: the
    // code stays empty, no file is named after the game, and it is never
    // available (the record lookup must keep it so).
    bool m_codeRefused = false;
    int m_packIndex = -1; // entry in the shipped pack, -1 own file or none
    int m_demoStatus = kDemoUnknown;

private:
    // The record opened at its start, or null; the first-byte check of an
    // own file when asked.
    XPRLZMAFile* OpenRecord(bool checkFirstByte);
};

} // namespace xpr
