// The driving-licence tests: the catalogue read from the ".ba3" archives, the
// licence table "License.bin" (four licences, each a list of tests), the active
// test with its race set-up, the watch over the player's car while it runs, the
// medal it earns and the brake-assist override some tests impose.
#pragma once

#include "career/StringPack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseFile;
class CCar;
class MissionRaceContext;

// One rule of a test: a type and its values.
struct MissionConstraint
{
    // Constraint types.
    static constexpr int kTimeLimits = 0; // bronze, silver, gold in ms (3 values)
    static constexpr int kStayOnRoad = 1; // fail when no wheel is on surface 0 or 6
    static constexpr int kNoWalls = 2;    // fail on a wall contact
    static constexpr int kStopZone = 3;   // end standing between the target and the fourth point
    static constexpr int kWaypoints = 4;  // rolling start, start, target, fourth point (4 values)
    static constexpr int kOpponents = 5;  // pairs (opponent row, start waypoint id)
    static constexpr int kSamePoint = 6;  // the target is the start again; one lap
    static constexpr int kAIStopsCar = 7; // after the end the AI brings the car to a stop
    static constexpr int kNoBrakeAssist = 8;

    int8_t m_nType = 0;
    std::vector<int32_t> m_values; // as many as the record's count (0..127)
};

struct MissionDesc
{
    std::string m_fileName; // archive name within the asset folder
    int m_nId = 0;
    int m_nTrackId = 0;
    uint8_t m_nVariant = 0;   // Game::m_nTrackVariant
    uint8_t m_nWeather = 0;   // Game::m_nWeather
    int m_nPlayerCarRow = -1; // opponent row of the player's car, -1 = the player's own car
    std::vector<MissionConstraint> m_constraints; // at most 255
    std::unique_ptr<StringPack> m_pTexts;         // string 0 the race type, 1 the objective; null until read
};

// One licence of "License.bin".
struct LicenseDesc
{
    static constexpr int kMaxTests = 16; // the medals of a licence share one 32-bit word
    int m_nPrizeCar = -1;                // car id won when the licence is passed
    int m_nValue = 0;                    // read, not used
    int m_nGoldPrizeCar = -1;            // car id won when every test has gold
    int m_nTestCount = 0;                // 0..kMaxTests
    int m_testIds[kMaxTests] = {};
};

class MissionManager
{
public:
    static constexpr int kLicenses = 4;
    static constexpr int kMaxTestsPerLicense = LicenseDesc::kMaxTests;
    static constexpr int kArchiveEntries = 8; // the test record, then the texts of languages 1..7
    static constexpr int kEndCountdown = 100; // frames from the end of a test to the race end
    static constexpr int kMaxOpponents = 11;
    static constexpr const char* kLicenseFileName = "License.bin";
    // Road sections written by the race loader from the four waypoint ids.
    enum EWaypoint
    {
        WAYPOINT_ROLLING_START = 0,
        WAYPOINT_START = 1,
        WAYPOINT_TARGET = 2,
        WAYPOINT_FOURTH = 3,
        WAYPOINT_COUNT = 4,
    };

    MissionManager() = default;
    ~MissionManager() = default;
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    // --- catalogue ---
    // Reads every ".ba3" archive of the asset folder (one that cannot be read
    // is left out with a failed check), builds the id order and reads the
    // licence table. 0, or -2 when "License.bin" cannot be read.
    int Init();
    // One test archive into mission (index, record, constraints, texts of
    // language 1..7); false (failed check) when it is to be left out.
    static bool ReadMissionArchive(BaseFile& file, MissionDesc& mission, int language);
    // Reads "License.bin" from the asset folder; false (table emptied) when it
    // is missing or short.
    bool InitLicense();
    // The four licence records of a "License.bin" image; false (table
    // emptied) for a short file. A licence listing more than 16 tests keeps its
    // first 16 (failed check).
    bool ReadLicenseTable(BaseFile& file);
    // The id order of m_missions (bubble sort); a look-up rebuilds it when the
    // test count changed since.
    void SortMissionsById();
    // Index of the test with that id (binary search), -1 when absent.
    int GetMissionIndex(int id) const;
    // Tests of licence 0..3 in the licence table; 0 outside.
    int GetLicenseTestCount(int licence) const;
    // Limit 0 bronze, 1 silver, 2 gold (ms) of the test's time constraint; 0
    // when it has none (or not that many values).
    int GetMissionTimeLimit(int test, int which) const;
    // Reads every test's texts again in the string manager's language.
    void ReloadStrings();

    // --- the active test ---
    // Licence 0..3 and its test slot: the active test is the slot's test; the
    // improved flag is cleared. A bad licence or slot, or a test id the
    // catalogue lacks, leaves no active test (failed check).
    void SetActiveLicense(int licence, int slot);
    // A test chosen outside the licences (a career sub-event): no licence or
    // slot is active, so its medal is not stored.
    void SetActiveMission(int index);
    // Opponents (the type-5 pairs, at most 11), one lap, track (kept when the
    // catalogue lacks its id), variant and weather of the active test into the
    // Game's race set-up.
    void SetupMissionBaseInfo();
    // Race-loader step: the player's car and the opponents into the Game's
    // slots, the constraints into the flags, limits and waypoint ids. A brake
    // assist still saved from a run of the test is put back first.
    void LoadMission();
    // The race begins: the player's car to its human controller (AI with a
    // rolling start), the outcome cleared, the brake assist saved and switched
    // off when the test asks for it (a value already saved stays).
    void StartMission();
    // Every frame of the race while the test runs.
    void UpdateMission();
    void EndMission();
    void MissionFailed();
    // medalIndex 0 bronze, 1 silver, 2 gold.
    void MissionPassed(int medalIndex);
    // Puts the brake assist saved before the test back into the settings and
    // forgets it (nothing when none is saved).
    void ResetAutoBrakeControl();
    // The player leaves the test (the menus' leave commands, the end of the
    // reward screens): not loaded any more, the brake assist restored.
    void LeaveMission();
    // The brake-assist value a profile save writes: the one saved before the
    // running test, else current.
    int GetBrakeAssistToSave(int current) const
    {
        return m_nSavedBrakeAssist != -1 ? m_nSavedBrakeAssist : current;
    }
    // The race of the running test; set by the scene when it creates the cars,
    // null outside races. Not owned.
    void SetRaceContext(MissionRaceContext* race) { m_pRace = race; }

    // A test is loaded for the coming or running race.
    bool IsMissionActive() const { return m_bMissionLoaded != 0; }
    // The running or last test was passed.
    bool IsMissionSuccess() const { return m_bMissionPassed != 0; }
    const MissionDesc* GetActiveMission() const;

private:
    void BuildIdOrder() const;
    // The player's car of the race, null without a race context.
    CCar* PlayerCar() const;
    // Stops the test: countdown, ended, the car to its AI and finished.
    void StopTest();

public:
    std::vector<MissionDesc> m_missions; // in listing order
    uint8_t m_bMissionLoaded = 0;        // set by the race loader, cleared by the code that leaves the test
    uint8_t m_bMissionEnded = 0;
    uint8_t m_bMissionPassed = 0;
    int m_nMedal = 0;          // 0 none, 1 bronze, 2 silver, 3 gold
    int m_nEndCountdown = 0;   // frames left after the end; below 0 the race ends
    int m_nActiveMission = -1; // index into m_missions, -1 none
    int m_nBronzeTime = -1;    // ms, -1 none
    int m_nSilverTime = -1;
    int m_nGoldTime = -1;
    uint8_t m_bStayOnRoad = 0; // constraint flags of types 1, 2, 3, 6 and 7
    uint8_t m_bNoWalls = 0;
    uint8_t m_bStopZone = 0;
    uint8_t m_bSamePoint = 0;
    uint8_t m_bAIStopsCar = 0;
    int m_waypointIds[WAYPOINT_COUNT] = {-1, -1, -1, -1};
    int m_sections[WAYPOINT_COUNT] = {-1, -1, -1, -1}; // written by the race loader, -1 none
    uint8_t m_bBrakeAssistOff = 0;
    int m_nSavedBrakeAssist = -1; // the settings' brake assist before the test, -1 none saved
    LicenseDesc m_licenses[kLicenses];
    int m_nActiveLicense = -1;      // 0..3, -1 none
    int m_nActiveSlot = -1;         // test slot of the active licence, -1 none
    uint8_t m_bLicenseImproved = 0; // the last medal raised the active licence's state

private:
    mutable std::vector<int> m_missionsById; // test indices by ascending id
    MissionRaceContext* m_pRace = nullptr;   // not owned
};

// Created by the main-menu loader, destroyed by Game::FreeAppData.
extern MissionManager* g_pMissionManager;
