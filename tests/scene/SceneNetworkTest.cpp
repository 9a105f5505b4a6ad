// The in-race messages received by one phone's scene of the demo race: what a
// host and a client take and refuse (the sender's authority, indexes, lengths,
// whole entries, results in range, finite states and inputs on the map,
// control modes and percentages), the latency numbers of the start, the
// convergence of a remote car, pauses, resumes, quits and their actions,
// network errors and players who leave.
#include "DemoRaceFixture.h"
#include "NetDatagramWriter.h"
#include "RecordingNetwork.h"

#include "Menu/GS_InGameMenuFlash.h"
#include "app/AppLog.h"
#include "car/CCar.h"
#include "car/CarControlNetwork.h"
#include "game/GS_Run.h"
#include "network/NetCarInput.h"
#include "network/NetCarState.h"
#include "network/Packet.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using scenetest::RecordingNetwork;
using ::testing::ElementsAre;

namespace
{

constexpr int kDt = 20;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class SceneNetwork : public scenetest::DemoRaceFixture
{
protected:
    // A loaded race of the players in the mask, seen by the local player;
    // the cars of the others take the game's network driver.
    Scene& LoadNet(unsigned players, int local, bool server, int mpType = Game::MP_LOCAL)
    {
        // A scene of an earlier load goes before its manager.
        delete game->m_pScene;
        game->m_pScene = nullptr;
        delete game->m_pNetworkManager;
        net = new RecordingNetwork(players, local, server);
        game->m_pNetworkManager = net; // the Game frees it
        game->m_nMPType = mpType;
        race = std::make_unique<scenetest::DemoRace>(*game, *folders, 1, 2);
        race->m_drivers = scenetest::DemoRace::Drivers::RemotePlayers;
        for (int s = 0; s < kCarSetupSlots; ++s)
        {
            game->m_carSetups[s].m_bInUse = (players >> s) & 1;
            game->m_carSetups[s].m_nCarIndex = 0;
        }
        EXPECT_EQ(race->Load(), Scene::kLoadOk);
        net->sent.clear();
        return *race->GetScene();
    }

    void Deliver(Scene& scene, const std::vector<uint8_t>& bytes, int sender)
    {
        Packet p(0);
        ASSERT_TRUE(p.SetData(bytes.data(), static_cast<int>(bytes.size())));
        p.SetSender(sender);
        scene.HandlePacket(&p);
    }

    CCar& CarOf(Scene& scene, int player) { return *scene.m_cars[scene.m_carOfPlayer[player]]; }

    static CarControlNetwork& DriverOf(CCar& car)
    {
        return *dynamic_cast<CarControlNetwork*>(car.m_pUserControl);
    }

    std::vector<int> ActionTypes()
    {
        std::vector<int> types;
        for (int i = 0; i < game->m_nDelayedActions; ++i)
            types.push_back(game->m_delayedActions[i].type);
        return types;
    }

    // The state a car would report a little ahead of where it is.
    static std::vector<uint8_t> StateNear(const CCar& car, float dx = 10.f)
    {
        tools::NetCarStateFields f;
        f.pos[0] = car.m_pos.x + dx;
        f.pos[1] = car.m_pos.y;
        f.pos[2] = car.m_pos.z;
        f.bodyVel[2] = 12.f;
        f.yaw = car.m_angles.y;
        return tools::WriteNetCarState(f);
    }

    RecordingNetwork* net = nullptr;
};

TEST_F(SceneNetwork, ALocalNetworkHostTakesPlayerMessagesOnlyAboutTheirSender)
{
    Scene& scene = LoadNet(0x7, 0, true);
    const std::vector<uint8_t> control = tools::WriteNetCarControl({});
    tools::NetCarInputFields input;
    struct Case
    {
        int type;
        int index;
        int sender;
        bool online;
        bool taken;
    };
    const Case cases[] = {
        {15, 1, 1, false, true},    {15, 2, 1, false, false}, {19, 1, 1, false, true},
        {19, 2, 1, false, false},   {20, 2, 2, false, true},  {20, 1, 2, false, false},
        {21, 1, 1, false, true},    {21, 2, 1, false, false}, {22, 2, 2, false, true},
        {22, 0, 2, false, false},   {25, 1, 1, false, true},  {25, 2, 1, false, false},
        {21, 12, 12, false, false}, // no player 12
        {25, 5, 5, false, false},   // nobody races on slot 5
        {21, 2, 0, true, true},     // online every message comes from the relay
        {25, 2, 0, true, true},
    };
    for (const Case& c : cases)
    {
        game->m_nMPType = c.online ? Game::MP_ONLINE : Game::MP_LOCAL;
        net->m_bGamePaused = 0;
        scene.m_nPausingPlayer = -1;
        for (CCar* car : scene.m_cars)
            if (car)
                car->m_bFinished = 0;
        net->sent.clear();
        std::vector<uint8_t> body;
        if (c.type == 15)
            body = control;
        else if (c.type == 19 && c.index < 3)
            body = StateNear(CarOf(scene, c.index));
        else if (c.type == 20)
            body = tools::WriteNetCarInput(input);
        const std::vector<uint8_t> message =
            c.type == 25 ? tools::WriteFinishedMessage(static_cast<uint8_t>(c.index), 40000)
                         : tools::WritePlayerRaceMessage(static_cast<uint8_t>(c.type),
                                                         static_cast<uint8_t>(c.index), body);
        Deliver(scene, message, c.sender);
        const std::string what = "type " + std::to_string(c.type) + " index " + std::to_string(c.index) +
                                 " from " + std::to_string(c.sender);
        // What the host takes it relays to every client, byte for byte.
        ASSERT_EQ(net->Sent(c.type).size(), c.taken ? 1u : 0u) << what;
        if (c.taken)
            EXPECT_EQ(net->Sent(c.type)[0], message) << what;
        if (c.type == 21)
            EXPECT_EQ(scene.m_nPausingPlayer, c.taken ? c.index : -1) << what;
        if (c.type == 25 && c.index < 3)
            EXPECT_EQ(CarOf(scene, c.index).m_bFinished, c.taken ? 1 : 0) << what;
    }
    while (game->m_nStateTop >= 0)
        game->PopState();
}

TEST_F(SceneNetwork, MessagesOfTheWrongLengthChangeNothing)
{
    for (bool server : {true, false})
    {
        Scene& scene = LoadNet(0x7, server ? 0 : 1, server);
        scene.m_nRaceState = Scene::kStateLatency;
        const int sender = server ? 1 : 0;
        const std::vector<std::vector<uint8_t>> messages = {
            {12, 0},
            tools::WritePlayerRaceMessage(15, 1, std::vector<uint8_t>(NetCarControl::kBytes - 1)),
            tools::WritePlayerRaceMessage(15, 1, std::vector<uint8_t>(NetCarControl::kBytes + 1)),
            {16, 1},
            {17, 1, 2},
            tools::WritePlayerRaceMessage(19, 1, std::vector<uint8_t>(NetCarState::kBytes - 1)),
            tools::WritePlayerRaceMessage(19, 1, std::vector<uint8_t>(NetCarState::kBytes + 1)),
            tools::WritePlayerRaceMessage(20, 1, std::vector<uint8_t>(NetCarInput::kBytes - 1)),
            tools::WritePlayerRaceMessage(20, 1, std::vector<uint8_t>(NetCarInput::kBytes + 1)),
            {21},
            {21, 1, 0},
            {22},
            {22, 1, 1},
            {24, 0},
            {25, 1, 0, 0, 0},
            {25, 1, 0, 0, 0, 0, 0},
            {26, 0},
        };
        for (const auto& m : messages)
        {
            Deliver(scene, m, sender);
            EXPECT_TRUE(net->sent.empty()) << "type " << int(m[0]) << " of " << m.size() << " bytes";
            net->sent.clear();
        }
        EXPECT_EQ(scene.m_nPausingPlayer, -1);
        EXPECT_FALSE(scene.m_bIntroContinue);
        EXPECT_FALSE(net->m_bGamePaused);
        EXPECT_EQ(game->m_nDelayedActions, 0);
        EXPECT_EQ(scene.m_nRaceState, Scene::kStateLatency);
        for (int player = 0; player < 3; ++player)
        {
            EXPECT_FALSE(CarOf(scene, player).m_bFinished);
            EXPECT_LE(CarOf(scene, player).m_nNetTimer, 0) << "no correction runs";
        }
        if (server)
            EXPECT_FALSE(scene.m_latency[1].m_bLoaded);
        race.reset();
    }
}

TEST_F(SceneNetwork, EveryRefusedMessageSaysWhichAndWhy)
{
    // A client (player 1) of a three-player race hears from the host.
    Scene& scene = LoadNet(0x7, 1, false);
    tools::NetCarStateFields nan;
    nan.pos[0] = kNaN;
    tools::NetCarInputFields infinite;
    infinite.steer = kInf;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> message;
        const char* line;
    };
    const Case cases[] = {
        {"a state one byte short",
         tools::WritePlayerRaceMessage(19, 2, std::vector<uint8_t>(NetCarState::kBytes - 1)),
         "In-race car state (19) from player 0 refused: 33 bytes, not 34"},
        {"an input one byte long",
         tools::WritePlayerRaceMessage(20, 2, std::vector<uint8_t>(NetCarInput::kBytes + 1)),
         "In-race car input (20) from player 0 refused: 39 bytes, not 38"},
        {"a state for player 12", tools::WritePlayerRaceMessage(19, 12, tools::WriteNetCarState({})),
         "In-race car state (19) from player 0 refused: no car races for player 12"},
        {"a NaN state", tools::WritePlayerRaceMessage(19, 2, tools::WriteNetCarState(nan)),
         "In-race car state (19) from player 0 refused: the state is not finite or off the map"},
        {"an infinite input", tools::WritePlayerRaceMessage(20, 2, tools::WriteNetCarInput(infinite)),
         "In-race car input (20) from player 0 refused: the input is not finite"},
        {"a pause for player 9", tools::WritePlayerRaceMessage(21, 9),
         "In-race pause (21) from player 0 refused: no car races for player 9"},
        {"a pause for player 255", tools::WritePlayerRaceMessage(21, 255),
         "In-race pause (21) from player 0 refused: no car races for player 255"},
        {"a pause of three bytes", {21, 2, 0}, "In-race pause (21) from player 0 refused: 3 bytes, not 2"},
        {"a resume for player 3", tools::WritePlayerRaceMessage(22, 3),
         "In-race resume (22) from player 0 refused: no car races for player 3"},
        {"a finish with a negative time", tools::WriteFinishedMessage(2, 0x80000000u),
         "In-race finish (25) from player 0 refused: a negative race time (-2147483648 ms)"},
        {"a finish of five bytes", {25, 2, 0, 0, 0}, "In-race finish (25) from player 0 refused: 5 bytes, not 6"},
        {"start delays without this player", tools::WriteStartDelaysMessage({{2, 15}}),
         "In-race start delays (18) from player 0 refused: no delay for player 1, whose start delay stays -1"},
    };
    for (const Case& c : cases)
    {
        scene.m_nRaceState = Scene::kStateLatency;
        log->Clear();
        Deliver(scene, c.message, 0);
        EXPECT_TRUE(log->Contains(kLogTag, c.line)) << c.what;
        EXPECT_FALSE(CarOf(scene, 2).m_bFinished) << c.what;
        EXPECT_EQ(scene.m_nPausingPlayer, -1) << c.what;
        EXPECT_LE(CarOf(scene, 2).m_nNetTimer, 0) << c.what;
    }
}

TEST_F(SceneNetwork, ResultsAreTakenOnlyWithEveryEntryInRangeAndTheExactLength)
{
    Scene& scene = LoadNet(0x7, 1, false);
    const auto valid = []
    {
        std::vector<tools::RaceResultFields> cars(3);
        cars[0] = {1, 61000, 2, 1, 1, 2};
        cars[1] = {1, 60000, 1, 0, 0, 1};
        cars[2] = {0};
        return cars;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> message;
        bool taken;
    };
    auto with = [&](auto change)
    {
        std::vector<tools::RaceResultFields> cars = valid();
        change(cars);
        return tools::WriteResultsMessage(cars);
    };
    std::vector<uint8_t> longer = tools::WriteResultsMessage(valid());
    longer.push_back(0);
    std::vector<uint8_t> shorter = tools::WriteResultsMessage(valid());
    shorter.pop_back();
    const Case cases[] = {
        {"rank 0", with([](auto& c) { c[0].rank = 0; }), false},
        {"rank above the cars", with([](auto& c) { c[0].rank = 4; }), false},
        {"distance order at the car count", with([](auto& c) { c[1].distanceOrder = 3; }), false},
        {"rank table at the car count", with([](auto& c) { c[0].rankTable = 3; }), false},
        {"distance table far out", with([](auto& c) { c[1].distanceTable = 200; }), false},
        {"finished byte 2", with([](auto& c) { c[2].finished = 2; }), false},
        {"a byte after the last car", longer, false},
        {"the last car missing", shorter, false},
        {"fewer cars", tools::WriteResultsMessage({valid()[0], valid()[1]}), false},
        {"valid", tools::WriteResultsMessage(valid()), true},
    };
    for (const Case& c : cases)
    {
        scene.m_nRaceState = Scene::kStateWaitResults;
        CarOf(scene, 0).m_nRaceTime = 0;
        Deliver(scene, c.message, 0);
        EXPECT_EQ(scene.m_nRaceState, c.taken ? Scene::kStateCounted : Scene::kStateWaitResults) << c.what;
        EXPECT_EQ(CarOf(scene, 0).m_nRaceTime, c.taken ? 61000 : 0) << c.what;
    }
    EXPECT_TRUE(CarOf(scene, 0).m_bFinished);
    EXPECT_EQ(CarOf(scene, 0).m_nRank, 2);
    EXPECT_EQ(CarOf(scene, 1).m_nRaceTime, 60000);
    EXPECT_FALSE(CarOf(scene, 2).m_bFinished);
    EXPECT_EQ(scene.m_rankToCar[0], 1);
    EXPECT_EQ(scene.m_distanceOrderToCar[1], 1);
    // The result music of the results' arrival.
    EXPECT_TRUE(game->m_nMusicTrack == 147 || game->m_nMusicTrack == 149);
}

TEST_F(SceneNetwork, StartDelaysAndControlListsTakeWholeEntriesOnly)
{
    Scene& scene = LoadNet(0x7, 2, false);
    tools::NetCarControlFields tilt;
    tilt.throttleMode = 3;
    std::vector<uint8_t> controls = tools::WriteControlsMessage({{0, tilt}, {1, tilt}, {2, tilt}});
    controls.push_back(0);
    Deliver(scene, controls, 0);
    EXPECT_FALSE(scene.m_bAllControls);
    EXPECT_NE(DriverOf(CarOf(scene, 0)).m_nReceivedThrottleMode, 3);
    controls.pop_back();
    Deliver(scene, controls, 0);
    EXPECT_TRUE(scene.m_bAllControls);
    EXPECT_EQ(DriverOf(CarOf(scene, 0)).m_nReceivedThrottleMode, 3);
    EXPECT_EQ(DriverOf(CarOf(scene, 1)).m_nReceivedThrottleMode, 3);

    scene.m_nRaceState = Scene::kStateLatency;
    std::vector<uint8_t> delays = tools::WriteStartDelaysMessage({{1, 15}, {2, 30}});
    delays.push_back(0);
    Deliver(scene, delays, 0);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateLatency);
    delays.pop_back();
    Deliver(scene, delays, 0);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateCountdown);
    EXPECT_EQ(scene.m_nStartDelay, 30);
    EXPECT_EQ(scene.m_nStateTimer, 30 + Scene::kStepTime);
    // Once counting down a late copy changes nothing.
    scene.m_nStateTimer = 400;
    Deliver(scene, tools::WriteStartDelaysMessage({{2, 90}}), 0);
    EXPECT_EQ(scene.m_nStateTimer, 400);

    // Without this phone's entry: the failed check, no delay, the countdown.
    scene.m_nRaceState = Scene::kStateLatency;
    log->Clear();
    Deliver(scene, tools::WriteStartDelaysMessage({{1, 15}}), 0);
    EXPECT_TRUE(log->Contains(nullptr, kFailedCheckText));
    EXPECT_EQ(scene.m_nStartDelay, -1);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateCountdown);
    EXPECT_EQ(scene.m_nStateTimer, Scene::kStepTime - 1);
}

TEST_F(SceneNetwork, StatesAndInputsThatAreNotFiniteOrOffTheMapAreRefused)
{
    Scene& scene = LoadNet(0x3, 0, true);
    CCar& remote = CarOf(scene, 1);
    const Vector3d start = remote.m_pos;
    auto state = [&](int field, float value)
    {
        tools::NetCarStateFields f;
        f.pos[0] = start.x + 10.f;
        f.pos[1] = start.y;
        f.pos[2] = start.z;
        float* fields[] = {&f.pos[0],     &f.pos[1],     &f.pos[2], &f.bodyVel[0],
                           &f.bodyVel[1], &f.bodyVel[2], &f.yaw,    &f.yawRate};
        if (field >= 0)
            *fields[field] = value;
        return tools::WritePlayerRaceMessage(19, 1, tools::WriteNetCarState(f));
    };
    for (int field = 0; field < 8; ++field)
    {
        for (float bad : {kNaN, kInf, -kInf})
        {
            Deliver(scene, state(field, bad), 1);
            EXPECT_TRUE(net->Sent(19).empty()) << "field " << field;
            EXPECT_LE(remote.m_nNetTimer, 0) << "field " << field;
        }
    }
    // Off the map: far beyond its extent across the ground.
    for (int field : {0, 2})
    {
        Deliver(scene, state(field, 1.0e8f), 1);
        EXPECT_LE(remote.m_nNetTimer, 0) << "axis " << field;
    }
    Deliver(scene, state(-1, 0.f), 1);
    EXPECT_EQ(remote.m_nNetTimer, 500);
    EXPECT_EQ(net->Sent(19).size(), 1u);

    auto input = [](int field, float value)
    {
        tools::NetCarInputFields f;
        f.held = 1;
        f.steer = 0.25f;
        float* fields[] = {&f.accel[0], &f.accel[1], &f.accel[2], &f.wheel, &f.throttle, &f.steer};
        if (field >= 0)
            *fields[field] = value;
        return tools::WritePlayerRaceMessage(20, 1, tools::WriteNetCarInput(f));
    };
    remote.m_steer = 0.f;
    for (int field = 0; field < 6; ++field)
    {
        for (float bad : {kNaN, kInf})
        {
            Deliver(scene, input(field, bad), 1);
            EXPECT_TRUE(net->Sent(20).empty()) << "field " << field;
            EXPECT_EQ(remote.m_steer, 0.f) << "field " << field;
            EXPECT_EQ(DriverOf(remote).m_nReceivedHeld, 0u) << "field " << field;
        }
    }
    Deliver(scene, input(-1, 0.f), 1);
    EXPECT_EQ(remote.m_steer, 0.25f);
    EXPECT_EQ(DriverOf(remote).m_nReceivedHeld, 1u);
    EXPECT_EQ(net->Sent(20).size(), 1u);
}

TEST_F(SceneNetwork, ControlRecordsWithModesOutOfRangeAreRefusedAndPercentagesClamped)
{
    Scene& scene = LoadNet(0x3, 0, true);
    CarControlNetwork& driver = DriverOf(CarOf(scene, 1));
    struct Case
    {
        int throttle, steering, gear;
        bool taken;
    };
    const Case cases[] = {
        {5, 0, 0, false}, {-1, 0, 0, false}, {0, 3, 0, false}, {0, 0, 3, false}, {4, 2, 1, true}};
    for (const Case& c : cases)
    {
        tools::NetCarControlFields f;
        f.throttleMode = c.throttle;
        f.steeringMode = c.steering;
        f.gearMode = c.gear;
        f.brakeAssist = 150;
        f.stabilityControl = -20;
        f.tiltSteering = 1000;
        Deliver(scene, tools::WriteRaceMessage(14, tools::WriteNetCarControl(f)), 1);
        EXPECT_EQ(scene.m_latency[1].m_bControlReceived, c.taken ? 1 : 0)
            << c.throttle << c.steering << c.gear;
        EXPECT_EQ(driver.m_nReceivedThrottleMode, c.taken ? 4 : 1);
    }
    EXPECT_EQ(driver.m_nReceivedSteeringMode, 2);
    EXPECT_EQ(driver.m_nReceivedGearMode, 1);
    EXPECT_EQ(driver.m_nReceivedBrakeAssist, 100);
    EXPECT_EQ(driver.m_nReceivedESP, 0);
    EXPECT_EQ(scene.m_playerControls[1].m_nBrakeAssist, 100);
    EXPECT_EQ(scene.m_playerControls[1].m_nTiltSteeringSensitivity, 100);
}

TEST_F(SceneNetwork, ThePingSampleOfTheCurrentExchangeGathersFrameTimesAndIsHalvedByTheEcho)
{
    Scene& scene = LoadNet(0x3, 0, true);
    Scene::LatencyRecord& client = scene.m_latency[1];
    EXPECT_EQ(client.m_nPingCounter, -1);
    Deliver(scene, {17}, 1);
    EXPECT_EQ(client.m_nPingCounter, 10);
    ASSERT_EQ(net->Sent(17).size(), 1u);
    EXPECT_EQ(net->Sent(17)[0], (std::vector<uint8_t>{17, 1}));
    for (int exchange = 10; exchange >= 1; --exchange)
    {
        // Three frames of round trip, then the echo.
        for (int f = 0; f < 3; ++f)
            scene.UpdateNetwork(kDt);
        EXPECT_EQ(client.m_samples[exchange - 1], 3 * kDt) << exchange;
        Deliver(scene, {17}, 1);
        EXPECT_EQ(client.m_samples[exchange - 1], 3 * kDt / 2) << exchange;
        EXPECT_EQ(client.m_nPingCounter, exchange - 1);
    }
    EXPECT_EQ(net->Sent(17).size(), 10u) << "a ping for each exchange but after the last echo";
    scene.UpdateNetwork(kDt);
    EXPECT_THAT(client.m_samples, ::testing::Each(3 * kDt / 2));
    // The host's own record and its echo to the client: a client answers
    // only the ping with its index.
    Scene& clientScene = LoadNet(0x3, 1, false);
    Deliver(clientScene, {17, 2}, 0);
    EXPECT_TRUE(net->Sent(17).empty());
    Deliver(clientScene, {17, 1}, 0);
    EXPECT_EQ(net->Sent(17), (std::vector<std::vector<uint8_t>>{{17}}));
}

TEST_F(SceneNetwork, TheSlowestClientStartsAtOnceAndTheOthersWaitTheDifference)
{
    Scene& scene = LoadNet(0xF, 0, true);
    const int averages[] = {40, 55, 70};
    for (int player = 1; player <= 3; ++player)
    {
        for (int& s : scene.m_latency[player].m_samples)
            s = averages[player - 1];
        scene.m_latency[player].m_nPingCounter = 0;
    }
    scene.m_nRaceState = Scene::kStateLatency;
    scene.Update(kDt, true);
    EXPECT_EQ(scene.m_nStartDelay, 70);
    EXPECT_EQ(scene.m_nRaceState, Scene::kStateCountdown);
    EXPECT_EQ(scene.m_nStateTimer, 70 + Scene::kStepTime);
    ASSERT_EQ(net->Sent(18).size(), 1u);
    EXPECT_EQ(net->Sent(18)[0], tools::WriteStartDelaysMessage({{1, 30}, {2, 15}, {3, 0}}));

    // A spike does not count: samples of 20 and one of 200 average 20.
    const int spike[10] = {20, 20, 20, 20, 20, 20, 20, 20, 20, 200};
    EXPECT_EQ(Scene::TrimmedLatency(spike), 20);
}

TEST_F(SceneNetwork, ARemoteCarConvergesOnItsReceivedStateTheShortWayRound)
{
    Scene& scene = LoadNet(0x3, 1, false);
    CCar& remote = CarOf(scene, 0);
    remote.m_angles.y = 6.2f;
    Deliver(scene, tools::WritePlayerRaceMessage(19, 0, StateNear(remote, 10.f)), 0);
    EXPECT_EQ(remote.m_nNetTimer, 500);
    EXPECT_NEAR(remote.m_netVel.x, 0.02f, 1e-6f) << "10 units over 500 ms";
    EXPECT_FLOAT_EQ(remote.m_netVel.y, 0.f);
    EXPECT_FLOAT_EQ(remote.m_bodyVel.z, 12.f);

    tools::NetCarStateFields f;
    f.pos[0] = remote.m_pos.x;
    f.pos[1] = remote.m_pos.y;
    f.pos[2] = remote.m_pos.z;
    f.yaw = -0.1f;
    remote.m_angles.y = 6.2f;
    Deliver(scene, tools::WritePlayerRaceMessage(19, 0, tools::WriteNetCarState(f)), 0);
    const float target = -0.1f + 2.f * static_cast<float>(M_PI);
    EXPECT_NEAR(remote.m_netYawRate, (target - 6.2f) / 500.f, 1e-6f);
    EXPECT_FLOAT_EQ(remote.m_netVel.x, 0.f) << "no move for a state where the car is";

    // The local car never takes a state or an input, its own relayed back
    // included.
    CCar& own = CarOf(scene, 1);
    const Vector3d where = own.m_pos;
    Deliver(scene, tools::WritePlayerRaceMessage(19, 1, StateNear(own, 300.f)), 0);
    tools::NetCarInputFields in;
    in.steer = 0.9f;
    own.m_steer = 0.f;
    Deliver(scene, tools::WritePlayerRaceMessage(20, 1, tools::WriteNetCarInput(in)), 0);
    EXPECT_LE(own.m_nNetTimer, 0);
    EXPECT_EQ(own.m_targetPos, where);
    EXPECT_EQ(own.m_steer, 0.f);
    EXPECT_TRUE(net->sent.empty()) << "a client relays nothing";
}

TEST_F(SceneNetwork, APauseQueuesTheActionThatFitsTheStateAndASecondOneOnlyNamesThePauser)
{
    struct Case
    {
        const char* what;
        int stateKind; // -1 no state
        bool finished;
        int index;
        bool pending;
        bool hostPaused;
        std::vector<int> actions;
    };
    const Case cases[] = {
        {"no state", -1, false, 1, true, true, {}},
        {"race, own pause echoed", STATE_KIND_RACE, false, 0, false, true, {1}},
        {"race, another player's pause", STATE_KIND_RACE, false, 1, false, true, {2}},
        {"race, local car finished", STATE_KIND_RACE, true, 1, false, false, {}},
        {"in-race menu", STATE_KIND_INGAME_MENU, false, 1, false, false, {}},
        {"another state", STATE_KIND_LOADER, false, 1, true, true, {}},
    };
    Scene& scene = LoadNet(0x3, 0, false);
    for (const Case& c : cases)
    {
        while (game->m_nStateTop >= 0)
            game->PopState();
        if (c.stateKind >= 0)
            game->PushState(NewState("state", c.stateKind));
        game->m_nDelayedActions = 0;
        net->m_bGamePaused = 0;
        scene.m_bPausePending = 0;
        scene.GetPlayerCar()->m_bFinished = c.finished ? 1 : 0;
        Deliver(scene, {21, static_cast<uint8_t>(c.index)}, 0);
        EXPECT_EQ(scene.m_nPausingPlayer, c.index) << c.what;
        EXPECT_EQ(scene.m_bPausePending, c.pending ? 1 : 0) << c.what;
        EXPECT_EQ(net->m_bGamePaused, c.hostPaused ? 1 : 0) << c.what;
        EXPECT_EQ(ActionTypes(), c.actions) << c.what;
        EXPECT_EQ(net->GetServerLifeTime(), NetworkManager::kPauseLifeTimeMs) << c.what;
    }
    // Paused already: only the pausing player changes.
    game->m_nDelayedActions = 0;
    Deliver(scene, {21, 0}, 0);
    EXPECT_EQ(scene.m_nPausingPlayer, 0);
    EXPECT_TRUE(ActionTypes().empty());
    while (game->m_nStateTop >= 0)
        game->PopState();
}

TEST_F(SceneNetwork, TheHostRelaysAPauseAndArmsTheTakeOver)
{
    Scene& scene = LoadNet(0x3, 0, true);
    game->PushState(NewState("race", STATE_KIND_RACE));
    Deliver(scene, {21, 1}, 1);
    EXPECT_EQ(net->Sent(21), (std::vector<std::vector<uint8_t>>{{21, 1}}));
    EXPECT_EQ(net->m_nPauseTimer, NetworkManager::kPauseLifeTimeMs);
    EXPECT_TRUE(net->m_bTakeMenu);
    EXPECT_THAT(ActionTypes(), ElementsAre(GS_Run::kActionOtherNetworkPause));

    // The timer ran out: the other player's pause menu gives way to this
    // phone's own; the race stays under it.
    game->PushState(NewState("other pause menu", STATE_KIND_INGAME_MENU));
    journal.clear();
    scene.ServerTakeIGMControl();
    EXPECT_THAT(journal, ::testing::Contains("other pause menu: Release"));
    ASSERT_NE(game->CurrentState(), nullptr);
    EXPECT_NE(dynamic_cast<GS_InGameMenuFlash*>(game->CurrentState()), nullptr);
    EXPECT_EQ(game->m_nStateTop, 1);
    EXPECT_TRUE(game->m_stateStack[0]->isKindOf(STATE_KIND_RACE));
    // In a loader nothing is taken.
    game->ClearStateStack();
    game->PushState(NewState("loader", STATE_KIND_LOADER));
    scene.ServerTakeIGMControl();
    EXPECT_EQ(game->m_nStateTop, 0);
    game->ClearStateStack();
}

TEST_F(SceneNetwork, AResumeOfAnotherPlayerClosesThePauseMenuAndTheOwnEchoDoesNot)
{
    Scene& scene = LoadNet(0x7, 1, false);
    game->PushState(NewState("race", STATE_KIND_RACE));
    game->PushState(NewState("pause menu", STATE_KIND_INGAME_MENU));
    net->m_bGamePaused = 1;
    net->m_bTakeMenu = 1;
    scene.m_nPausingPlayer = 1;
    net->SetPauseLifeTime();
    Deliver(scene, {22, 1}, 0);
    EXPECT_EQ(scene.m_nPausingPlayer, -1);
    EXPECT_EQ(net->GetServerLifeTime(), net->GetClientTimeOut()) << "the normal time-outs again";
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_INGAME_MENU))
        << "the local resume pops its own menu";
    EXPECT_TRUE(net->m_bGamePaused);

    scene.m_nPausingPlayer = 2;
    Deliver(scene, {22, 2}, 0);
    EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_KIND_RACE));
    EXPECT_FALSE(net->m_bGamePaused);
    EXPECT_FALSE(net->m_bTakeMenu);
    EXPECT_FALSE(scene.m_bPausePending);
    EXPECT_TRUE(net->sent.empty());
    game->ClearStateStack();
}

TEST_F(SceneNetwork, AQuitEndsTheRaceForEveryPhoneWithTheActionThatFits)
{
    struct Case
    {
        const char* what;
        int stateKind;
        bool finished;
        int action;
    };
    const Case cases[] = {
        {"racing", STATE_KIND_RACE, false, GS_Run::kActionQuit},
        {"finished", STATE_KIND_RACE, true, GS_Run::kActionRaceEnd},
        {"in the in-race menu", STATE_KIND_INGAME_MENU, false, GS_Run::kActionRaceEnd},
    };
    for (bool server : {true, false})
    {
        Scene& scene = LoadNet(0x3, server ? 0 : 1, server);
        for (const Case& c : cases)
        {
            game->ClearStateStack();
            game->PushState(NewState("state", c.stateKind));
            game->m_nDelayedActions = 0;
            net->sent.clear();
            scene.GetPlayerCar()->m_bFinished = c.finished ? 1 : 0;
            Deliver(scene, {26}, server ? 1 : 0);
            EXPECT_THAT(ActionTypes(), ElementsAre(c.action)) << c.what;
            EXPECT_EQ(net->Sent(26).size(), server ? 1u : 0u) << c.what;
            if (!server)
                EXPECT_EQ(net->GetPlayerStatus(1), 2) << c.what;
        }
        game->ClearStateStack();
        race.reset();
    }
}

TEST_F(SceneNetwork, ANetworkErrorEndsTheRaceAndLeavesTheMenuButTheServiceErrorDoesNot)
{
    Scene& scene = LoadNet(0x3, 1, false);
    scene.OnNetworkError(7);
    EXPECT_FALSE(scene.m_bNetworkError);
    EXPECT_FALSE(scene.m_bDisconnectNotice);

    game->PushState(NewState("pause menu", STATE_KIND_INGAME_MENU));
    scene.OnNetworkError(4);
    EXPECT_TRUE(scene.m_bNetworkError);
    EXPECT_TRUE(scene.m_bDisconnectNotice);
    EXPECT_EQ(scene.m_nNetworkError, 4);
    EXPECT_THAT(ActionTypes(), ElementsAre(GS_Run::kActionOtherNetworkPause));
    EXPECT_TRUE(game->m_bNetworkInterrupted);
    game->ClearStateStack();
}

TEST_F(SceneNetwork, PlayersWhoLeaveDuringTheLoadAreHandledNewestFirstAtItsEnd)
{
    net = new RecordingNetwork(0x7, 0, true);
    game->m_pNetworkManager = net;
    game->m_nMPType = Game::MP_LOCAL;
    race = std::make_unique<scenetest::DemoRace>(*game, *folders, 1, 2);
    race->m_drivers = scenetest::DemoRace::Drivers::RemotePlayers;
    for (int s = 0; s < kCarSetupSlots; ++s)
    {
        game->m_carSetups[s].m_bInUse = s < 3;
        game->m_carSetups[s].m_nCarIndex = 0;
    }
    // The race state's loader builds the scene over several frames: the
    // players who leave meanwhile wait for its end.
    delete game->m_pScene;
    game->m_pScene = new Scene();
    Scene& scene = *game->m_pScene;
    scene.m_makeCarControl = [](CarControlKind kind, CCar* car) -> CarControlBase*
    {
        if (kind == CarControlKind::Network)
            return new CarControlNetwork(car);
        return new scenetest::RoadFollower(car, kind, 60.f);
    };
    scene.OnUserDisconnect(2);
    scene.OnUserDisconnect(1);
    EXPECT_THAT(scene.m_deferredDisconnects, ElementsAre(2, 1));
    EXPECT_TRUE(game->m_carSetups[1].m_bInUse);
    ASSERT_EQ(scene.LoadSceneScripts(0, 0), 0);
    ASSERT_EQ(scene.LoadScene(0, 0, 0), Scene::kLoadOk);
    EXPECT_TRUE(scene.m_deferredDisconnects.empty());
    EXPECT_EQ(scene.m_nCarCount, 3);
    for (int player : {1, 2})
    {
        EXPECT_TRUE(CarOf(scene, player).m_nFlags & CCarBase::kFlagOut) << player;
        EXPECT_FALSE(game->m_carSetups[player].m_bInUse) << player;
    }
    EXPECT_FALSE(CarOf(scene, 0).m_nFlags & CCarBase::kFlagOut);
    EXPECT_EQ(game->m_nOpponents, 0);
}

} // namespace
