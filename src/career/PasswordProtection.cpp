#include "career/PasswordProtection.h"

#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "platform/ChaCha20.h"
#include "platform/SecretKeyStore.h"

#include <cstring>

namespace
{
uint8_t s_key[platform::kSecretKeySize] = {}; // cached device key
bool s_keyLoaded = false;

bool GetKey()
{
    if (!s_keyLoaded)
    {
        char folder[kSavePathSize];
        s_keyLoaded = GetSaveFolder(folder, sizeof(folder)) && platform::LoadOrCreateSecretKey(folder, s_key);
        if (!s_keyLoaded)
            appDebugLog(kLogTag, "the secret key of the save folder cannot be had: passwords are not stored");
    }
    return s_keyLoaded;
}

void Nonce(const char* tag, PasswordField kind, uint8_t nonce[platform::ChaCha20::kNonceSize])
{
    std::memset(nonce, 0, platform::ChaCha20::kNonceSize);
    std::memcpy(nonce, tag, 4);
    nonce[4] = static_cast<uint8_t>(kind);
}

// The key check of a kind: the start of the key-stream block of a nonce that no
// field is encrypted with, so it tells nothing of the key or of a password.
void KeyCheck(PasswordField kind, uint8_t check[PasswordProtection::kKeyCheckSize])
{
    uint8_t nonce[platform::ChaCha20::kNonceSize];
    Nonce("TQKC", kind, nonce);
    uint8_t block[platform::ChaCha20::kBlockSize];
    platform::ChaCha20::Block(s_key, 0, nonce, block);
    std::memcpy(check, block, PasswordProtection::kKeyCheckSize);
}

// field = marker unit + encrypted body (the rest of the field); check = the key
// check (all zero with the field for an empty password or without a key).
bool Seal(PasswordField kind, size_t unit, uint8_t* field, size_t fieldSize, uint8_t* check)
{
    bool empty = true;
    for (size_t i = unit; i < fieldSize; ++i)
        empty = empty && field[i] == 0;
    if (check)
        std::memset(check, 0, PasswordProtection::kKeyCheckSize);
    if (empty)
    {
        std::memset(field, 0, fieldSize);
        return true;
    }
    if (!GetKey())
    {
        std::memset(field, 0, fieldSize);
        return false;
    }
    uint8_t nonce[platform::ChaCha20::kNonceSize];
    Nonce("TQPW", kind, nonce);
    std::memset(field, 0, unit);
    field[0] = PasswordProtection::kMarker;
    platform::ChaCha20::Xor(s_key, 0, nonce, field + unit, fieldSize - unit);
    if (check)
        KeyCheck(kind, check);
    return true;
}

// body (fieldSize bytes, zeroed) = the clear bytes of a field.
PasswordRead Open(const uint8_t* field, size_t fieldSize, PasswordField kind, size_t unit,
                  const uint8_t* check, uint8_t* body)
{
    std::memset(body, 0, fieldSize);
    bool marked = field[0] == PasswordProtection::kMarker;
    for (size_t i = 1; i < unit; ++i)
        marked = marked && field[i] == 0;
    if (!marked)
    {
        bool empty = true;
        for (size_t i = 0; i < fieldSize; ++i)
            empty = empty && field[i] == 0;
        std::memcpy(body, field, fieldSize);
        return empty ? PasswordRead::EMPTY : PasswordRead::PLAIN;
    }
    if (!GetKey())
        return PasswordRead::NO_KEY;
    uint8_t expected[PasswordProtection::kKeyCheckSize];
    KeyCheck(kind, expected);
    if (!check || std::memcmp(check, expected, sizeof(expected)) != 0)
        return PasswordRead::KEY_MISMATCH;
    uint8_t nonce[platform::ChaCha20::kNonceSize];
    Nonce("TQPW", kind, nonce);
    std::memcpy(body, field + unit, fieldSize - unit);
    platform::ChaCha20::Xor(s_key, 0, nonce, body, fieldSize - unit);
    return PasswordRead::OPENED;
}
} // namespace

bool PasswordProtection::Protect8(const char* password, PasswordField kind, uint8_t* field, size_t fieldSize,
                                  uint8_t check[kKeyCheckSize])
{
    if (!field || fieldSize < 2)
        return false;
    std::memset(field, 0, fieldSize);
    for (size_t i = 0; password && i + 2 <= fieldSize && password[i]; ++i)
        field[1 + i] = static_cast<uint8_t>(password[i]);
    return Seal(kind, 1, field, fieldSize, check);
}

PasswordRead PasswordProtection::Unprotect8(const uint8_t* field, size_t fieldSize, PasswordField kind,
                                            char* out, size_t outSize, const uint8_t* check)
{
    if (!out || outSize == 0)
        return PasswordRead::EMPTY;
    std::memset(out, 0, outSize);
    if (!field || fieldSize < 2)
        return PasswordRead::EMPTY;
    uint8_t body[256];
    if (fieldSize > sizeof(body))
        fieldSize = sizeof(body);
    const PasswordRead read = Open(field, fieldSize, kind, 1, check, body);
    for (size_t i = 0; i + 1 < outSize && i < fieldSize && body[i]; ++i)
        out[i] = static_cast<char>(body[i]);
    return read;
}

bool PasswordProtection::Protect16(const unsigned short* password, PasswordField kind, uint8_t* field,
                                   size_t fieldSize, uint8_t check[kKeyCheckSize])
{
    if (!field || fieldSize < 4)
        return false;
    std::memset(field, 0, fieldSize);
    for (size_t i = 0; password && 2 * (i + 2) <= fieldSize && password[i]; ++i)
    {
        field[2 + 2 * i] = static_cast<uint8_t>(password[i]);
        field[3 + 2 * i] = static_cast<uint8_t>(password[i] >> 8);
    }
    return Seal(kind, 2, field, fieldSize, check);
}

PasswordRead PasswordProtection::Unprotect16(const uint8_t* field, size_t fieldSize, PasswordField kind,
                                             unsigned short* out, size_t outSize, const uint8_t* check)
{
    if (!out || outSize == 0)
        return PasswordRead::EMPTY;
    std::memset(out, 0, outSize * sizeof(unsigned short));
    if (!field || fieldSize < 4)
        return PasswordRead::EMPTY;
    uint8_t body[256];
    if (fieldSize > sizeof(body))
        fieldSize = sizeof(body);
    const PasswordRead read = Open(field, fieldSize, kind, 2, check, body);
    for (size_t i = 0; i + 1 < outSize && 2 * i + 1 < fieldSize; ++i)
    {
        const unsigned short c = static_cast<unsigned short>(body[2 * i] | body[2 * i + 1] << 8);
        if (!c)
            break;
        out[i] = c;
    }
    return read;
}

void PasswordProtection::ForgetKey()
{
    std::memset(s_key, 0, sizeof(s_key));
    s_keyLoaded = false;
}
