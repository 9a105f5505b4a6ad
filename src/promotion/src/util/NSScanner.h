// A character scanner over a borrowed text, used to split the configuration's
// value lists ("LOC:value;..."). Scanning with keep set writes a terminating
// zero into the text at the stop character, so the text must be writable and
// outlive the pieces returned.
#pragma once

namespace xpr
{

class NSScanner
{
public:
    // Position 0; a null text scans as empty.
    explicit NSScanner(char* text);

    // At the end, or on the stop character itself: null, nothing moves.
    // Otherwise moves to the next stop character (or the end); with keep it
    // writes a zero there and returns the text from the old position, else null.
    char* scanUpToCharactersFromSet(char stop, bool keep);
    // Moves past one character unless at the end (the text is not compared);
    // always false.
    bool scanString(const char* text, int flag);
    // Digits with at most one decimal point from the position (moved past
    // them), converted by the C library; a second decimal point ends the scan
    // with 0.
    float scanFloat();
    // Always 0 (nothing is read).
    int scanInteger();

    int position() const { return m_position; }
    bool isAtEnd() const { return m_position >= m_length; }

private:
    char* m_text = nullptr; // borrowed and written to
    int m_length = 0;
    int m_position = 0; // 0 .. m_length
};

} // namespace xpr
