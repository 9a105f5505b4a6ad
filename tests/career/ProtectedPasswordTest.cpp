/*
 * Checks the ChaCha20 cipher, the device's secret key file and the protection of password fields.
 * The cipher is held against fixed vectors, the key file is a real one in temporary folders, and
 * the passwords go through Protect and Unprotect, with both the PasswordRead result and the output
 * buffer examined. The password code holds its key between calls, so a test that makes new folders
 * calls ForgetKey after them; otherwise the key of earlier folders would stay in use.
 */
#include "career/PasswordProtection.h"
#include "platform/ChaCha20.h"
#include "platform/SecretKeyStore.h"
#include "support/Fifo.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using platform::ChaCha20;
using testsupport::TempFolders;

namespace
{
// Reads two digits at a time and skips spaces and colons between pairs, so "0a:ff" gives 0x0a,
// 0xff. A single digit left at the end is dropped, because the loop needs two characters;
// std::stoi throws on a pair that does not start with a hex digit.
std::vector<uint8_t> Hex(const char* hex)
{
    std::vector<uint8_t> out;
    for (const char* p = hex; p[0] && p[1];)
    {
        if (*p == ' ' || *p == ':')
        {
            ++p;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// The vectors' key is the byte sequence 0, 1, 2 up to 31, so it is counted out here instead of
// parsed.
struct RfcKey
{
    uint8_t bytes[32];
    RfcKey()
    {
        for (int i = 0; i < 32; ++i)
            bytes[i] = static_cast<uint8_t>(i);
    }
};
} // namespace

// RFC 8439, 2.3.2 (block function) and 2.4.2 (encryption).
TEST(ChaCha20, MatchesTheRfc8439TestVectors)
{
    const RfcKey key;
    const std::vector<uint8_t> blockNonce = Hex("000000090000004a00000000");
    uint8_t block[64];
    ChaCha20::Block(key.bytes, 1, blockNonce.data(), block);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 64),
              Hex("10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                  "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e"));

    const char* plain = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
                        "future, sunscreen would be it.";
    std::vector<uint8_t> data(plain, plain + std::strlen(plain));
    // 114 bytes are one whole 64-byte block and 50 bytes of a second, so the vector also covers
    // the step of the counter from 1 to 2 and a partly used block.
    ASSERT_EQ(data.size(), 114u);
    const std::vector<uint8_t> nonce = Hex("000000000000004a00000000");
    ChaCha20::Xor(key.bytes, 1, nonce.data(), data.data(), data.size());
    EXPECT_EQ(data, Hex("6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
                        "f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
                        "07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
                        "5af90bbf74a35be6b40b8eedf2785e42874d"));
    // Xor works in place and is its own inverse: the same key, counter and nonce turn the
    // ciphertext back into the text.
    ChaCha20::Xor(key.bytes, 1, nonce.data(), data.data(), data.size());
    EXPECT_EQ(std::string(data.begin(), data.end()), plain);
}

TEST(SecretKey, IsCreatedOnceWithMode0600AndRefusedWhenLooser)
{
    TempFolders folders;
    uint8_t a[platform::kSecretKeySize];
    uint8_t b[platform::kSecretKeySize];
    ASSERT_TRUE(platform::LoadOrCreateSecretKey(folders.Saves().c_str(), a));
    // The second call finds the file of the first and must return the same bytes, not a new key.
    ASSERT_TRUE(platform::LoadOrCreateSecretKey(folders.Saves().c_str(), b));
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(a)));
    const std::string path = folders.SavePath(platform::kSecretKeyFileName);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    chmod(path.c_str(), 0644);
    EXPECT_FALSE(platform::LoadOrCreateSecretKey(folders.Saves().c_str(), b));
    // b still held the valid key from the second call, so zeros here show that a refusal clears
    // the caller's buffer.
    const uint8_t zero[platform::kSecretKeySize] = {};
    EXPECT_EQ(0, std::memcmp(b, zero, sizeof(zero)));

    // A FIFO in its place is refused without waiting for a writer.
    testsupport::Fifo fifo(path);
    ASSERT_TRUE(fifo.Ok());
    // Starts as true, so that the check below passes only if the call really returned and reported
    // failure.
    bool loaded = true;
    EXPECT_TRUE(fifo.ReturnsWithin(
        [&] { loaded = platform::LoadOrCreateSecretKey(folders.Saves().c_str(), b); }, 5000));
    EXPECT_FALSE(loaded);
}

TEST(PasswordProtection, KeepsTheFieldWidthAndNeverTheClearText)
{
    TempFolders folders;
    PasswordProtection::ForgetKey();

    // Fifteen characters and the marker byte fill the 16 bytes exactly: this is the longest
    // password that fits.
    uint8_t field[16];
    uint8_t check[PasswordProtection::kKeyCheckSize];
    ASSERT_TRUE(PasswordProtection::Protect8("hunter2secret15", PasswordField::ONLINE_ACCOUNT, field,
                                             sizeof(field), check));
    EXPECT_EQ(field[0], PasswordProtection::kMarker);
    // The length is given explicitly because protected bytes may contain a zero, which would end
    // the search early.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 16).find("hunter"), std::string::npos);
    char out[16];
    EXPECT_EQ(PasswordProtection::Unprotect8(field, sizeof(field), PasswordField::ONLINE_ACCOUNT, out,
                                             sizeof(out), check),
              PasswordRead::OPENED);
    EXPECT_STREQ(out, "hunter2secret15");
    // The check is of the key alone: the same for every password of a kind,
    // another for the other kind.
    uint8_t again[PasswordProtection::kKeyCheckSize];
    ASSERT_TRUE(
        PasswordProtection::Protect8("other", PasswordField::ONLINE_ACCOUNT, field, sizeof(field), again));
    EXPECT_EQ(0, std::memcmp(check, again, sizeof(check)));
    uint8_t field16[64];
    uint8_t check16[PasswordProtection::kKeyCheckSize];
    // The second unit lies outside ASCII, so the 16-bit path is tried with more than plain
    // letters.
    const unsigned short wide[] = {'p', 0x00e9, 's', 's', 0};
    ASSERT_TRUE(
        PasswordProtection::Protect16(wide, PasswordField::VIDEO_SERVICE, field16, sizeof(field16), check16));
    EXPECT_NE(0, std::memcmp(check, check16, sizeof(check)));
    // The field's size is given in bytes, 64, but the output's in 16-bit units, 32.
    unsigned short back[32];
    EXPECT_EQ(PasswordProtection::Unprotect16(field16, sizeof(field16), PasswordField::VIDEO_SERVICE, back,
                                              32, check16),
              PasswordRead::OPENED);
    // Compares ten bytes: four characters and the terminator.
    EXPECT_EQ(0, std::memcmp(back, wide, sizeof(wide)));

    // An empty password is an all-zero field and check; a plain field of an
    // earlier save reads as it is, with or without a check.
    ASSERT_TRUE(PasswordProtection::Protect8("", PasswordField::ONLINE_ACCOUNT, field, sizeof(field), check));
    EXPECT_EQ(std::vector<uint8_t>(field, field + 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(std::vector<uint8_t>(check, check + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(
        PasswordProtection::Unprotect8(field, sizeof(field), PasswordField::ONLINE_ACCOUNT, out, sizeof(out)),
        PasswordRead::EMPTY);
    EXPECT_STREQ(out, "");
    // The first byte is a letter and not the marker, which is what sets an unprotected field
    // apart.
    uint8_t plain[16] = {'o', 'l', 'd', 'p', 'w'};
    EXPECT_EQ(
        PasswordProtection::Unprotect8(plain, sizeof(plain), PasswordField::ONLINE_ACCOUNT, out, sizeof(out)),
        PasswordRead::PLAIN);
    EXPECT_STREQ(out, "oldpw");

    // A protected field without its check cannot be trusted: no password.
    EXPECT_EQ(
        PasswordProtection::Unprotect16(field16, sizeof(field16), PasswordField::VIDEO_SERVICE, back, 32),
        PasswordRead::KEY_MISMATCH);
    // back held the opened password until now, so the zero comes from the failed call.
    EXPECT_EQ(back[0], 0);

    // Under another device's key the check tells: no password, never garbage.
    TempFolders other;
    PasswordProtection::ForgetKey();
    // The failure above already left a zero in back[0]; the filler makes sure that this call has
    // to write its own.
    std::fill(std::begin(back), std::end(back), 0x4141);
    EXPECT_EQ(PasswordProtection::Unprotect16(field16, sizeof(field16), PasswordField::VIDEO_SERVICE, back,
                                              32, check16),
              PasswordRead::KEY_MISMATCH);
    EXPECT_EQ(back[0], 0);
    // Leaves no key of these folders behind for a test that runs later in the same process.
    PasswordProtection::ForgetKey();
}
