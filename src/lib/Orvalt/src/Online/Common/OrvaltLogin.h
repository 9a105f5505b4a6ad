// The online login: logs a user in with name and password (the reply's user
// id goes into every later request), keeps the login alive with a request
// every 90 s while logged in, logs out, registers accounts, and asks for the
// lobby server's address (plain or for a game invitation), the maker's
// products on the service and the push-notification settings.
//
// The game's online transport owns one, registers as its observer and calls
// Update every frame; it reads the lobby address from the rest handed with
// OnRequestSuccess(107 or 108, ...).
//
// A keep-alive goes out only while no other request of this component is in
// flight (a send would replace that request, whose reply would then be lost):
// one that falls due meanwhile goes on the first update that finds the
// component idle.
//
// Secrets: the password, the user id, the t value, the udid and the e-mail
// are never traced; the push settings' private key path, its password and the
// certificate path are never traced either and are wiped when released.
// Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <cstdint>

class OrvaltLogin : public OrvaltWebComponent
{
public:
    static constexpr int32_t kKeepAliveIntervalMs =
        90000;                            // a keep-alive is due once more than this has passed
    static constexpr int kHostSize = 32;  // push server and feedback hosts, terminator included
    static constexpr int kPathSize = 256; // push certificate and key paths, key password, product names
    static constexpr int kSuggestedNameSize = 16; // a suggested user name has at most 15 characters
    static constexpr int kMaxProducts = 256;      // a product list longer than this is cut
    static constexpr int kNameTaken = 48;         // the registration error that suggests another name

    // Takes the service from the server configuration; logged out, no t value,
    // nothing received.
    OrvaltLogin();
    // Releases (and wipes) what was received.
    ~OrvaltLogin() override;

    // KeepAlive(), then the web component's step.
    void Update() override;

    // The requests. Each returns 1 when sent and 0 when refused: then the
    // observer has heard OnRequestFailure(fid, -100) and nothing was sent (a
    // required text null or "", a "|" in any text, no user id where the
    // request carries it, a request that does not fit).
    //
    // f|15|: user and password required; "o" only when o > 0, "d" and "udid"
    // when given, "l" when a language is given (a copy is kept), "t" while a
    // t value above 0 is held, "ver" when the game version is known.
    int SendLogin(const char* user, const char* password, const char* udid, int o, const char* d,
                  const char* language, bool serviceFlag);
    // f|11|: user, password, e-mail and country required; "d" and "udid" when
    // given. Clears the suggested user name.
    int sendRegister(const char* user, const char* password, const char* email, const char* country,
                     bool emailFlag, const char* udid, bool oFlag, const char* d, bool serviceFlag);
    // f|16|; records the keep-alive time (also when refused, so that a refusal
    // comes at most once per interval).
    int SendKeepAlive();
    // Logged out at once, then f|17|.
    int SendLogout();
    // f|107| and f|108|...|cn|<cn>|; both record the keep-alive time.
    int SendGetLobbyServer();
    int SendGameInvitationGetLobbyServer(const char* cn);
    // f|95|, with "l" when a language is given.
    int SendGetProductInfo(const char* language);
    // f|83|...|t|<type>|
    int SendGetAPNSInfo(int type);

    // Logged in and more than kKeepAliveIntervalMs since the last keep-alive or
    // lobby-server request (the difference taken as signed 32 bits).
    bool ShouldSendKeepAlive() const;
    // Sends the keep-alive when it is due and no request is in flight: the
    // send's result; else 0.
    int KeepAlive();

    // The push settings: null or 0 until a reply to f|83| came.
    const char* getAPNSIP() const { return m_pAPNSIP; }
    int getAPNSPort() const { return m_nAPNSPort; }
    const char* getAPNSFeedBackIP() const { return m_pAPNSFeedBackIP; }
    int getAPNSFeedBackPort() const { return m_nAPNSFeedBackPort; }
    const char* getAPNSPublicPemPath() const { return m_pAPNSPublicPemPath; }
    const char* getAPNSPrivateKeyPemPath() const { return m_pAPNSPrivateKeyPemPath; }
    const char* getAPNSPrivateKeyPassword() const { return m_pAPNSPrivateKeyPassword; }

    // The product list of the last reply to f|95| (0 entries before one).
    int getProductListCount() const { return m_nProductCount; }
    // Entry i (0 .. count - 1); -1, -1 and null outside.
    int getProductGGI(int i) const;
    int getProductID(int i) const;
    const char* getProductName(int i) const;

    // What the last login reply gave: null when it carried no such field.
    const char* GetUserName() const { return m_pUserName; }
    const char* GetUserNumber() const { return m_pUserNumber; }
    const char* GetGct() const { return m_pGct; }
    // The language sent with the last login that had one, or null.
    const char* GetLanguage() const { return m_pLanguage; }
    // Suggested by the last refused registration (error 48), "" when none.
    const char* GetSuggestedUserName() const { return m_suggestedName; }
    bool IsLoggedIn() const { return m_bLoggedIn != 0; }
    // For the owner's checks and tests; never trace it.
    int GetTValue() const { return m_nTValue; }

protected:
    void OnUpdateSuccess(int fid) override;
    void OnUpdateFailure(int fid) override;

private:
    void ReadLoginReply();
    void ReadKeepAliveReply();
    void ReadPushSettings();
    void ReadProductList();
    void ReleasePushSettings();
    void ReleaseProducts();
    void ReleaseLoginFields();

    int m_nTValue = 0;                         // "t" of the login, refreshed by each keep-alive; a secret
    unsigned char m_bLoggedIn = 0;             // 1 from the login's success to the logout
    uint32_t m_nKeepAliveTime = 0;             // ms (QV_API_GET_TIME) of the last keep-alive or lobby request
    char* m_pAPNSIP = nullptr;                 // owned, kHostSize bytes; null until received
    int m_nAPNSPort = 0;                       // 0 until received
    char* m_pAPNSFeedBackIP = nullptr;         // owned, kHostSize bytes
    int m_nAPNSFeedBackPort = 0;               // 0 until received
    char* m_pAPNSPublicPemPath = nullptr;      // owned, kPathSize bytes; wiped on release
    char* m_pAPNSPrivateKeyPemPath = nullptr;  // owned, kPathSize bytes; wiped on release
    char* m_pAPNSPrivateKeyPassword = nullptr; // owned, kPathSize bytes; a secret, wiped on release
    int m_nProductCount = 0;                   // entries in the three arrays, 0..kMaxProducts
    int* m_pProductGGI = nullptr;              // owned, count entries
    int* m_pProductID = nullptr;               // owned, count entries
    char** m_pProductName = nullptr;           // owned, count texts of kPathSize bytes
    char* m_pUserNumber = nullptr;             // owned: "n" of the login reply
    char* m_pUserName = nullptr;               // owned: "un" of the login reply
    char* m_pLanguage = nullptr;               // owned: the language of the last login sent with one
    char* m_pGct = nullptr;                    // owned: "gct" of the login reply
    char m_suggestedName[kSuggestedNameSize] = {}; // from error 48 of a registration, cut to 15 characters
};
