// One promoted game: what the configuration says about it (codes, priorities,
// ratings, counts, prices, link, digest, own record file) and the flags the
// pages show. The controller owns 100 of them (cXPR::m_games); the first
// cXPR::m_gameCount are configured, in configuration order.
#pragma once

#include <cstddef>
#include <memory>

namespace xpr
{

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

    // Every text empty, every priority 0, not available, pack index -1.
    XPRGame() = default;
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
    char m_code[kCodeSize] = {};
    char m_demoCode[kCodeSize] = {};
    int m_priorities[kPriorities] = {}; // 0 or less: not on that page
    bool m_available = false;           // the game's record exists (own file or pack)
    bool m_priceChanged = false;
    // The configuration gave a code that is not four letters or digits: the
    // code stays empty, no file is named after the game, and it is never
    // available (the record lookup must keep it so).
    bool m_codeRefused = false;
    int m_packIndex = -1; // entry in the shipped pack, -1 own file or none
    int m_demoStatus = kDemoUnknown;
};

} // namespace xpr
