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

void Nonce(PasswordField kind, uint8_t nonce[platform::ChaCha20::kNonceSize])
{
    std::memset(nonce, 0, platform::ChaCha20::kNonceSize);
    std::memcpy(nonce, "TQPW", 4);
    nonce[4] = static_cast<uint8_t>(kind);
}

// field = marker unit + encrypted body (the rest of the field).
bool Seal(PasswordField kind, size_t unit, uint8_t* field, size_t fieldSize)
{
    bool empty = true;
    for (size_t i = unit; i < fieldSize; ++i)
        empty = empty && field[i] == 0;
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
    Nonce(kind, nonce);
    std::memset(field, 0, unit);
    field[0] = PasswordProtection::kMarker;
    platform::ChaCha20::Xor(s_key, 0, nonce, field + unit, fieldSize - unit);
    return true;
}

// body (fieldSize bytes, zeroed) = the clear bytes of a field.
void Open(const uint8_t* field, size_t fieldSize, PasswordField kind, size_t unit, uint8_t* body)
{
    std::memset(body, 0, fieldSize);
    bool marked = field[0] == PasswordProtection::kMarker;
    for (size_t i = 1; i < unit; ++i)
        marked = marked && field[i] == 0;
    if (!marked)
    {
        std::memcpy(body, field, fieldSize);
        return;
    }
    if (!GetKey())
        return;
    uint8_t nonce[platform::ChaCha20::kNonceSize];
    Nonce(kind, nonce);
    std::memcpy(body, field + unit, fieldSize - unit);
    platform::ChaCha20::Xor(s_key, 0, nonce, body, fieldSize - unit);
}
} // namespace

bool PasswordProtection::Protect8(const char* password, PasswordField kind, uint8_t* field, size_t fieldSize)
{
    if (!field || fieldSize < 2)
        return false;
    std::memset(field, 0, fieldSize);
    for (size_t i = 0; password && i + 2 <= fieldSize && password[i]; ++i)
        field[1 + i] = static_cast<uint8_t>(password[i]);
    return Seal(kind, 1, field, fieldSize);
}

void PasswordProtection::Unprotect8(const uint8_t* field, size_t fieldSize, PasswordField kind, char* out,
                                    size_t outSize)
{
    if (!out || outSize == 0)
        return;
    std::memset(out, 0, outSize);
    if (!field || fieldSize < 2)
        return;
    uint8_t body[256];
    if (fieldSize > sizeof(body))
        fieldSize = sizeof(body);
    Open(field, fieldSize, kind, 1, body);
    for (size_t i = 0; i + 1 < outSize && i < fieldSize && body[i]; ++i)
        out[i] = static_cast<char>(body[i]);
}

bool PasswordProtection::Protect16(const unsigned short* password, PasswordField kind, uint8_t* field,
                                   size_t fieldSize)
{
    if (!field || fieldSize < 4)
        return false;
    std::memset(field, 0, fieldSize);
    for (size_t i = 0; password && 2 * (i + 2) <= fieldSize && password[i]; ++i)
    {
        field[2 + 2 * i] = static_cast<uint8_t>(password[i]);
        field[3 + 2 * i] = static_cast<uint8_t>(password[i] >> 8);
    }
    return Seal(kind, 2, field, fieldSize);
}

void PasswordProtection::Unprotect16(const uint8_t* field, size_t fieldSize, PasswordField kind,
                                     unsigned short* out, size_t outSize)
{
    if (!out || outSize == 0)
        return;
    std::memset(out, 0, outSize * sizeof(unsigned short));
    if (!field || fieldSize < 4)
        return;
    uint8_t body[256];
    if (fieldSize > sizeof(body))
        fieldSize = sizeof(body);
    Open(field, fieldSize, kind, 2, body);
    for (size_t i = 0; i + 1 < outSize && 2 * i + 1 < fieldSize; ++i)
    {
        const unsigned short c = static_cast<unsigned short>(body[2 * i] | body[2 * i + 1] << 8);
        if (!c)
            break;
        out[i] = c;
    }
}

void PasswordProtection::ForgetKey()
{
    std::memset(s_key, 0, sizeof(s_key));
    s_keyLoaded = false;
}
