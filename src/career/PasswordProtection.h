// The protected form of the passwords kept in the save files: a marker unit,
// then the rest of the field encrypted with ChaCha20 under the device's secret
// key (platform/SecretKeyStore.h). The field keeps its width. Beside each
// protected field the file stores a key check (kKeyCheckSize bytes derived
// from the key, never the key itself): a field sealed under another key (the
// key file was lost or replaced) is then recognised and read as no password
// instead of as garbage. A field without the marker is a plain password of an
// earlier save and is read as it is; an all-zero field is an empty password.
// Passwords are never logged.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PasswordField : uint8_t
{
    ONLINE_ACCOUNT = 1, // "profile.sav": 16 bytes, 8-bit characters
    VIDEO_SERVICE = 2,  // profile file: 64 bytes, 32 UTF-16 characters
};

// What reading a field found.
enum class PasswordRead
{
    EMPTY,        // an all-zero field: no password
    PLAIN,        // an unmarked field of an earlier save, read as it is
    OPENED,       // decrypted under the current key
    KEY_MISMATCH, // sealed under another key, or without its key check: no password
    NO_KEY,       // the key cannot be had: no password
};

class PasswordProtection
{
public:
    static constexpr uint8_t kMarker = 1;      // first unit of a protected field
    static constexpr size_t kKeyCheckSize = 8; // bytes of the key check beside a field

    // Encrypts a password of 8-bit characters (at most fieldSize - 2 of them are
    // kept, up to its terminator) into field (fieldSize bytes) and its key check
    // into check. An empty password gives an all-zero field and check. False
    // when the key cannot be had: field and check are then all zero (never the
    // clear text).
    static bool Protect8(const char* password, PasswordField kind, uint8_t* field, size_t fieldSize,
                         uint8_t check[kKeyCheckSize]);
    // Reads a field back into out (outSize bytes, always terminated; empty
    // unless PLAIN or OPENED). check is the stored key check, null when the
    // file holds none.
    static PasswordRead Unprotect8(const uint8_t* field, size_t fieldSize, PasswordField kind, char* out,
                                   size_t outSize, const uint8_t* check = nullptr);
    // The same for UTF-16 passwords; fieldSize is in bytes, outSize in units.
    static bool Protect16(const unsigned short* password, PasswordField kind, uint8_t* field,
                          size_t fieldSize, uint8_t check[kKeyCheckSize]);
    static PasswordRead Unprotect16(const uint8_t* field, size_t fieldSize, PasswordField kind,
                                    unsigned short* out, size_t outSize, const uint8_t* check = nullptr);
    // Forgets the cached key (tests that change the save folder).
    static void ForgetKey();
};
