// The player's profiles: the slot headers of "profiles.sav", one profile file
// per slot, the active profile's data and its car's cached attributes, the
// money operations and the online account of "profile.sav".
#pragma once

#include "career/ProfileData.h"
#include "career/ProfileHeaderInfo.h"

#include <cstdint>

class BaseFile;
class SaveWriter;
struct PendingProfile;

class ProfileManager
{
public:
    static constexpr int kProfileSlots = 3;
    static constexpr int kProfileVersion = 34;
    static constexpr int kCarAttributes = 77;
    static constexpr int kOnlineFieldSize = 16; // bytes of the online user name and password
    static constexpr int kMaxNameChars = 14;    // characters of a new profile's name
    static constexpr const char* kHeadersFileName = "profiles.sav";
    static constexpr const char* kOnlineFileName = "profile.sav";
    static constexpr const char* kOnlineHeader = "_Vornel_Profile_Head_V_0.0.0.1";

    // Starts with empty profile data and no profile loaded.
    ProfileManager();
    ~ProfileManager();
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // --- slots and files ---
    // Empty headers for the empty slots 0..slots-1, the settings' active slot,
    // online account cleared. 0. A "profiles.sav" that cannot be read is set
    // aside as "profiles.sav.bad" (DamagedSave.h) before fresh headers are
    // written; every reader of the headers does the same.
    int Init(int slots);
    bool IsProfileSlotEmpty(int slot);
    // New array of kProfileSlots headers (the caller frees it with delete[]),
    // null without a valid "profiles.sav".
    ProfileHeaderInfo* LoadAllProfileHeaderInfo();
    // Zero-filled, then the slot's header when present.
    void LoadProfileHeaderInfo(ProfileHeaderInfo* info, int slot);
    // Rewrites an existing slot's header; false when it cannot (failed check
    // for a negative slot).
    bool UpdateProfileHeader(ProfileHeaderInfo* info, int slot);
    // Writes the header at slot (the first unused slot for -1), creating the
    // file when missing or of another version; false when it cannot be written.
    bool AddNewProfileToHeader(ProfileHeaderInfo* info, int slot);
    // New empty data for the slot, which also becomes the settings' active
    // slot; "data.sav" is written.
    void SetActiveProfileIndex(int slot);
    // 1, or 0 when the profile file or its header cannot be written (the slot
    // then stays as it was).
    int CreateNewProfile(const char* name, int slot); // name: UTF-8 (the keyboard's text)
    // The same with a UTF-16 name (cut to kMaxNameChars).
    int CreateNewProfile(const unsigned short* name, int slot);
    void RemoveProfile(int slot);
    // "Profile.<slot>.tqs" into out (32 bytes).
    static void FindNewProfileFilename(char* out, int slot);
    // The smallest n that no header's file name uses (its name into out); 0
    // without a valid "profiles.sav", -1 when it is missing.
    int FindNewProfileFilename(char* out);
    // 1, or 0 when nothing is loaded or the file cannot be written (both logged).
    int SaveActiveProfile();
    // 1, or 0 when the slot's header is not used or its file is missing, of
    // another version, short or damaged (the current data stays). A file that
    // exists but cannot be loaded is set aside as "<name>.bad" (DamagedSave.h).
    int LoadActiveProfile();
    // The start's profile: LoadActiveProfile, and when the slot's header is
    // used but its file is missing or could not be loaded (set aside), a fresh
    // profile under the header's name in that slot, saved at once and then as
    // usual (logged). 1 when a profile is active afterwards, 0 for an empty
    // slot or when nothing could be written.
    int LoadOrStartActiveProfile();
    // The same from an open file of the active slot (parsers and fuzzers).
    int LoadProfileFrom(BaseFile& in);
    // Reads the headers of a "profiles.sav" image: exactly kProfileSlots records
    // (absent ones zero), count = the records present; false for another
    // version, a negative count or a short file, with a short text of the cause
    // in *cause when cause is not null.
    static bool ParseHeaders(BaseFile& in, ProfileHeaderInfo* headers, int& count,
                             const char** cause = nullptr);
    void ComputeActiveProfileCompletionPct();
    void ResetTutorials();

    bool IsProfileActive() const { return m_bProfileLoaded != 0; }
    int GetActiveProfileIndex() const { return m_nActiveSlot; }
    ProfileData* GetProfileData() { return m_pProfileData; }
    const unsigned short* GetProfileName() const { return m_pProfileData ? m_pProfileData->m_name : nullptr; }

    // Adds ms of play time to the active profile (time-played statistic); only
    // positive values count, the total stops at INT_MAX; nothing is saved.
    void AddTimePlayed(int ms);
    int GetTimePlayed() const;

    // --- cars and money ---
    int GetNumberOfCars() const;
    CarSetup* GetAllCarSetup();
    int GetActiveCarSetupIdx() const;
    CarSetup* GetActiveCarSetup();
    CarSetup* GetUniqueCarSetup(unsigned id);
    void SetActiveCarSetupIdx(int i);
    void RefreshCarSetupsUniqueIDs();
    int GetMoney() const;
    int AttemptToBuyCar(CarSetup* setup);
    int AttemptToSellCar(int i);
    void AwardCarPrize(CarSetup* setup);
    int AttemptToBuyModifier(int price);
    void AwardCashPrize(int amount);
    int GetUnits(int kind) const;
    void SetUnits(int kind, int value);
    const int* GetActiveCarAttributes() const { return m_carAttributes; }
    const float* GetActiveCarAttributeValues() const { return m_carValues; }

    // --- best times ---
    LapTime* SetPersonalBestTime(int track, int dir, int cls, LapTime* lap);
    LapTime* GetPersonalBestTime(int track, int dir, int cls);
    // The best time in ms, 0 when there is none; car (when not null) gets the
    // record's car index, -1 without a record.
    int GetPersonalBestTimeValue(int track, int dir, int cls, int* car = nullptr);

    // --- licences (medal words of the active profile) ---
    int GetLicenseMissionState(int licence, int test) const;
    void SetLicenseMissionState(int licence, int test, int medal);
    // The lowest medal over the licence's tests (3 without tests).
    int GetLicenseState(int licence) const;
    int GetMaxLicensePassed() const;
    int GetLicenseProgression(int licence) const;
    int ComputeActiveProfileLicenseCompletionPct() const;

    // --- video service (clear text in memory) ---
    const unsigned short* GetYouTubeUserName() const;
    const unsigned short* GetYouTubePassword() const;
    void SetYouTubeUserName(const unsigned short* name);
    void SetYouTubePassword(const unsigned short* password);

    // --- online account ---
    int SaveOnlineProfile();
    int LoadOnlineProfile();
    bool IsOnlineProfileRemembered() const { return m_bOnlineRemember != 0; }
    void SetOnlineProfileRemembered(bool remember) { m_bOnlineRemember = remember ? 1 : 0; }
    const char* GetOnlineProfileUserName() const { return m_szOnlineUser; }
    const char* GetOnlineProfilePassword() const { return m_szOnlinePassword; }
    void SetOnlineProfileUserName(const char* name);
    void SetOnlineProfilePassword(const char* password);

private:
    bool ReadHeaders(ProfileHeaderInfo* headers, int& count, bool& exists);
    bool WriteHeaders(const ProfileHeaderInfo* headers);
    bool WriteProfile(SaveWriter& out) const;
    bool ParseProfile(BaseFile& in, ProfileData& data, PendingProfile& pending) const;
    void ClearCarCache();

public:
    int m_nActiveSlot = 0;                    // 0..kProfileSlots - 1
    char m_szProfileFileName[32] = {};        // file of the active slot
    ProfileData* m_pProfileData = nullptr;    // owned; null after RemoveProfile
    uint8_t m_bProfileLoaded = 0;             // 1 while a created or loaded profile is active
    uint8_t m_bDamagedProfile = 0;            // 1 when the last LoadProfileFrom refused its file
    int m_carAttributes[kCarAttributes] = {}; // tuned attributes of the active car
    float m_carValues[kCarAttributes] = {};
    int* m_pTorque = nullptr; // owned (Alloc), torque curve of the active car
    unsigned char m_nTorqueCount = 0;
    uint8_t m_bOnlineRemember = 0;
    char m_szOnlineUser[kOnlineFieldSize] = {};
    char m_szOnlinePassword[kOnlineFieldSize] = {}; // clear text in memory only; protected on file
};

// Created by the main-menu loader, destroyed by Game::FreeAppData.
extern ProfileManager* g_pProfileManager;
