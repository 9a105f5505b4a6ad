// The career events: archives read by the tools' writer, the state after a
// race (only rising, unlocking at a podium), championship standings, the car
// restrictions, the race set-up of a sub-event, prizes, completion and the
// career achievements.
#include "CareerWorld.h"

#include "app/AppLog.h"
#include "career/CarSetup.h"
#include "career/EventManager.h"
#include "game/Game.h"
#include "game/Random.h"

#include "EventArchiveWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using careertest::CareerWorld;
using testsupport::TempFolders;

constexpr int kTrackRace = 7;
constexpr int kTrackLocked = 8;
constexpr int kTrackFixed = 9;

class CareerEvents : public CareerWorld
{
protected:
    // An event of the given id and kind with one sub-event per result, all
    // ordinary races on track kTrackRace, with those results.
    EventDesc& AddEvent(int id, int kind, const std::vector<int>& results, int state = 0, int category = 0,
                        int licence = 0)
    {
        EventDesc e;
        e.m_desc[EventDesc::kId] = id;
        e.m_desc[EventDesc::kKind] = kind;
        e.m_desc[EventDesc::kCategory] = category;
        e.m_desc[EventDesc::kLicenceClass] = licence;
        for (int i = 0; i < EventDesc::kLinkedEvents; ++i)
            e.m_desc[EventDesc::kFirstLinkedEvent + i] = -1;
        for (int i = 0; i < 12; ++i)
        {
            e.m_desc[EventDesc::kEventPrizeBase - 12 + i] = 100 * (12 - i); // state 12 pays 1200
            e.m_desc[30 + i] = 10 * (12 - i);                               // result 12 pays 120
            e.m_desc[42 + i] = 12 - i;                                      // first place scores 12
        }
        e.m_nState = state;
        e.m_subEvents.resize(results.size());
        std::vector<SubEventResult> subs(results.size());
        for (size_t s = 0; s < results.size(); ++s)
        {
            SubEventDesc& sub = e.m_subEvents[s];
            sub.m_ints[SubEventDesc::kMissionId] = -1;
            sub.m_ints[SubEventDesc::kImposedCar] = -1;
            sub.m_ints[SubEventDesc::kTrackId] = kTrackRace;
            subs[s].m_nResult = results[s];
        }
        events.m_events.push_back(std::move(e));
        events.m_subEventResults.push_back(subs);
        return events.m_events.back();
    }
    int Index(int id) const { return events.GetEventIndex(id); }
    std::vector<int> UnlockedTracks()
    {
        std::vector<int> out;
        events.ResetCurrentUnlockTrackindex();
        while (events.IsNextUnlockTrackAvailable())
            out.push_back(events.GetNextUnlockTrackIndex());
        return out;
    }
};

TEST_F(CareerEvents, ArchivesLoadInIdOrderAndDamagedOnesAreLeftOut)
{
    tools::EventArchiveSpec a;
    a.descriptor[0] = 300;
    a.descriptor[EventDesc::kLockedAtStart] = 1;
    a.carLimits = {{10, 100, 300}, {50, 0, 1}};      // 50 is no car value
    a.attributeLimits = {{12, -1, 250}, {77, 0, 1}}; // 77 is no attribute
    a.partRules = {{1, (45u << 16) | 1}, {0, 42u << 16}, {0, 50u << 16}};
    tools::SubEventSpec race;
    race.ints[SubEventDesc::kTrackId] = kTrackRace;
    race.ints[SubEventDesc::kOpponents] = 12; // one more than the grid holds
    for (int k = 0; k < 11; ++k)
        race.SetOpponent(k, 20, 0, 1);
    a.subEvents = {race, tools::SubEventSpec()};
    a.texts[0] = {u"Sprint", u"Win it"};
    folders->WriteAsset("a.ba1", TempFolders::PaddedToReadBlock(tools::WriteEventArchive(a)));

    tools::EventArchiveSpec b;
    b.descriptor[0] = 100;
    folders->WriteAsset("b.ba1", TempFolders::PaddedToReadBlock(tools::WriteEventArchive(b)));

    std::vector<uint8_t> truncated = tools::WriteEventArchive(a);
    truncated.resize(80);
    folders->WriteAsset("c.ba1", truncated);
    tools::EventArchiveSpec d = b;
    d.descriptor[0] = 200;
    d.subEventCount = 50; // far more than the entry holds
    folders->WriteAsset("d.ba1", TempFolders::PaddedToReadBlock(tools::WriteEventArchive(d)));

    EXPECT_EQ(events.Init(), 0);
    ASSERT_EQ(events.m_events.size(), 2u);
    EXPECT_EQ(Index(300), 0);
    EXPECT_EQ(Index(100), 1);
    EXPECT_EQ(Index(200), -1);
    EXPECT_EQ(events.m_nActiveEvent, -1);
    EXPECT_TRUE(FailedCheck());

    const EventDesc& e = events.m_events[0];
    EXPECT_EQ(e.m_fileName, "a.ba1");
    EXPECT_EQ(e.m_nState, EVENT_STATE_LOCKED);
    EXPECT_EQ(events.m_events[1].m_nState, EVENT_STATE_OPEN);
    EXPECT_EQ(events.GetSubEventCount(0), 2);
    EXPECT_EQ(events.GetSubEventCount(1), 0);
    EXPECT_EQ(events.GetEventSubEventAttribute(0, 0, SubEventDesc::kOpponents), 11);
    EXPECT_EQ(events.GetEventSubEventAttribute(0, 0, SubEventDesc::kTrackId), kTrackRace);
    ASSERT_EQ(e.m_carLimits.size(), 1u);
    ASSERT_EQ(e.m_attributeLimits.size(), 1u);
    ASSERT_EQ(e.m_partRules.size(), 1u);
    int min = 0, max = 0, word = 0, low = 0;
    EXPECT_TRUE(events.GetEventRestrictionsInfos(0, 10, min, max));
    EXPECT_EQ(min, 100);
    EXPECT_EQ(max, 300);
    EXPECT_FALSE(events.GetEventRestrictionsInfos(0, 50, min, max));
    EXPECT_TRUE(events.GetEventRestrictionsAttribute(0, 12, min, max));
    EXPECT_EQ(max, 250);
    EXPECT_TRUE(events.GetEventRestrictionsModifiers(0, 45, word, low));
    EXPECT_EQ(word, 45);
    EXPECT_EQ(low, 1);
    ASSERT_TRUE(e.m_pTexts && e.m_pTexts->IsLoaded());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(e.m_pTexts->GetString(0))), u"Sprint");
}

TEST_F(CareerEvents, DamagedArchivesNameTheFileAndTheCause)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loaded;
        std::string line;
    };
    auto archive = [](auto change)
    {
        tools::EventArchiveSpec spec;
        spec.descriptor[0] = 500;
        spec.subEvents = {tools::SubEventSpec()};
        change(spec);
        return TempFolders::PaddedToReadBlock(tools::WriteEventArchive(spec));
    };
    const std::vector<uint8_t> whole = archive([](tools::EventArchiveSpec&) {});
    const Case cases[] = {
        {"empty", {}, false, "e.ba1 cannot be used (shorter than its entry count): the event is left out"},
        {"cut in the index", {whole.begin(), whole.begin() + 30}, false,
         "e.ba1 cannot be used (its index of 10 entries is cut short): the event is left out"},
        {"far too many sub-events", archive([](tools::EventArchiveSpec& e) { e.subEventCount = 50; }), false,
         "e.ba1 cannot be used (50 sub-events, more than its file holds or negative): the event is left out"},
        {"points overflowing a sum",
         archive([](tools::EventArchiveSpec& e) { e.descriptor[EventDesc::kPointsBase + 1] = 0x7FFFFFFF; }), true,
         "e.ba1 cannot be used (2147483647 points for place 1, not 0..1000): they are clamped"},
        {"negative points", archive([](tools::EventArchiveSpec& e) { e.descriptor[EventDesc::kPointsBase + 12] = -4; }),
         true, "e.ba1 cannot be used (-4 points for place 12, not 0..1000): they are clamped"},
        {"an unknown category", archive([](tools::EventArchiveSpec& e) { e.descriptor[EventDesc::kCategory] = 9; }),
         true, "e.ba1 cannot be used (category 9, not 0..3): the event is in no category's list"},
        {"a limit on no car value", archive([](tools::EventArchiveSpec& e) { e.carLimits = {{50, 0, 1}}; }), true,
         "e.ba1 cannot be used (a limit on value 50, not 0..49): that limit is left out"},
    };
    for (const Case& c : cases)
    {
        log->Clear();
        folders->WriteAsset("e.ba1", c.bytes);
        EXPECT_EQ(events.Init(), 0) << c.what;
        EXPECT_EQ(events.m_events.size(), c.loaded ? 1u : 0u) << c.what;
        EXPECT_TRUE(log->Contains(kLogTag, c.line)) << c.what;
    }
    // The clamped points: the championship sums stay numbers.
    folders->WriteAsset("e.ba1", archive([](tools::EventArchiveSpec& e) {
        for (int place = 1; place <= 12; ++place)
            e.descriptor[EventDesc::kPointsBase + place] = 0x7FFFFFFF;
    }));
    events.Init();
    ASSERT_EQ(events.m_events.size(), 1u);
    EXPECT_EQ(events.m_events[0].m_desc[EventDesc::kPointsBase + 1], 1000);
    events.m_subEventResults[0][0].m_nResult = 12;
    events.m_subEventResults[0][0].m_places[0] = 1;
    EXPECT_EQ(events.GetEventRankingPoints(0, 0), 1000);
}

TEST_F(CareerEvents, StateOnlyRisesAndPodiumsUnlock)
{
    struct Case
    {
        int kind;
        std::vector<int> results;
        int before;
        int after;
        bool improved;
        bool unlocks;
    };
    const Case cases[] = {
        {0, {12, 10, 11}, 0, 10, true, true}, // the worst result decides
        {0, {12, 0, 12}, 0, 0, false, false}, // a race not yet run
        {0, {9, 12}, 11, 11, false, false},   // a lower result never lowers the event
        {0, {12, 12}, -1, 12, true, true},    // from new
        {0, {}, 0, 12, true, true},           // no race: first place
        {0, {12, 12}, 10, 12, true, false},   // already on the podium: nothing new to unlock
        {1, {12, 12, 0}, 0, 0, false, false}, // championship with a race still to run
        {1, {12, 12, 12}, 3, 12, true, true}, // championship won on points
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " before " << c.before);
        events.m_events.clear();
        events.m_subEventResults.clear();
        tracks.m_tracks.clear();
        AddTrack(kTrackRace, TrackDesc::kLocked);
        AddEvent(1, c.kind, c.results, c.before);
        for (size_t s = 0; s < c.results.size(); ++s)
            events.m_subEventResults[0][s].m_places[0] = 1; // the player won every race
        events.m_nActiveEvent = 0;
        EXPECT_EQ(events.UpdateActiveEventState(), c.before);
        EXPECT_EQ(events.m_events[0].m_nState, c.after);
        EXPECT_EQ(events.GetActiveEventState(), c.improved ? 1 : 0);
        EXPECT_EQ(events.GetNumberOfTrackunlocked(), c.unlocks && !c.results.empty() ? 1 : 0);
    }
}

TEST_F(CareerEvents, PodiumOpensLinkedEventsAndEachLockedTrackOnce)
{
    const int locked = AddTrack(kTrackLocked, TrackDesc::kLocked);
    AddTrack(kTrackFixed, TrackDesc::kFixed);
    const int race = AddTrack(kTrackRace, TrackDesc::kAvailable);
    EventDesc& e = AddEvent(1, 0, {11, 12, 10});
    e.m_subEvents[0].m_ints[SubEventDesc::kTrackId] = kTrackLocked;
    e.m_subEvents[1].m_ints[SubEventDesc::kTrackId] = kTrackLocked;
    e.m_subEvents[2].m_ints[SubEventDesc::kTrackId] = kTrackFixed;
    const int linked[] = {2, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i)
        events.m_events[0].m_desc[EventDesc::kFirstLinkedEvent + i] = linked[i];
    AddEvent(2, 0, {0}, EVENT_STATE_LOCKED, 3); // category 3: becomes new
    AddEvent(3, 0, {0}, EVENT_STATE_LOCKED);    // becomes open
    AddEvent(4, 0, {0}, EVENT_STATE_NEW);       // becomes open
    AddEvent(5, 0, {0}, EVENT_STATE_OPEN);
    AddEvent(6, 0, {0}, 5);
    events.m_nActiveEvent = 0;

    EXPECT_EQ(events.GetNextUnlockTrackIndex(), -1); // an empty list
    events.UpdateActiveEventState();
    EXPECT_EQ(events.m_events[0].m_nState, 10);
    EXPECT_EQ(events.m_events[Index(2)].m_nState, EVENT_STATE_NEW);
    EXPECT_EQ(events.m_events[Index(3)].m_nState, EVENT_STATE_OPEN);
    EXPECT_EQ(events.m_events[Index(4)].m_nState, EVENT_STATE_OPEN);
    EXPECT_EQ(events.m_events[Index(5)].m_nState, EVENT_STATE_OPEN);
    EXPECT_EQ(events.m_events[Index(6)].m_nState, 5);
    EXPECT_EQ(UnlockedTracks(), std::vector<int>{locked});
    EXPECT_EQ(tracks.m_tracks[locked].m_nAvailability, TrackDesc::kAvailable);
    EXPECT_EQ(tracks.m_tracks[race].m_nAvailability, TrackDesc::kAvailable);
    EXPECT_EQ(events.GetNextUnlockTrackIndex(), -1); // past the end of the list

    // A better result later: the event rises, nothing is unlocked again.
    events.m_subEventResults[0][2].m_nResult = 12;
    events.UpdateActiveEventState();
    EXPECT_EQ(events.m_events[0].m_nState, 11);
    EXPECT_EQ(events.GetNumberOfTrackunlocked(), 0);
    EXPECT_FALSE(events.IsNextUnlockTrackAvailable());
}

TEST_F(CareerEvents, ChampionshipRanksFollowPointsWithTiesToTheLowerCar)
{
    EventDesc& e = AddEvent(1, 1, {12, 11});
    e.m_subEvents[0].m_ints[SubEventDesc::kOpponents] = 3;
    for (int i = 0; i < 12; ++i)
        e.m_desc[42 + i] = 0;
    e.m_desc[42] = 20; // first place
    e.m_desc[43] = 10;
    e.m_desc[44] = 5;
    // Places of cars 0..3 in the two races: points 30, 30, 20 and 0 (a damaged
    // place scores nothing).
    const int places[2][4] = {{1, 2, 2, 40}, {2, 1, 2, 0}};
    for (int s = 0; s < 2; ++s)
        for (int car = 0; car < 4; ++car)
            events.m_subEventResults[0][s].m_places[car] = places[s][car];
    events.ComputeEventRankAndPoints(0);
    const int points[] = {30, 30, 20, 0};
    const int ranks[] = {0, 1, 2, 3};
    for (int car = 0; car < 4; ++car)
    {
        EXPECT_EQ(events.GetPreCalculatedEventRankingPoints(0, car), points[car]);
        EXPECT_EQ(events.GetCarIndexByEventRank(0, ranks[car]), car);
    }
    EXPECT_EQ(events.GetCarIndexByEventRank(0, 4), -1);
    EXPECT_EQ(events.m_events[0].m_ranks[4], -1);

    // The player (car 0) leads on the tie: the championship is won.
    events.m_nActiveEvent = 0;
    events.UpdateActiveEventState();
    EXPECT_EQ(events.m_events[0].m_nState, 12);
}

TEST_F(CareerEvents, RestrictionsAgainstCarSetups)
{
    const int classB = AddCar(20, 1);
    const int classC = AddCar(30, 0);
    cars.m_cars[classB].m_desc[2] = 2005; // year
    cars.m_cars[classB].m_desc[11] = 250; // torque shown
    cars.m_cars[classC].m_desc[2] = 2005;
    EventDesc& e = AddEvent(1, 0, {0});
    e.m_desc[EventDesc::kLicenceClass] = 1;
    e.m_carLimits = {{2, 2000, 2010}, {11, -1, 300}};
    e.m_attributeLimits = {{5, 1, -1}};
    e.m_partRules = {{0, (45u << 16) | 1}, {1, (46u << 16) | 1}};
    profiles->m_carValues[5] = 2.f;

    constexpr int32_t kPart1Equipped = 1 << (3 * 1 + 2);
    constexpr int32_t kPart3Equipped = 1 << (3 * 3 + 2);
    struct Case
    {
        const char* name;
        int car;
        int year;
        int torque;
        float attribute;
        int32_t word45;
        int32_t word46;
        bool enters;
    };
    const Case cases[] = {
        {"meets every rule", classB, 2005, 250, 2.f, kPart1Equipped, 0, true},
        {"another class", classC, 2005, 250, 2.f, kPart1Equipped, 0, false},
        {"too old", classB, 1999, 250, 2.f, kPart1Equipped, 0, false},
        {"too strong", classB, 2005, 301, 2.f, kPart1Equipped, 0, false},
        {"attribute low", classB, 2005, 250, 0.5f, kPart1Equipped, 0, false},
        {"required part missing", classB, 2005, 250, 2.f, 0, 0, false},
        {"forbidden part fitted", classB, 2005, 250, 2.f, kPart1Equipped, kPart3Equipped, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cars.m_cars[c.car].m_desc[2] = c.year;
        cars.m_cars[c.car].m_desc[11] = c.torque;
        profiles->m_carValues[5] = c.attribute;
        CarSetup setup;
        setup.m_nCarIndex = c.car;
        setup.m_partWords[45 - 43] = c.word45;
        setup.m_partWords[46 - 43] = c.word46;
        EXPECT_EQ(events.CheckEventRestrictions(0, &setup), c.enters);
    }
    EXPECT_FALSE(events.CheckEventRestrictions(0, nullptr));

    // Category 2 and events that impose their cars take anyone.
    CarSetup other;
    other.m_nCarIndex = classC;
    events.m_events[0].m_desc[EventDesc::kCategory] = 2;
    EXPECT_TRUE(events.CheckEventRestrictions(0, &other));
    EXPECT_TRUE(events.CheckEventRestrictions(0, nullptr));
    events.m_events[0].m_desc[EventDesc::kCategory] = 0;
    events.m_events[0].m_subEvents[0].m_ints[SubEventDesc::kImposedCar] = 30;
    EXPECT_TRUE(events.CheckEventRestrictions(0, &other));
}

TEST_F(CareerEvents, SetupRaceWritesOnlyKnownIdsIntoTheRaceSetup)
{
    AddTrack(3, TrackDesc::kAvailable);
    const int raceTrack = AddTrack(kTrackRace, TrackDesc::kAvailable);
    const int car20 = AddCar(20, 0, 2);
    const int car30 = AddCar(30, 0, 3);
    CarSetup own;
    own.m_nCarIndex = car20;
    own.m_nColorIndex = 1;
    own.m_partWords[0] = 0x777;
    CreateProfile(own);

    EventDesc& e = AddEvent(1, 0, {0});
    int32_t* v = e.m_subEvents[0].m_ints;
    v[SubEventDesc::kRaceType] = 1;
    v[SubEventDesc::kRollingStart] = 1;
    v[SubEventDesc::kLaps] = 3;
    v[SubEventDesc::kWeather] = 1;
    v[SubEventDesc::kVariant] = 3;
    v[SubEventDesc::kOpponents] = 3;
    const int32_t opponents[3][3] = {{20, 5, 4}, {99, 0, 1}, {30, -1, 2}}; // 99: no such car
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            v[SubEventDesc::kFirstOpponent + 3 * k + i] = opponents[k][i];
    events.m_nActiveEvent = 0;
    events.m_nActiveSubEvent = 0;
    game->m_nTrackIndex = 0;

    events.SetupRace();
    EXPECT_EQ(game->m_nTrackIndex, raceTrack);
    EXPECT_EQ(game->m_nLaps, 3);
    EXPECT_EQ(game->m_nWeather, 1);
    EXPECT_EQ(game->m_nTrackVariant, 3);
    EXPECT_EQ(game->m_nGameMode, 1);
    EXPECT_EQ(game->m_bTimeAttack, 1);
    EXPECT_EQ(game->m_bMissionRace, 0);
    ASSERT_EQ(game->m_nOpponents, 2); // the unknown car is left out
    EXPECT_EQ(game->m_carSetups[1].m_nCarIndex, car20);
    EXPECT_EQ(game->m_carSetups[1].m_nColorIndex, 1); // 5 mod 2 paints
    EXPECT_EQ(game->m_carSetups[1].m_nAIProfile, 4);
    EXPECT_EQ(game->m_carSetups[2].m_nCarIndex, car30);
    EXPECT_EQ(game->m_carSetups[2].m_nColorIndex, 0);
    EXPECT_EQ(game->m_carSetups[2].m_partWords[3], 0x13); // stock parts of the car
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, car20);   // the player's own car
    EXPECT_EQ(game->m_carSetups[0].m_partWords[0], 0x777);
    EXPECT_TRUE(FailedCheck());

    // An imposed car with a colour index, then with a random paint.
    log->Clear();
    v[SubEventDesc::kImposedCar] = 30;
    v[SubEventDesc::kImposedColor] = 4;
    events.SetupRace();
    const CarSetup& slot = game->m_carSetups[0];
    EXPECT_EQ(slot.m_nCarIndex, car30);
    EXPECT_EQ(slot.m_nColorIndex, 1);
    EXPECT_EQ(slot.m_partWords[0], 0x10);
    EXPECT_EQ(slot.m_nBalanceTuning, 0);
    EXPECT_EQ(slot.m_nTuningA, 100);
    EXPECT_EQ(slot.m_nTuningB, 100);
    EXPECT_EQ(slot.m_nTuningC, 0);
    v[SubEventDesc::kImposedColor] = -5;
    setRandInGame(1);
    events.SetupRace();
    const unsigned char red = game->m_carSetups[0].m_color.rgb[0][0];
    EXPECT_TRUE(red == 0x10 || red == 0x20 || red == 0x30) << int(red);
    EXPECT_EQ(game->m_carSetups[0].m_color.rgb[1][1], red / 0x10); // the second triplet of the same paint

    // Unknown ids: the track index stays, the player drives their own car.
    v[SubEventDesc::kTrackId] = 55;
    v[SubEventDesc::kImposedCar] = 98;
    game->m_nTrackIndex = 0;
    events.SetupRace();
    EXPECT_EQ(game->m_nTrackIndex, 0);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, car20);
    EXPECT_TRUE(FailedCheck());

    // An opponent count no grid holds fills the eleven opponent slots and no more.
    v[SubEventDesc::kOpponents] = 40;
    for (int k = 0; k < 11; ++k)
        v[SubEventDesc::kFirstOpponent + 3 * k] = 20;
    events.SetupRace();
    EXPECT_EQ(game->m_nOpponents, 11);
}

TEST_F(CareerEvents, MissionSubEventHandsOverToTheLicenceTests)
{
    const int track = AddTrack(kTrackRace, TrackDesc::kAvailable);
    CarSetup own;
    own.m_nCarIndex = AddCar(20, 0);
    CreateProfile(own);
    missions.m_missions.resize(2);
    missions.m_missions[0].m_nId = 40;
    missions.m_missions[1].m_nId = 41;
    missions.m_missions[1].m_nTrackId = kTrackRace;
    EventDesc& e = AddEvent(1, 0, {0, 0});
    e.m_subEvents[0].m_ints[SubEventDesc::kMissionId] = 41;
    e.m_subEvents[0].m_ints[SubEventDesc::kRaceType] = 3;
    e.m_subEvents[1].m_ints[SubEventDesc::kMissionId] = 41;
    events.m_nActiveEvent = 0;

    events.m_nActiveSubEvent = 0;
    events.SetupRace();
    EXPECT_EQ(missions.m_nActiveMission, 1);
    EXPECT_EQ(missions.m_nActiveLicense, -1); // a career run stores no licence medal
    EXPECT_EQ(game->m_nGameMode, 3);
    EXPECT_EQ(game->m_bMissionRace, 1);
    EXPECT_EQ(game->m_nTrackIndex, track);
    EXPECT_EQ(game->m_nLaps, 1);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, own.m_nCarIndex);

    events.m_nActiveSubEvent = 1;
    events.SetupRace();
    EXPECT_EQ(game->m_nGameMode, 5);
    EXPECT_EQ(game->m_bMissionRace, 0);
}

TEST_F(CareerEvents, PrizesCompletionAndAchievements)
{
    AddEvent(1, 0, {12, 12}, 12);
    AddEvent(2, 0, {0}, 0);
    events.m_nActiveEvent = 0;
    EXPECT_EQ(events.GetSubEventCashPrize(0, 12), 120);
    EXPECT_EQ(events.GetSubEventCashPrize(0, 1), 10);
    EXPECT_EQ(events.GetSubEventCashPrize(0, 0), 0);
    EXPECT_EQ(events.GetActiveEventCashPrize(), 1200);
    events.m_events[0].m_desc[EventDesc::kCarPrizeBase - 11] = 20;
    events.m_events[0].m_nState = 11;
    EXPECT_EQ(events.GetActiveEventCashPrize(), 1100);
    EXPECT_EQ(events.GetActiveEventCarPrize(), 20);
    events.m_events[0].m_nState = 9;
    EXPECT_EQ(events.GetActiveEventCarPrize(), -1);
    events.m_events[0].m_nState = 12;
    EXPECT_FALSE(FailedCheck());
    EXPECT_EQ(events.GetSubEventCashPrize(0, 13), 0);
    EXPECT_TRUE(FailedCheck());

    EXPECT_EQ(events.ComputeCompletionByCategoryAndClass(0, 0), 50);
    EXPECT_EQ(events.ComputeCompletionByCategoryAndClass(1, 0), 0); // no such event
    EXPECT_EQ(events.ComputeCompletionPct(), 11 * 100 / 19);        // (6 + 5) of (11 + 8)
    EXPECT_EQ(events.GetEventCountByLicenceAndResult(0, EVENT_STATE_FIRST), 1);
    EXPECT_EQ(events.GetEventSubEventDoneCount(0), 2);
    EXPECT_TRUE(events.GetEventCompletion(0));
    EXPECT_FALSE(events.GetEventCompletion(1));

    // One of two events fully raced, one won: only "half of the events".
    events.AwardEventCompletionAchievements();
    EXPECT_FALSE(game->IsAchievementLocked(9));
    EXPECT_TRUE(game->IsAchievementLocked(2));
    EXPECT_TRUE(game->IsAchievementLocked(11));
    EXPECT_TRUE(game->IsAchievementLocked(12));

    // Ten events won, every race first: the other three.
    events.m_events.clear();
    events.m_subEventResults.clear();
    for (int id = 1; id <= 10; ++id)
        AddEvent(id, 0, {12}, 12);
    events.AwardEventCompletionAchievements();
    EXPECT_FALSE(game->IsAchievementLocked(2));
    EXPECT_FALSE(game->IsAchievementLocked(11));
    EXPECT_FALSE(game->IsAchievementLocked(12));
}

} // namespace
