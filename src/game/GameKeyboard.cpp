// The on-screen text keyboard of the front-end movie: its key table, the key
// events of its buttons and the mode labels. The typed text may be a password,
// so the log lines never show it.
#include "game/Game.h"

#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "app/AppShell.h"

#include <cstring>

// Collects the letters tapped on the movie keyboard into one byte-per-character buffer and hands
// that text out as UTF-8 or UTF-16. Everything shares m_keyboard. Handle_Game_Keyboard edits the
// text and the mode at once, but only raises the done and refreshLabels flags. Step_Game_Keyboard,
// which has to be called repeatedly, acts on those flags later by toggling the keyboard or
// redrawing the mode labels. Rows of this table follow the mode numbers 0 to 3, and columns are
// the button number minus one.
const char Game::Key_Values[kKeyboardModes][kKeyboardRowKeys] = {
    {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', 'a', 's', 'd',
     'f', 'g', 'h', 'j', 'k', 'l', 'z', 'x', 'c', 'v', 'b', 'n', 'm'},
    {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 'A', 'S', 'D',
     'F', 'G', 'H', 'J', 'K', 'L', 'Z', 'X', 'C', 'V', 'B', 'N', 'M'},
    {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '/',  ':',
     ';', '(', ')', '#', '&', '@', '"', '.', ',', '?', '!', '\'', '$'},
    // '\xA2', '\xA3', '\xA5': cent, pound and yen signs in Latin-1.
    {'[', ']', '{', '}',    '#',    '%',    '^', '*', '+', '=', '_', '\\', '|',
     '~', '<', '>', '\xA2', '\xA3', '\xA5', '/', '.', ',', '?', '!', '\'', '$'},
};

namespace
{

constexpr int kModeLower = 0;
constexpr int kModeUpper = 1;
constexpr int kModeDigits = 2;
constexpr int kModeSymbols = 3;
constexpr int kLastKeyMarker = 50; // the done key acts only while the marker holds this

// Button numbers after "btnKey" beyond the 26 character keys.
constexpr int kKeyCase = 27;
constexpr int kKeyBackspace = 28;
constexpr int kKeyDigitsSymbols = 29;
constexpr int kKeySpace = 30;
constexpr int kKeyDone = 31;

constexpr const char* kKeyPrefix = "btnKey";
constexpr const char* kKeyboardClip = "keyboard";
constexpr const char* kModeLabels[Game::kKeyboardModes] = {"keyboard.txtabc", "keyboard.txtABC",
                                                           "keyboard.txt123", "keyboard.txt4"};
// Stands in for the text in the key log line.
constexpr const char* kHiddenText = "(hidden)";

constexpr unsigned kUtf8TwoByteLead = 0xC0;
constexpr unsigned kUtf8Continuation = 0x80;
constexpr unsigned kUtf8ContinuationBits = 0x3F;
constexpr unsigned kAsciiLimit = 0x80;

// The number k of a clip named "btnKey<k>" with k in 1..kKeyDone, else 0.
int KeyNumber(const char* name)
{
    const size_t prefix = std::strlen(kKeyPrefix);
    // A null or foreign name gives 0, which the key handler treats as no key.
    if (!name || std::strncmp(name, kKeyPrefix, prefix) != 0)
        return 0;
    const char* digits = name + prefix;
    // Demanding 1 to 9 first rejects a bare prefix, "btnKey0" and leading zeros such as
    // "btnKey07".
    if (digits[0] < '1' || digits[0] > '9')
        return 0;
    int k = 0;
    for (const char* c = digits; *c; ++c)
    {
        // Testing k before it grows keeps it at 319 or less, so a long digit string can't
        // overflow. With "btnKey999", k is 99 when the third digit is reached and the result is 0.
        if (*c < '0' || *c > '9' || k > kKeyDone)
            return 0;
        k = k * 10 + (*c - '0');
    }
    // The loop can still end just above the limit: "btnKey32" leaves k at 32 and is turned into 0
    // here.
    return k <= kKeyDone ? k : 0;
}

void LogKeyEvent()
{
    appPrint("::: %s :::", kHiddenText);
}

} // namespace

// The state is updated even without a menu movie. Typed text, mode and a pending done flag are
// left alone, so hiding and showing again keeps what was typed.
void Game::Show_Game_Keyboard(bool show)
{
    if (m_pMainMenuFX)
        m_pMainMenuFX->SetVisible(kKeyboardClip, show);
    m_keyboard.lastKey = kLastKeyMarker;
    m_keyboard.shown = show ? 1 : 0;
    m_keyboard.refreshLabels = 1;
    SetFinalOrientation(Orientation);
}

void Game::Reset_Game_Keyboard()
{
    std::memset(m_keyboard.text, 0, sizeof(m_keyboard.text));
    m_keyboard.mode = kModeLower;
    m_keyboard.lastKey = kLastKeyMarker;
    m_keyboard.length = 0;
    Show_Game_Keyboard(false);
}

// Returns 1 for a handled event and 0 only when the text is full and the release was not one of
// the control keys. Events other than a release are just logged, so one tap types one character.
int Game::Handle_Game_Keyboard(RenderFX::Event& event)
{
    TextKeyboardState& kb = m_keyboard;
    if (event.type != RenderFX::RELEASE)
    {
        LogKeyEvent();
        return 1;
    }
    const int key = KeyNumber(event.name);
    switch (key)
    {
    case kKeyDone:
        // A release that finds any other value in lastKey doesn't raise done, but it restores the
        // marker so that the next one can.
        if (kb.lastKey == kLastKeyMarker)
            kb.done = 1;
        kb.lastKey = kLastKeyMarker;
        LogKeyEvent();
        return 1;
    case kKeyDigitsSymbols:
        // From either letter mode this goes to digits first; further presses alternate between
        // digits and symbols.
        kb.mode = kb.mode == kModeDigits ? kModeSymbols : kModeDigits;
        kb.refreshLabels = 1;
        LogKeyEvent();
        return 1;
    case kKeyBackspace:
        if (kb.length > 0)
        {
            // The length is brought into range before it is used as an index, so the erased byte
            // lies inside the buffer.
            if (kb.length > kKeyboardMaxChars)
                kb.length = kKeyboardMaxChars;
            kb.text[--kb.length] = 0;
        }
        LogKeyEvent();
        return 1;
    case kKeyCase:
        // Only lower case leads to upper case. From digits or symbols this key returns to lower
        // case.
        kb.mode = kb.mode == kModeLower ? kModeUpper : kModeLower;
        kb.refreshLabels = 1;
        return 1;
    default:
        break;
    }
    // Placed after the control keys, so backspace, done and the mode keys still work on a full
    // text.
    if (kb.length >= kKeyboardMaxChars)
        return 0;
    if (kb.length < 0)
        kb.length = 0;
    // Zero means nothing to type, which covers unknown buttons and a mode outside the table. In
    // mode 1, "btnKey1" reads Key_Values[1][0] and types 'Q'.
    char typed = 0;
    if (key == kKeySpace)
        typed = ' ';
    else if (key >= 1 && key <= kKeyboardRowKeys && kb.mode >= kModeLower && kb.mode <= kModeSymbols)
        typed = Key_Values[kb.mode][key - 1];
    if (typed)
    {
        // The length is below kKeyboardMaxChars here, so the terminator lands at index
        // kKeyboardMaxChars at the latest; the buffer needs that one extra byte.
        kb.text[kb.length++] = typed;
        kb.text[kb.length] = 0;
    }
    LogKeyEvent();
    return 1;
}

void Game::Change_Game_Keyboard_Mode()
{
    if (!m_keyboard.refreshLabels)
        return;
    // The request is consumed before the movie is checked, so without a movie it is dropped, not
    // kept for later.
    m_keyboard.refreshLabels = 0;
    if (!m_pMainMenuFX)
        return;
    // Hiding all labels first means at most one is visible afterwards; a mode out of range leaves
    // none.
    for (const char* label : kModeLabels)
        m_pMainMenuFX->SetVisible(label, false);
    if (m_keyboard.mode >= kModeLower && m_keyboard.mode <= kModeSymbols)
        m_pMainMenuFX->SetVisible(kModeLabels[m_keyboard.mode], true);
}

// Done takes two calls: the first lowers the marker from 50 to 49 and sets it to 1, the second
// reaches 0 and toggles the keyboard. Labels are refreshed only while it is shown and no done is
// pending, so a request made while hidden waits.
void Game::Step_Game_Keyboard()
{
    TextKeyboardState& kb = m_keyboard;
    if (kb.done)
    {
        if (--kb.lastKey <= 0)
        {
            Show_Game_Keyboard(!kb.shown);
            kb.done = 0;
            // Must follow Show_Game_Keyboard, which sets lastKey to the marker and would overwrite
            // this value.
            kb.lastKey = kKeyboardDoneCountdown;
        }
        else
            kb.lastKey = 1;
    }
    else if (kb.shown && kb.refreshLabels)
        Change_Game_Keyboard_Mode();
}

// Takes at most n bytes and stops at a terminator or at kKeyboardMaxChars. A null text or an n of
// zero or less empties the keyboard text. The source must not be the keyboard's own buffer,
// because that is cleared before the copy.
void Game::set_Game_Keyboard_text(int n, const char* text)
{
    int length = 0;
    if (text)
        while (length < n && length < kKeyboardMaxChars && text[length])
            ++length;
    std::memset(m_keyboard.text, 0, sizeof(m_keyboard.text));
    // The empty literal gives memcpy a valid source when text is null and the length is 0.
    std::memcpy(m_keyboard.text, text ? text : "", static_cast<size_t>(length));
    m_keyboard.length = length;
}

// Returns the bytes written without the terminator. Text that doesn't fit is cut at a whole
// character, and a null buffer or a capacity below 1 is left untouched.
int Game::get_Game_Keyboard_text_UTF8(char* out, int capacity) const
{
    if (!out || capacity <= 0)
        return 0;
    int written = 0;
    for (int i = 0; i < TextKeyboardState::kTextSize && m_keyboard.text[i]; ++i)
    {
        // Going through unsigned char keeps bytes from 0x80 up positive where char is signed.
        const unsigned c = static_cast<unsigned char>(m_keyboard.text[i]);
        if (c < kAsciiLimit)
        {
            if (written + 1 > capacity - 1)
                break;
            out[written++] = static_cast<char>(c);
        }
        else
        {
            // Both bytes and the terminator must fit, otherwise half a sequence would end the
            // output.
            if (written + 2 > capacity - 1)
                break;
            // The top two bits go into the lead byte and the low six into the next. The pound sign
            // 0xA3 gives 0xC0 | 2 = 0xC2, then 0x80 | 0x23 = 0xA3.
            out[written++] = static_cast<char>(kUtf8TwoByteLead | c >> 6);
            out[written++] = static_cast<char>(kUtf8Continuation | (c & kUtf8ContinuationBits));
        }
    }
    out[written] = 0;
    return written;
}

// Capacity counts 16-bit units, including the terminator. Latin-1 codes equal the first 256
// Unicode code points, so widening each byte is the whole conversion.
int Game::get_Game_Keyboard_text_UTF16(unsigned short* out, int capacity) const
{
    if (!out || capacity <= 0)
        return 0;
    int written = 0;
    for (int i = 0; i < TextKeyboardState::kTextSize && m_keyboard.text[i] && written < capacity - 1; ++i)
        out[written++] = static_cast<unsigned char>(m_keyboard.text[i]);
    out[written] = 0;
    return written;
}
