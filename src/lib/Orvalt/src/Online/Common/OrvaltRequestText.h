// The plain request text of the service protocol, written the one way every
// component writes it: "<kind>|<number>|" (kind "f" for the client's own
// requests), then pairs "key|value|", each field ending with "|":
//
//     OrvaltRequestText text(OrvaltFid::SendLogin, GetGGI(), user);   // f|15|i|<ggi>|u|<user>|
//     text.Add("p", password).AddOptional("l", language).Add("vornel", flag ? 1 : 0);
//     SendRequestByGet(text);   // refused with OnRequestFailure(15, -100) when !IsValid()
//
// A value that is missing (null), a key or value holding "|" (it would shift
// every field after it), or a text that would not fit kCapacity makes the text
// invalid, and every later Add does nothing; the sender then reports -100 and
// sends nothing. The text holds secrets (passwords, the user id): it is wiped
// when the object ends and never traced; Reason() names what went wrong
// without quoting it.
#pragma once

class OrvaltRequestText
{
public:
    static constexpr int kCapacity = 4096; // the text and its terminator

    // "f|<fid>|"
    explicit OrvaltRequestText(int fid);
    // "<kind>|<number>|"; the function id is the number (the game writes kind "g").
    OrvaltRequestText(const char* kind, int number);
    // The usual head: "f|<fid>|i|<ggi>|u|<user>|" (user: the user id, or the
    // user name for the account requests; null makes the text invalid).
    OrvaltRequestText(int fid, unsigned int ggi, const char* user);
    ~OrvaltRequestText();
    OrvaltRequestText(const OrvaltRequestText&) = delete;
    OrvaltRequestText& operator=(const OrvaltRequestText&) = delete;

    // "key|value|"; a null value makes the text invalid ("" is written as it is).
    OrvaltRequestText& Add(const char* key, const char* value);
    // "key|<decimal>|"
    OrvaltRequestText& Add(const char* key, long long value);
    OrvaltRequestText& Add(const char* key, int value) { return Add(key, static_cast<long long>(value)); }
    OrvaltRequestText& Add(const char* key, unsigned int value)
    {
        return Add(key, static_cast<long long>(value));
    }
    // "key|value|" only when a value is given (not null, not "").
    OrvaltRequestText& AddOptional(const char* key, const char* value);
    // A row of whole pairs written elsewhere ("k1|v1|k2|v2|", or ""), appended
    // as it is. Anything else (null, an odd number of fields, a last field
    // without its "|") makes the text invalid ("pairs not whole").
    OrvaltRequestText& AddPairs(const char* pairs);

    bool IsValid() const { return m_reason == nullptr; }
    // "" while valid; else "missing value", "separator in a field",
    // "pairs not whole" or "too long".
    const char* Reason() const { return m_reason ? m_reason : ""; }
    // The text ("" once invalid).
    const char* GetText() const { return m_text; }
    int GetLength() const { return m_nLength; }
    // The number after the kind, whatever the text's validity.
    int GetFunctionID() const { return m_nFid; }
    // Takes back the "|" that ends the text, for the requests whose last value
    // ends the text without one ("...|k|<key>"). A later Add puts it back
    // before its key. Nothing on an invalid text.
    OrvaltRequestText& Unterminated();

private:
    // The "|" Unterminated took back, before anything else is written.
    void PutBackSeparator();
    void PutField(const char* field);
    void PutField(long long value);
    void Refuse(const char* reason);

    char m_text[kCapacity];
    int m_nLength = 0;
    int m_nFid;
    const char* m_reason = nullptr; // a literal, null while valid
    bool m_unterminated = false;    // the final "|" was taken back
};
