/*
 * Exercises ProfileManager against real files in a temporary save folder, using a tiny catalogue
 * of three cars, two events and licences with two tests each. The fixture hooks these objects into
 * the game's global pointers. A typical test creates or hand-builds a save file, lets a manager
 * read it back, and then compares memory, bytes on disk and log lines. Reading goes through the
 * slot headers in profiles.sav first, since a slot whose header is not marked used does not load
 * even when its profile file is valid. Several tests damage bytes at fixed offsets, so the layouts
 * written here as sums, such as 8 + 66 + 1, must follow the file format.
 */
#include "career/ProfileManager.h"
#include "ProfileFileWriter.h"
#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "career/BestTimeBase.h"
#include "career/CGameSettings.h"
#include "career/CarDesc.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/GameStats.h"
#include "career/MissionManager.h"
#include "career/PasswordProtection.h"
#include "career/PhoneBase.h"
#include "game/CSingleton.h"
#include "game/MemoryFile.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::LogCapture;
using testsupport::TempFolders;

namespace
{
// The four arrays run in parallel: position 1 is the car with id 20, class 1, price 2000 and
// resale value 800. Profile files store the id, while a CarSetup in memory holds the position.
constexpr int kCarIds[] = {10, 20, 30};
constexpr int kCarClasses[] = {0, 1, 3};
constexpr int kCarPrices[] = {1000, 2000, 9000};
constexpr int kCarResale[] = {500, 800, 4000};

// Statistic `index` as the profile file itself stores it: the fields before
// the statistics are passed over with the game's own readers.
int StoredStatistic(const std::vector<uint8_t>& file, int index)
{
    MemoryFile in(file);
    in.skip(4 + 30 + 4); // version, name, active car
    const int cars = in.readInt();
    // Each car takes 77 bytes. With one car the count ends at byte 42 and the best times start at
    // 42 + 77 + 24 = 143. A change to the car record or the tutorial flags must be repeated here.
    in.skip(cars * 77 + 4 + 5 * 4); // cars, units, tutorial flags
    BestTimeBase times;
    GameStats stats;
    // The best times are read only to move the position on to the statistics, so the order of the
    // two calls matters.
    if (!times.BestTimeBase_Read(in) || !stats.GameStats_Read(in))
        return INT_MIN;
    return stats.m_stats[index];
}

// Gives each test its own save folder, log capture and catalogue, and a manager in pm that is also
// the global one.
class Profiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The key is held in memory between uses. Dropping it makes a test work with the key of
        // its own save folder rather than one left by an earlier test.
        PasswordProtection::ForgetKey();
        cars.m_cars.resize(3);
        for (int i = 0; i < 3; ++i)
        {
            cars.m_cars[i].m_desc[CarDesc::kCarId] = kCarIds[i];
            cars.m_cars[i].m_desc[CarDesc::kClass] = kCarClasses[i];
            cars.m_cars[i].m_desc[CarDesc::kBuyPrice] = kCarPrices[i];
            cars.m_cars[i].m_desc[CarDesc::kResalePrice] = kCarResale[i];
        }
        // Built after the descriptions are filled in, because the list is derived from them.
        cars.GenerateSortedList();
        g_pCarManager = &cars;
        events.m_events.resize(2);
        // Element 0 of an event description is its id. The ids 100 and 200 are what hand-built
        // profile files refer to.
        events.m_events[0].m_desc[0] = 100;
        events.m_events[1].m_desc[0] = 200;
        // An event with this flag has the state -2 until something else is stored for it, which
        // the save and load test relies on.
        events.m_events[1].m_desc[EventManager::kLockedAtStart] = 1;
        events.m_subEventResults.resize(2);
        // Event 0 has two sub-events and event 1 has one. A stored event whose number of
        // sub-events differs from this is not taken over on load.
        events.m_subEventResults[0].resize(2);
        events.m_subEventResults[1].resize(1);
        g_pEventManager = &events;
        // With two tests per licence, one passed test is not enough for a licence. Tests that need
        // one quickly lower the count to 1.
        for (LicenseDesc& l : missions.m_licenses)
            l.m_nTestCount = 2;
        g_pMissionManager = &missions;
        *CSingleton<CGameSettings>::GetInstance() = CGameSettings();
        pm = std::make_unique<ProfileManager>();
        g_pProfileManager = pm.get();
    }
    // Runs before the fixture's members are destroyed, so the global pointers are cleared while
    // their targets still exist and the next test does not inherit them.
    void TearDown() override
    {
        g_pProfileManager = nullptr;
        g_pCarManager = nullptr;
        g_pEventManager = nullptr;
        g_pMissionManager = nullptr;
        PhoneBase::PhoneBase_Init();
        PasswordProtection::ForgetKey();
        *CSingleton<CGameSettings>::GetInstance() = CGameSettings();
    }

    // Makes a car setup by catalogue position, not by id: Car(1) is the car with id 20.
    CarSetup Car(int index)
    {
        CarSetup c;
        c.m_nCarIndex = index;
        c.m_nColorIndex = 1;
        return c;
    }
    // Returns the raw bytes of a slot's file as they are on disk now, for example Profile.1.tqs
    // for slot 1.
    std::vector<uint8_t> ProfileFile(int slot) const
    {
        return TempFolders::ReadFile(folders.SavePath("Profile." + std::to_string(slot) + ".tqs"));
    }

    // Members are destroyed in reverse order, so pm goes first, then the managers it works with,
    // and the folder last. Keep that order when adding members.
    TempFolders folders;
    LogCapture log;
    CarManager cars;
    EventManager events;
    MissionManager missions;
    std::unique_ptr<ProfileManager> pm;
};

TEST_F(Profiles, InitCreatesThreeEmptyHeadersIn206Bytes)
{
    EXPECT_EQ(pm->Init(3), 0);
    const std::vector<uint8_t> file = TempFolders::ReadFile(folders.SavePath("profiles.sav"));
    // The size is a version word and a slot count of 4 bytes each, then three records of 66 bytes:
    // 8 + 3 * 66 = 206.
    ASSERT_EQ(file.size(), 206u);
    EXPECT_EQ(file, tools::WriteProfileHeaders(std::vector<tools::ProfileHeaderFields>(3)));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(pm->IsProfileSlotEmpty(slot));
    // Init makes the slots but no profile, so there is nothing to save yet.
    EXPECT_FALSE(pm->IsProfileActive());
    // An empty profile is never saved over a slot's file.
    EXPECT_EQ(pm->SaveActiveProfile(), 0);
    EXPECT_FALSE(TempFolders::Exists(folders.SavePath("Profile.0.tqs")));
}

TEST_F(Profiles, HeadersOfForeignOrDamagedFilesAreExactlyThreeAndTerminated)
{
    tools::ProfileHeaderFields used;
    used.used = 1;
    used.fileName = "../../etc/passwd";
    // Nineteen letters are more than the 15 units of the name field, so the terminator has to be
    // put in when the record is read.
    used.name = u"ABCDEFGHIJKLMNOPQRS";
    // Five records claimed, two present: only what the file holds is read.
    folders.WriteSave("profiles.sav", tools::WriteProfileHeaders({used, used}, 34, 5));
    // The caller owns the returned array. It holds three entries whatever count the file claims,
    // and is null when the file has another version.
    std::unique_ptr<ProfileHeaderInfo[]> all(pm->LoadAllProfileHeaderInfo());
    ASSERT_TRUE(all);
    EXPECT_EQ(all[0].m_bUsed, 1);
    EXPECT_EQ(all[0].m_name[14], 0);
    // The file holds no third record, so that entry comes back as an unused slot instead of
    // leftover memory.
    EXPECT_EQ(all[2].m_bUsed, 0);
    EXPECT_FALSE(pm->IsProfileSlotEmpty(1));
    EXPECT_TRUE(pm->IsProfileSlotEmpty(2));

    // Removing uses the slot's own file name, never the header's.
    folders.WriteSave("Profile.1.tqs", {1, 2, 3});
    pm->RemoveProfile(1);
    EXPECT_FALSE(TempFolders::Exists(folders.SavePath("Profile.1.tqs")));
    EXPECT_TRUE(pm->IsProfileSlotEmpty(1));
    // Removing a profile rewrites the headers in full: the file that held two records now has the
    // regular three.
    EXPECT_EQ(TempFolders::ReadFile(folders.SavePath("profiles.sav")).size(), 206u);

    pm->SetActiveProfileIndex(1);
    folders.WriteSave("Profile.1.tqs", tools::WriteProfileFile(tools::ProfileFileFields()));
    EXPECT_EQ(pm->LoadActiveProfile(), 0); // the header of slot 1 is not used
    // Version 33 rejects the whole header file although its records are well formed, and each slot
    // then counts as empty.
    folders.WriteSave("profiles.sav", tools::WriteProfileHeaders({used, used, used}, 33));
    EXPECT_EQ(pm->LoadAllProfileHeaderInfo(), nullptr);
    EXPECT_TRUE(pm->IsProfileSlotEmpty(0));
}

// Sets a distinct value in each part of a profile, saves, wipes what is in memory and loads again,
// so a field left out of either direction shows up as a default.
TEST_F(Profiles, EveryFieldSurvivesSaveAndLoad)
{
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("Driver name is long", 1), 1);
    EXPECT_FALSE(pm->IsProfileSlotEmpty(1));
    ProfileHeaderInfo header;
    pm->LoadProfileHeaderInfo(&header, 1);
    EXPECT_STREQ(header.m_szFileName, "Profile.1.tqs");
    // The field has room for 14 characters and a terminator, so the 19 characters given are cut
    // after "is".
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(header.m_name)), u"Driver name is");

    ProfileData* d = pm->GetProfileData();
    EXPECT_EQ(pm->GetMoney(), 3500);
    EXPECT_EQ(d->m_stats.m_stats[GS_FIRST_CAR], -1);
    CarSetup c = Car(1);
    ASSERT_EQ(pm->AttemptToBuyCar(&c), 0); // class B without any licence
    // One test per licence now suffices, so one passed test in each of licences 0 and 1 completes
    // both and opens class 1, which car 1 belongs to.
    missions.m_licenses[0].m_nTestCount = missions.m_licenses[1].m_nTestCount = 1;
    pm->SetLicenseMissionState(0, 0, 3);
    pm->SetLicenseMissionState(1, 0, 2);
    EXPECT_EQ(pm->GetMaxLicensePassed(), 1);
    ASSERT_EQ(pm->AttemptToBuyCar(&c), 1);
    // The starting 3500 less the price of 2000.
    EXPECT_EQ(pm->GetMoney(), 1500);
    // The part is paid from the money, 1500 - 1200 = 300, and is booked both in the spending
    // statistic and on the active car, whose m_nPartsSpent is checked after loading.
    EXPECT_EQ(pm->AttemptToBuyModifier(1200), 1);
    EXPECT_EQ(pm->GetMoney(), 300);
    EXPECT_EQ(d->m_stats.m_stats[GS_PART_SPENDING], 1200);
    d->m_cars[0].m_color.rgb[2][1] = 77;
    d->m_cars[0].m_partWords[6] = 0x1234;
    d->m_nUnits = 5;
    d->m_tutorials[4] = 1;
    LapTime lap;
    lap.m_nTime = 61000;
    lap.m_nCarIndex = 1;
    lap.m_splits[3] = 15000;
    pm->SetPersonalBestTime(7, 1, 2, &lap);
    // Events and settings live outside ProfileData, in their own managers, yet are saved with the
    // profile. They are changed here to show that the save collects them.
    events.m_events[0].m_nState = 11;
    events.m_subEventResults[0][1].m_nResult = 12;
    events.m_subEventResults[0][1].m_places[5] = 3;
    CGameSettings* s = CSingleton<CGameSettings>::GetInstance();
    s->m_nMusicVolume = 33;
    s->m_nGearMode = GEARS_BUTTONS;
    s->m_customAids[1].throttleMode = 3;
    s->m_bTutorialSeen[2] = 1;
    const unsigned short user[] = {'m', 'e', 0};
    const unsigned short pass[] = {'s', 'e', 'c', 'r', 'e', 't', 'p', 'w', 0};
    pm->SetYouTubeUserName(user);
    pm->SetYouTubePassword(pass);
    ASSERT_EQ(pm->SaveActiveProfile(), 1);

    const std::vector<uint8_t> file = ProfileFile(1);
    // The completion is computed before the file is written: the file holds it.
    EXPECT_EQ(StoredStatistic(file, GS_COMPLETION), 16); // career 3 of 19, licences 15 of 38
    // The password is stored as 16-bit units, so the search is for its 16 bytes as they would lie
    // in the file if written unprotected.
    const std::u16string clear = u"secretpw";
    EXPECT_EQ(std::search(file.begin(), file.end(), reinterpret_cast<const uint8_t*>(clear.data()),
                          reinterpret_cast<const uint8_t*>(clear.data()) + 16),
              file.end());

    *s = CGameSettings();
    // The settings and event states are put back to their defaults first, since otherwise the
    // values set above would pass the checks below without being loaded.
    events.ResetEventStates();
    pm->SetActiveProfileIndex(1);
    // Choosing a slot does not load it: memory holds a fresh profile with the starting 3500 until
    // LoadActiveProfile runs.
    EXPECT_EQ(pm->GetMoney(), 3500);
    ASSERT_EQ(pm->LoadActiveProfile(), 1);
    d = pm->GetProfileData();
    EXPECT_TRUE(pm->IsProfileActive());
    EXPECT_EQ(pm->GetMoney(), 300);
    ASSERT_EQ(pm->GetNumberOfCars(), 1);
    EXPECT_EQ(pm->GetActiveCarSetupIdx(), 0);
    EXPECT_EQ(d->m_cars[0].m_nCarIndex, 1);
    EXPECT_EQ(d->m_cars[0].m_nPartsSpent, 1200);
    EXPECT_EQ(d->m_cars[0].m_color.rgb[2][1], 77);
    EXPECT_EQ(d->m_cars[0].m_partWords[6], 0x1234);
    EXPECT_EQ(d->m_cars[0].m_nTuningA, 100);
    // The stored value 5 is read through different arguments: 1 gives 1, 2 gives 4 and 4 gives the
    // whole 5.
    EXPECT_EQ(pm->GetUnits(1), 1);
    EXPECT_EQ(pm->GetUnits(2), 4);
    EXPECT_EQ(pm->GetUnits(4), 5);
    EXPECT_EQ(d->m_tutorials[4], 1);
    EXPECT_EQ(pm->GetPersonalBestTimeValue(7, 1, 2), 61000);
    EXPECT_EQ(pm->GetPersonalBestTime(7, 1, 2)->m_splits[3], 15000);
    EXPECT_EQ(pm->GetLicenseMissionState(0, 0), 3);
    EXPECT_EQ(pm->GetLicenseMissionState(1, 0), 2);
    EXPECT_EQ(events.m_events[0].m_nState, 11);
    EXPECT_EQ(events.m_events[1].m_nState, -2);
    EXPECT_EQ(events.m_subEventResults[0][1].m_nResult, 12);
    EXPECT_EQ(events.m_subEventResults[0][1].m_places[5], 3);
    EXPECT_EQ(s->m_nMusicVolume, 33);
    // Loading sets the start volume along with the current one.
    EXPECT_EQ(s->m_nStartMusicVolume, 33);
    EXPECT_EQ(s->m_nGearMode, GEARS_BUTTONS);
    EXPECT_EQ(s->m_customAids[1].throttleMode, 3);
    EXPECT_EQ(s->m_bTutorialSeen[2], 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pm->GetYouTubeUserName())), u"me");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pm->GetYouTubePassword())), u"secretpw");
    const int completion =
        (events.ComputeCompletionPct() * 95 + pm->ComputeActiveProfileLicenseCompletionPct() * 5) / 100;
    EXPECT_EQ(completion, 16); // career 3 of 19, licences 15 of 38
    EXPECT_EQ(d->m_stats.m_stats[GS_COMPLETION], completion);
    pm->LoadProfileHeaderInfo(&header, 1);
    // The slot header carries its own copy of the completion, which must agree with the statistic
    // inside the profile.
    EXPECT_EQ(header.m_nCompletion, completion);
}

// A failed load must leave the running profile as it was, not half replaced by the records read
// before the fault.
TEST_F(Profiles, TruncatedCorruptOrForeignFilesChangeNothing)
{
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("A", 0), 1);
    CarSetup c = Car(0);
    missions.m_licenses[0].m_nTestCount = 1;
    pm->SetLicenseMissionState(0, 0, 1);
    ASSERT_EQ(pm->AttemptToBuyCar(&c), 1);
    // No save is requested here: creating the profile and buying the car have already written the
    // file.
    const std::vector<uint8_t> good = ProfileFile(0);
    ASSERT_FALSE(good.empty());

    // Moves the money in memory away from the amount in the good bytes, so a load that took over
    // statistics before failing would be noticed.
    pm->AwardCashPrize(777);
    const int money = pm->GetMoney();
    std::vector<std::vector<uint8_t>> bad;
    // Starts at 0, so the empty file is covered too. The skipped length is the one at which the
    // file simply ends before the key check, which still loads.
    for (size_t cut = 0; cut < good.size(); cut += 7)
        if (cut != good.size() - PasswordProtection::kKeyCheckSize)
            bad.emplace_back(good.begin(), good.begin() + cut);
    // A cut inside the password's key check (the whole check missing is a file
    // of an earlier save).
    bad.emplace_back(good.begin(), good.end() - 1);
    // Leaves a single byte of the key check, as the line above leaves all but one.
    bad.emplace_back(good.begin(), good.end() - (PasswordProtection::kKeyCheckSize - 1));
    std::vector<uint8_t> version = good;
    version[0] = 33;
    bad.push_back(version);
    std::vector<uint8_t> hugeCount = good;
    // The count follows the version, name and active car at byte 4 + 30 + 4 = 38. FF FF FF 7F, low
    // byte first, is 2147483647, far more cars than the file can hold, and multiplying it by a
    // record size would overflow an int.
    hugeCount[38] = 0xff; // car count
    hugeCount[39] = 0xff;
    hugeCount[40] = 0xff;
    hugeCount[41] = 0x7f;
    bad.push_back(hugeCount);
    const std::string path = folders.SavePath("Profile.0.tqs");
    for (const std::vector<uint8_t>& bytes : bad)
    {
        // Written anew on each pass because the rejected file has been moved to its .bad name,
        // where the next rejected one replaces it.
        folders.WriteSave("Profile.0.tqs", bytes);
        EXPECT_EQ(pm->LoadActiveProfile(), 0) << bytes.size();
        EXPECT_EQ(pm->GetMoney(), money);
        EXPECT_EQ(pm->GetNumberOfCars(), 1);
        // Set aside, never left for the next save to overwrite.
        EXPECT_FALSE(TempFolders::Exists(path)) << bytes.size();
        EXPECT_EQ(TempFolders::ReadFile(path + ".bad"), bytes) << bytes.size();
    }
    // The log is not cleared during the loop, so one look at the end finds each of the three
    // causes.
    EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (shorter than its version word): kept as " +
                                          path + ".bad, starting afresh"));
    EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (version 33, not 34)"));
    EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (a record is short or out of range)"));
    EXPECT_EQ(pm->LoadActiveProfile(), 0); // missing
    EXPECT_EQ(pm->GetMoney(), money);
}

// Pairs each kind of damage with the cause named in the log, so a player's log tells a short file
// from one of another version.
TEST_F(Profiles, ADamagedProfileIsSetAsideWithWhatIsWrongWithIt)
{
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("A", 0), 1);
    const std::vector<uint8_t> good = ProfileFile(0);
    // Guarantees that the 268-byte case below really cuts the file short.
    ASSERT_GT(good.size(), 268u);
    std::vector<uint8_t> version = good;
    version[0] = 17;
    std::vector<uint8_t> flipped = good;
    // Inverts the four count bytes. A new profile has no cars, so 0 becomes FF FF FF FF, which
    // reads as -1: a negative count has to be refused as well as a huge one.
    for (size_t i = 38; i < 42; ++i)
        flipped[i] ^= 0xFF; // the car count
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* cause;
    };
    const Case cases[] = {
        {"empty", {}, "shorter than its version word"},
        {"three bytes", {good.begin(), good.begin() + 3}, "shorter than its version word"},
        {"268 bytes", {good.begin(), good.begin() + 268}, "a record is short or out of range"},
        {"half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
         "a record is short or out of range"},
        {"flipped count", flipped, "a record is short or out of range"},
        {"other version", version, "version 17, not 34"},
    };
    const std::string path = folders.SavePath("Profile.0.tqs");
    for (const Case& c : cases)
    {
        // Cleared for each case, since several share a cause and an earlier line would otherwise
        // satisfy the check.
        log.Clear();
        folders.WriteSave("Profile.0.tqs", c.bytes);
        EXPECT_EQ(pm->LoadActiveProfile(), 0) << c.what;
        EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (" + c.cause + "): kept as " + path +
                                              ".bad, starting afresh"))
            << c.what;
    }
    // Any cut that keeps the version word is a short record, wherever it falls.
    for (size_t cut = 4; cut + 1 < good.size(); cut += 3)
    {
        log.Clear();
        folders.WriteSave("Profile.0.tqs", {good.begin(), good.begin() + static_cast<long>(cut)});
        EXPECT_EQ(pm->LoadActiveProfile(), 0) << cut;
        EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (a record is short or out of range): kept as " +
                                              path + ".bad, starting afresh"))
            << cut;
    }
}

// When the header says a slot is used but its file is unusable, the player gets a new profile in
// that slot, and it is written at once so that later saves and loads work normally.
TEST_F(Profiles, AUsedSlotWhoseFileCannotBeLoadedStartsAFreshProfileThatIsSaved)
{
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("Ann", 0), 1);
    const std::vector<uint8_t> good = ProfileFile(0);
    const std::string path = folders.SavePath("Profile.0.tqs");
    struct Case
    {
        const char* what;
        bool present;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut in half", true, {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"empty", true, {}},
        {"missing", false, {}},
    };
    for (const Case& c : cases)
    {
        // Removes what the previous case saved, so the "missing" case really has no file.
        std::remove(path.c_str());
        if (c.present)
            folders.WriteSave("Profile.0.tqs", c.bytes);
        log.Clear();
        // The next start.
        ProfileManager next;
        // The global pointer must follow the manager under test. It is set back to pm at the end
        // of the pass, before next is destroyed.
        g_pProfileManager = &next;
        next.Init(3);
        EXPECT_EQ(next.LoadOrStartActiveProfile(), 1) << c.what;
        EXPECT_TRUE(next.IsProfileActive()) << c.what;
        // The name can only come from the slot header here, because the profile file is cut, empty
        // or absent.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(next.GetProfileName())), u"Ann") << c.what;
        EXPECT_TRUE(log.Contains(kLogTag, "Profile.0.tqs: a fresh profile in slot 0")) << c.what;
        if (c.present)
        {
            EXPECT_EQ(TempFolders::ReadFile(path + ".bad"), c.bytes) << c.what;
        }
        // Saved at once and as usual from then on.
        ProfileManager reader;
        ASSERT_EQ(reader.LoadActiveProfile(), 1) << c.what;
        next.AwardCashPrize(1000);
        ASSERT_EQ(next.SaveActiveProfile(), 1) << c.what;
        ProfileManager again;
        ASSERT_EQ(again.LoadActiveProfile(), 1) << c.what;
        // Shows that the prize awarded after the fresh start reached the file and not just the
        // memory of next.
        EXPECT_EQ(again.GetMoney(), next.GetMoney()) << c.what;
        g_pProfileManager = pm.get();
    }
}

// Two kinds of damage are told apart. Another version makes the file unusable and it is moved to
// .bad, while a fault in a single slot is logged and the file stays in place.
TEST_F(Profiles, DamagedSlotHeadersSayWhatIsWrongWithThem)
{
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("Ann", 0), 1);
    ASSERT_EQ(pm->CreateNewProfile("Bob", 1), 1);
    const std::vector<uint8_t> good = TempFolders::ReadFile(folders.SavePath("profiles.sav"));
    ASSERT_EQ(good.size(), 206u);
    // Returns a copy of the good headers with one bit changed at the given offset. On a used byte
    // of 1 this gives 33, on a zero byte 32, and on the version 34 it gives 2.
    auto flipped = [&](size_t at)
    {
        std::vector<uint8_t> v = good;
        v[at] ^= 0x20;
        return v;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string cause;
        bool setAside;
    };
    // Offsets count from the 8 bytes of version and slot count, then 66 per slot, with the used
    // byte at 0 and the file name from 1. The cut at 103 leaves 95 bytes of records: one whole
    // record of 66 and part of the next.
    const Case cases[] = {
        {"cut in half", {good.begin(), good.begin() + 103}, "3 slot headers claimed, 1 present", false},
        {"slot 1's file name flipped", flipped(8 + 66 + 1 + 3), "slot 1 does not name Profile.1.tqs", false},
        {"slot 0's used byte flipped", flipped(8), "slot 0 has a used byte of 33", false},
        {"slot 2's file name flipped", flipped(8 + 2 * 66 + 1), "slot 2 is not used but names a file", false},
        {"slot 1's padding flipped", flipped(8 + 66 + 33), "slot 1 holds bytes this game never writes", false},
        {"the version flipped", flipped(0), "another version", true},
    };
    const std::string path = folders.SavePath("profiles.sav");
    for (const Case& c : cases)
    {
        log.Clear();
        folders.WriteSave("profiles.sav", c.bytes);
        // A .bad file from an earlier case would make the check on setting aside meaningless.
        std::remove((path + ".bad").c_str());
        // Called only to make the manager read the headers. Its answer is not the point here, the
        // logged line is.
        pm->IsProfileSlotEmpty(0);
        const std::string line = c.setAside ? path + " cannot be used (" + c.cause + ")"
                                            : "profiles.sav cannot be used (" + c.cause +
                                                  "): the slots are taken as far as they can be read";
        EXPECT_TRUE(log.Contains(kLogTag, line)) << c.what;
        EXPECT_EQ(TempFolders::Exists(path + ".bad"), c.setAside) << c.what;
    }
}

// The counterpart to a used slot with a lost file: an unused slot does not get a profile by
// itself, and a save attempt states the reason instead of failing silently.
TEST_F(Profiles, AnEmptySlotStartsWithoutAProfileAndSaysWhyNothingIsSaved)
{
    pm->Init(3);
    EXPECT_EQ(pm->LoadOrStartActiveProfile(), 0);
    EXPECT_FALSE(pm->IsProfileActive());
    EXPECT_FALSE(TempFolders::Exists(folders.SavePath("Profile.0.tqs")));
    EXPECT_EQ(pm->SaveActiveProfile(), 0);
    EXPECT_TRUE(log.Contains(kLogTag, "Profile.0.tqs is not written: no profile is loaded in slot 0"));
}

struct DamagedHeadersCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    const char* cause;
};

// Init replaces unreadable headers with three empty slots, but only after keeping the old bytes
// under .bad, and it leaves the profile files alone.
TEST_F(Profiles, UnreadableHeadersAreSetAsideBeforeFreshOnesAreWritten)
{
    tools::ProfileHeaderFields used;
    used.used = 1;
    used.fileName = "Profile.0.tqs";
    std::vector<uint8_t> negative = tools::WriteProfileHeaders({used});
    // The count is in bytes 4 to 7, low byte first, so byte 7 holds the sign. The count of 1
    // becomes 0x80000001.
    negative[7] = 0x80; // count word -2^31 + 1
    const DamagedHeadersCase cases[] = {
        {"empty", {}, "shorter than its version and slot count"},
        {"other version", tools::WriteProfileHeaders({used, used, used}, 33), "another version"},
        {"negative count", negative, "a negative slot count"},
        {"all zeros", std::vector<uint8_t>(206, 0), "another version"},
    };
    const std::string path = folders.SavePath("profiles.sav");
    const std::vector<uint8_t> profile = tools::WriteProfileFile(tools::ProfileFileFields());
    for (const DamagedHeadersCase& c : cases)
    {
        folders.WriteSave("profiles.sav", c.bytes);
        folders.WriteSave("Profile.0.tqs", profile);
        log.Clear();
        EXPECT_EQ(pm->Init(3), 0);
        EXPECT_EQ(TempFolders::ReadFile(path + ".bad"), c.bytes) << c.what;
        EXPECT_EQ(TempFolders::ReadFile(path),
                  tools::WriteProfileHeaders(std::vector<tools::ProfileHeaderFields>(3)))
            << c.what;
        // The profile itself stays on disk even though its slot now reads as empty, so it can
        // still be recovered by hand.
        EXPECT_EQ(TempFolders::ReadFile(folders.SavePath("Profile.0.tqs")), profile) << c.what;
        // Exactly one line per Init: repeated reads of the headers must not report the same file
        // again.
        EXPECT_EQ(log.Count(kLogTag, path + " cannot be used (" + c.cause + "): kept as " + path +
                                         ".bad, starting afresh"),
                  1)
            << c.what;
    }
    // Creating a profile over damaged headers sets them aside the same way.
    folders.WriteSave("profiles.sav", cases[1].bytes);
    ASSERT_EQ(pm->CreateNewProfile("B", 1), 1);
    EXPECT_EQ(TempFolders::ReadFile(path + ".bad"), cases[1].bytes);
    EXPECT_FALSE(pm->IsProfileSlotEmpty(1));
}

TEST_F(Profiles, WriteFailuresNameTheFileAndTheCause)
{
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("W", 0), 1);
    pm->SetOnlineProfileUserName("u");
    // Points the save folder at a directory that does not exist, so creating any file there fails
    // with the same system error.
    const std::string gone = folders.Saves() + "/gone";
    std::snprintf(g_savePath, sizeof(g_savePath), "%s", gone.c_str());
    log.Clear();
    // The three writers are tried in turn, for the profile, the slot headers and the online
    // account. Each has to report failure to its caller and name the full path in the log.
    EXPECT_EQ(pm->SaveActiveProfile(), 0);
    EXPECT_TRUE(log.Contains(kLogTag, gone + "/Profile.0.tqs could not be written (create: No such file or "
                                             "directory): the old file is kept"));
    ProfileHeaderInfo header;
    header.m_bUsed = 1;
    EXPECT_FALSE(pm->AddNewProfileToHeader(&header, 2));
    EXPECT_TRUE(log.Contains(kLogTag, gone + "/profiles.sav could not be written (create: No such file or "
                                             "directory)"));
    EXPECT_EQ(pm->SaveOnlineProfile(), 0);
    EXPECT_TRUE(log.Contains(kLogTag, "SaveProfile(), Error creating file " + gone +
                                          "/profile.sav (create: No such file or directory)"));
}

// Entries that no longer match the catalogue are left out one by one, and the records after them
// must still be read from the right place.
TEST_F(Profiles, UnknownCarsAndEventsAreDroppedAndTheRestLoads)
{
    std::vector<tools::ProfileHeaderFields> headers(3);
    // Without a used header the profile file would not be looked at.
    headers[0].used = 1;
    folders.WriteSave("profiles.sav", tools::WriteProfileHeaders(headers));
    tools::ProfileFileFields fields;
    fields.name = u"Old";
    fields.cars.resize(3);
    fields.cars[0].id = 10;
    fields.cars[1].id = 999; // no longer in the catalogue
    fields.cars[2].id = 30;
    // Counts positions in the stored list, so it means the car with id 30. Once the unknown car is
    // dropped, that car is at position 1.
    fields.activeCar = 2;
    // Statistic 3 is the money, as the check on GetMoney below shows.
    fields.stats[3] = 4242;
    tools::ProfileEventFields gone;
    gone.id = 555;
    gone.state = 12;
    gone.subs.resize(4);
    tools::ProfileEventFields changed; // stored with 3 sub-events, the catalogue has 2
    changed.id = 100;
    changed.state = 12;
    changed.subs.resize(3);
    tools::ProfileEventFields fine;
    fine.id = 200;
    fine.state = 10;
    fine.subs.resize(1);
    fine.subs[0].result = 11;
    fields.events = {gone, changed, fine};
    std::vector<uint8_t> settings = tools::DefaultProfileSettings();
    // Changes the low byte of the volume, which makes it 255. Loading brings it down to the
    // maximum of 100 instead of refusing the profile.
    settings[4] = 0xff; // music volume 255: clamped
    fields.settings = settings;
    folders.WriteSave("Profile.0.tqs", tools::WriteProfileFile(fields));

    ASSERT_EQ(pm->LoadActiveProfile(), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pm->GetProfileName())), u"Old");
    ASSERT_EQ(pm->GetNumberOfCars(), 2);
    EXPECT_EQ(pm->GetActiveCarSetupIdx(), 1);
    // Stored ids are turned back into catalogue positions: id 30 is position 2. The unique id is
    // the place in the garage, renumbered to 1 after the drop.
    EXPECT_EQ(pm->GetActiveCarSetup()->m_nCarIndex, 2);
    EXPECT_EQ(pm->GetActiveCarSetup()->m_nUniqueId, 1);
    EXPECT_EQ(pm->GetMoney(), 4242);
    // The stored state 12 is ignored because the sub-event counts differ, so the event keeps its
    // default.
    EXPECT_EQ(events.m_events[0].m_nState, 0);
    EXPECT_EQ(events.m_events[1].m_nState, 10);
    EXPECT_EQ(events.m_subEventResults[1][0].m_nResult, 11);
    EXPECT_EQ(CSingleton<CGameSettings>::GetInstance()->m_nMusicVolume, 100);
}

// One sale: how many cars are owned, which is active, which is sold, and what must be active
// afterwards.
struct SellCase
{
    int cars;
    int active;
    int sold;
    int activeAfter;
    int activeCarAfter; // car index of the active car, -1 none
};

// The active position has to follow the car, not the number. With three cars, position 2 active
// and position 0 sold, the cars move down one, so the active position becomes 1 and still means
// car 2.
TEST_F(Profiles, SellingKeepsTheActiveCarAndShiftsRecordsWhole)
{
    const SellCase cases[] = {
        {1, 0, 0, -1, -1}, // the only car
        {3, 2, 0, 1, 2},   // before the active one
        {4, 2, 0, 1, 2},   // before an active one that is not the last
        {3, 0, 2, 0, 0},   // after the active one
        {3, 2, 2, 1, 1},   // the active last one: moves back
        {3, 1, 1, 1, 2},   // the active middle one: the next takes its place
    };
    for (const SellCase& k : cases)
    {
        pm->Init(3);
        ASSERT_EQ(pm->CreateNewProfile("S", 2), 1);
        for (int i = 0; i < k.cars; ++i)
        {
            CarSetup c = Car(i);
            // Ties a second field to the car index, so a record that is only partly shifted after
            // a sale shows a mismatch.
            c.m_nPartsSpent = 100 * i;
            // A prize is given rather than bought, so neither money nor licences limit the number
            // of cars.
            pm->AwardCarPrize(&c);
        }
        pm->SetActiveCarSetupIdx(k.active);
        const int money = pm->GetMoney();
        // Taken before the sale, because afterwards this position holds another car or none.
        const int price = pm->GetAllCarSetup()[k.sold].GetCarSellPrice();
        ASSERT_EQ(pm->AttemptToSellCar(k.sold), 1);
        EXPECT_EQ(pm->GetMoney(), money + price);
        EXPECT_EQ(pm->GetNumberOfCars(), k.cars - 1);
        EXPECT_EQ(pm->GetActiveCarSetupIdx(), k.activeAfter) << k.sold;
        // GetActiveCarSetup returns null once no car is left, which the first case reaches.
        EXPECT_EQ(pm->GetActiveCarSetup() ? pm->GetActiveCarSetup()->m_nCarIndex : -1, k.activeCarAfter);
        for (int i = 0; i < pm->GetNumberOfCars(); ++i)
        {
            // Unique ids are renumbered to match the positions, while the car index and the parts
            // spent travel with the record.
            EXPECT_EQ(pm->GetAllCarSetup()[i].m_nUniqueId, i);
            const int idx = pm->GetAllCarSetup()[i].m_nCarIndex;
            EXPECT_EQ(pm->GetAllCarSetup()[i].m_nPartsSpent, 100 * idx);
        }
        // Saved once after the sale: the file shows the new money.
        pm->SetActiveProfileIndex(2);
        ASSERT_EQ(pm->LoadActiveProfile(), 1);
        EXPECT_EQ(pm->GetMoney(), money + price);
    }
}

// Follows the online account through saving, loading, an older file with a plain password,
// forgetting, and unusable files.
TEST_F(Profiles, OnlineAccountKeepsThePasswordProtected)
{
    pm->SetOnlineProfileUserName("player_one_long_name");
    pm->SetOnlineProfilePassword("pa55word");
    pm->SetOnlineProfileRemembered(true);
    ASSERT_EQ(pm->SaveOnlineProfile(), 1);
    const std::vector<uint8_t> file = TempFolders::ReadFile(folders.SavePath("profile.sav"));
    ASSERT_EQ(file.size(), 72u); // the password's key check follows its field
    EXPECT_EQ(std::string(file.begin(), file.end()).find("pa55"), std::string::npos);

    ProfileManager other;
    ASSERT_EQ(other.LoadOnlineProfile(), 1);
    EXPECT_TRUE(other.IsOnlineProfileRemembered());
    // The name is cut to 15 characters, which leaves room for its terminator in the 16-byte field.
    EXPECT_STREQ(other.GetOnlineProfileUserName(), "player_one_long");
    EXPECT_STREQ(other.GetOnlineProfilePassword(), "pa55word");

    // A plain field of an earlier save is read and written protected next time.
    std::vector<uint8_t> plain = {'o', 'l', 'd'};
    folders.WriteSave("profile.sav", tools::WriteOnlineProfile(true, "u", plain));
    ASSERT_EQ(other.LoadOnlineProfile(), 1);
    EXPECT_STREQ(other.GetOnlineProfilePassword(), "old");
    ASSERT_EQ(other.SaveOnlineProfile(), 1);
    const std::vector<uint8_t> again = TempFolders::ReadFile(folders.SavePath("profile.sav"));
    // The password field starts at byte 48. Its first byte is the marker of a protected password,
    // where the plain file had the letter o.
    EXPECT_EQ(again[48], PasswordProtection::kMarker);

    // Not remembered: the password field is zero.
    other.SetOnlineProfileRemembered(false);
    ASSERT_EQ(other.SaveOnlineProfile(), 1);
    const std::vector<uint8_t> forgot = TempFolders::ReadFile(folders.SavePath("profile.sav"));
    // Covers the key check as well as the password: 48 + 24 is the whole file of 72 bytes.
    EXPECT_EQ(std::vector<uint8_t>(forgot.begin() + 48, forgot.end()), std::vector<uint8_t>(24, 0));

    // Exactly the header is too short, and another header is foreign: both are
    // set aside; a missing file is logged.
    const std::string path = folders.SavePath("profile.sav");
    std::vector<uint8_t> header = tools::WriteOnlineProfile(true, "u", {});
    // Keeps the 31 header bytes and nothing after them, so there is no account data to read.
    header.resize(31);
    std::vector<uint8_t> foreign = tools::WriteOnlineProfile(true, "u", {});
    foreign[1] = 'X';
    for (const std::vector<uint8_t>& bytes : {header, foreign})
    {
        folders.WriteSave("profile.sav", bytes);
        EXPECT_EQ(other.LoadOnlineProfile(), 0);
        EXPECT_FALSE(TempFolders::Exists(path));
        EXPECT_EQ(TempFolders::ReadFile(path + ".bad"), bytes);
    }
    EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (no longer than its header)"));
    EXPECT_TRUE(log.Contains(kLogTag, path + " cannot be used (another header)"));
    EXPECT_EQ(other.LoadOnlineProfile(), 0);
    EXPECT_TRUE(log.Contains(nullptr, "LoadProfile(), File "));
    // The password must not appear in the log, even while files are being refused.
    EXPECT_FALSE(log.Contains(nullptr, "pa55word"));
}

} // namespace

namespace
{

// A lost or replaced "secret.key": the passwords stored under the old key are
// recognised by their key check and read as not stored, with a line.
TEST_F(Profiles, PasswordsOfAReplacedKeyAreNotStored)
{
    pm->SetOnlineProfileUserName("player");
    pm->SetOnlineProfilePassword("pa55word");
    pm->SetOnlineProfileRemembered(true);
    ASSERT_EQ(pm->SaveOnlineProfile(), 1);
    pm->Init(3);
    ASSERT_EQ(pm->CreateNewProfile("K", 0), 1);
    const unsigned short pass[] = {'v', 'i', 'd', 0};
    pm->SetYouTubePassword(pass);
    ASSERT_EQ(pm->SaveActiveProfile(), 1);

    std::remove(folders.SavePath("secret.key").c_str());
    // Needed as well as deleting the file, because the old key is still in memory and the
    // passwords would otherwise be readable.
    PasswordProtection::ForgetKey(); // the next use makes a new key

    ProfileManager other;
    ASSERT_EQ(other.LoadOnlineProfile(), 1);
    EXPECT_STREQ(other.GetOnlineProfileUserName(), "player");
    EXPECT_STREQ(other.GetOnlineProfilePassword(), "");
    // Without a password there is nothing to log in with, so the remembered flag is dropped too,
    // although the file has it set.
    EXPECT_FALSE(other.IsOnlineProfileRemembered());
    EXPECT_TRUE(log.Contains(kLogTag,
                             "profile.sav: the online password was stored under another secret key: it "
                             "is treated as not stored"));
    // Makes other the global manager while it loads the profile, and pm is put back below before
    // other is destroyed.
    g_pProfileManager = &other;
    other.SetActiveProfileIndex(0);
    ASSERT_EQ(other.LoadActiveProfile(), 1);
    EXPECT_EQ(other.GetYouTubePassword()[0], 0);
    EXPECT_TRUE(log.Contains(kLogTag,
                             "Profile.0.tqs: the video-service password was stored under another secret "
                             "key: it is treated as not stored"));
    g_pProfileManager = pm.get();
    EXPECT_FALSE(log.Contains(nullptr, "pa55word"));
}

} // namespace
