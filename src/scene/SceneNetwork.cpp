// The scene's part of a multiplayer race: the in-race messages between the
// phones. The host (the phone whose manager answers IsServer) is the hub:
// clients send to it, it applies each message and relays it to every client
// (the sender ignores its own index). Here: the start hand-shake (loaded
// races, control settings, latency and start delays), the streaming of car
// states and inputs, pauses, resumes and quits, finishing times and results,
// players who leave and network errors.
#include "scene/Scene.h"

#include "Menu/GS_InGameMenuFlash.h"
#include "Menu/MenuFX.h"
#include "Touchscreen/GamePadManager.h"
#include "app/AppLog.h"
#include "car/CarControlNetwork.h"
#include "career/CGameSettings.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/CSingleton.h"
#include "game/GS_Run.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "network/NetCarControl.h"
#include "network/NetCarInput.h"
#include "network/NetCarState.h"
#include "network/NetGameInfo.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kContinueText = 67820;
constexpr int kPlayerLeftText = 67815;
constexpr const char* kContinueButton = "HUD.btnTouchContinue.touch";
constexpr const char* kContinueField = "HUD.btnTouchContinue.touch.text.txtPosition";
constexpr const char* kDisconnectedClip = "HUD.Disconnected";
constexpr const char* kDisconnectedField = "HUD.Disconnected.textDisconnected";
constexpr const char* kPauseMessageField = "PauseMenuOpp.MultiOption_Opp.all.texts.txtMessage";
constexpr const char* kNoName = "N/A";
constexpr int kServiceError = 7; // a failed request of the online service: the race goes on
constexpr unsigned char kQuitStatus = 2;
constexpr int kDebugFlagSA = 2; // Game::m_debugFlags: the control switches of the debug screen
constexpr int kDebugFlagSAB = 3;

constexpr int kControlEntry = 1 + NetCarControl::kBytes; // index byte and record
constexpr int kDelayEntry = 3;                           // index byte and 16-bit delay
// An unfinished car is sent as its finished byte alone. With three cars of which one has finished,
// a results message is 1 type byte + 9 + 1 + 1 = 12 bytes.
constexpr int kResultsFinished = 9;                      // finished byte, time, four bytes
// What a refusal line calls an in-race message.
const char* InRaceMessageName(int type)
{
    // Types without a name of their own fall to "message"; the refusal line prints the number
    // beside the name, so they can still be told apart.
    switch (type)
    {
    case Scene::kMsgResumeControls:
        return "resume controls";
    case Scene::kMsgStartDelays:
        return "start delays";
    case Scene::kMsgCarState:
        return "car state";
    case Scene::kMsgCarInput:
        return "car input";
    case Scene::kMsgPause:
        return "pause";
    case Scene::kMsgResume:
        return "resume";
    case Scene::kMsgFinished:
        return "finish";
    default:
        return "message";
    }
}

// One car's record, sent as its message type and the player's index.
template <typename Record>
void SendCarRecord(NetworkManager& network, int type, int player, const Record& record)
{
    // The 1 makes the packet unreliable, the same value Relay uses for such packets. A lost car
    // record is not sent again, because the next period brings a newer one.
    Packet message(1);
    message.WriteU8(static_cast<unsigned char>(type));
    message.WriteU8(static_cast<unsigned char>(player));
    record.Write(message);
    network.SendPacket(&message);
}

} // namespace

// --- start hand-shake ---

int Scene::TrimmedLatency(const int (&samples)[kLatencySamples])
{
    // The sums are 64-bit so that the squared differences below cannot overflow an int.
    long long sum = 0;
    for (int s : samples)
        sum += s;
    // Samples further than one standard deviation from the mean are dropped and the rest averaged
    // again, so one slow frame or packet does not spoil the latency. Were there four samples 10,
    // 10, 10 and 50, the mean would be 20 and the deviation about 17.3; 50 lies 30 away and is
    // left out, which gives 10.
    const long long mean = sum / kLatencySamples;
    long long squares = 0;
    for (int s : samples)
        squares += (s - mean) * (s - mean);
    const float deviation = std::sqrt(static_cast<float>(squares / kLatencySamples));
    long long kept = 0;
    int count = 0;
    for (int s : samples)
    {
        if (std::fabs(static_cast<float>(s - mean)) <= deviation)
        {
            kept += s;
            ++count;
        }
    }
    // Without a sample inside one deviation the plain mean stands.
    return static_cast<int>(count > 0 ? kept / count : mean);
}

// Measures round trips by adding up frame times, so the clock is only as fine as a frame. While a
// player's counter is, say, 3, each call adds dt to sample 2; OnPingMessage halves that sample
// when the answer comes and moves the counter down. A counter of 0 means no measurement is
// running.
void Scene::UpdateNetwork(int dt)
{
    for (LatencyRecord& record : m_latency)
    {
        // The exchange numbered by the exchanges left gathers the frame times.
        const int left = record.m_nPingCounter;
        if (left > 0 && left <= kLatencySamples)
            record.m_samples[left - 1] += dt;
    }
}

void Scene::ShowTouchToContinue()
{
    MenuFX* hud = m_pGame ? m_pGame->m_pHudFX : nullptr;
    if (!hud)
        return;
    // If the text is not found, the field keeps what it had and the button is still shown, so the
    // player can go on.
    if (const unsigned short* text = GetStringShort(kContinueText))
    {
        char utf8[256];
        str_utils::ConvertUnicodeToUTF8(utf8, text, static_cast<int>(sizeof utf8));
        hud->SetText(kContinueField, utf8, false);
    }
    hud->SetVisible(kContinueButton, true);
}

// Absent slots are skipped and cannot hold up the start; with nobody present the answer is true.
// Slot 0 is tested too when present, although the host's handlers for client messages set flags
// only for senders from 1 up.
bool Scene::EveryPresentPlayer(bool (*test)(const LatencyRecord&)) const
{
    for (int s = 0; s < kMaxCars; ++s)
    {
        if (IsPlayerPresent(s) && !test(m_latency[s]))
            return false;
    }
    return true;
}

// Meant to be called repeatedly while the race loads. It waits at two gates, first until the
// present players have loaded, then until their control records are in. The two flags make each
// gate's message go out once.
void Scene::ServerLoadingHandshake()
{
    if (!m_bControlsRequested)
    {
        if (!EveryPresentPlayer([](const LatencyRecord& r) { return r.m_bLoaded != 0; }))
            return;
        SendTypeOnly(kMsgControls);
        ShowTouchToContinue();
        m_bControlsRequested = 1;
    }
    // This is reached in the same call that opened the first gate, so records that are already in
    // do not cost another call.
    if (!m_bAllControls)
    {
        if (!EveryPresentPlayer([](const LatencyRecord& r) { return r.m_bControlReceived != 0; }))
            return;
        // The request and the full list share one message type. A client tells them apart by
        // length: one byte is the request, a longer message holds entries of index and record.
        Packet message(0);
        message.WriteU8(kMsgControls);
        for (int s = 0; s < kMaxCars; ++s)
        {
            if (!IsPlayerPresent(s))
                continue;
            message.WriteU8(static_cast<unsigned char>(s));
            m_playerControls[s].Write(message);
        }
        m_pNetworkManager->SendPacket(&message);
        ShowTouchToContinue();
        m_bAllControls = 1;
    }
}

// Clients with a short latency are told to wait longer, so that everybody starts at about the same
// moment. With latencies of 40 and 100 and a maximum of 100, the delays are 60 and 0.
// m_nMaxLatency must be at least as large as each present client's latency, or the 16-bit unsigned
// value wraps.
void Scene::SendStartDelays()
{
    Packet message(0);
    message.WriteU8(kMsgStartDelays);
    // The loop starts at 1 because slot 0 is the host, which sends this message and refuses it
    // when received.
    for (int s = 1; s < kMaxCars; ++s)
    {
        if (!IsPlayerPresent(s))
            continue;
        message.WriteU8(static_cast<unsigned char>(s));
        message.WriteU16(static_cast<unsigned short>(m_nMaxLatency - m_latency[s].m_nLatency));
    }
    m_pNetworkManager->SendPacket(&message);
}

// --- records ---

void Scene::BuildCarControl(NetCarControl* out)
{
    if (!out)
        return;
    // The record holds this phone's own settings. It starts from a default one, so the two debug
    // switches keep their defaults when there is no game object.
    const CGameSettings& s = *CSingleton<CGameSettings>::GetInstance();
    *out = NetCarControl();
    out->m_nSettingsWord = s.m_bNetFlagA;
    out->m_nThrottleMode = s.m_nThrottleMode;
    out->m_nSteeringMode = s.m_nSteeringMode;
    out->m_nGearMode = s.m_nGearMode;
    out->m_nTiltThrottleSensitivity = s.m_nControlSensitivity;
    out->m_nTiltSteeringSensitivity = s.m_nTiltSteeringSensitivity;
    out->m_nTiltGearSensitivity = s.m_nTiltGearSensitivity;
    out->m_bBestLine = s.m_bBestLine;
    out->m_bTractionControl = s.m_bTractionControl;
    out->m_nSettingsByte = s.m_bNetFlagB;
    out->m_nStabilityControl = s.m_nESP;
    out->m_nBrakeAssist = s.m_nBrakeAssist;
    if (m_pGame)
    {
        out->m_bSAB = m_pGame->m_debugFlags[kDebugFlagSAB];
        out->m_bSA = m_pGame->m_debugFlags[kDebugFlagSA];
    }
}

// False means the record was not applied to a car: the player is the local one, has no car, or its
// car is not driven by a network controller. StoreCarControl ignores the result, because the
// stored record is valid either way.
bool Scene::HandleCarControl(NetCarControl* control, int index)
{
    CCar* car = RemoteCar(index);
    if (!control || !car)
        return false;
    auto* driver = dynamic_cast<CarControlNetwork*>(car->m_pUserControl);
    if (!driver)
        return false;
    CarControlNetwork::RemoteSettings s;
    s.throttleMode = control->m_nThrottleMode;
    s.steeringMode = control->m_nSteeringMode;
    s.gearMode = control->m_nGearMode;
    s.sab = control->m_bSAB;
    s.sa = control->m_bSA;
    s.tractionControl = control->m_bTractionControl;
    s.brakeAssist = control->m_nBrakeAssist;
    s.esp = control->m_nStabilityControl;
    return driver->SetRemoteSettings(s);
}

// Without a car for the player the record is left as the caller made it. Of the car's angles only
// the one about the y axis travels.
void Scene::BuildCarState(NetCarState* out, int index)
{
    const CCar* car = CarOfPlayer(index);
    if (!out || !car)
        return;
    out->m_pos = car->m_pos;
    out->m_bodyVel = car->m_bodyVel;
    out->m_yaw = car->m_angles.y;
    out->m_yawRate = car->m_yawRate;
}

// The result decides whether the host relays the message: OnStreamMessage refuses a state that the
// car did not take.
bool Scene::HandleCarState(NetCarState* state, int index)
{
    CCar* car = RemoteCar(index);
    if (!state || !car)
        return false;
    // The car refuses values that are not finite and a position off the map.
    return car->ReceiveNetworkState(state->m_pos, state->m_bodyVel, state->m_yaw, state->m_yawRate);
}

void Scene::BuildCarInput(NetCarInput* out, int index)
{
    // Each source is optional. Without a pad, a game or a car its fields keep the defaults of the
    // fresh record.
    if (!out)
        return;
    *out = NetCarInput();
    if (GamePadManager* pad = GamePadManager::GetInstance())
    {
        out->m_nKeysPressed = pad->GetKeysPressed();
        out->m_nKeysHeld = pad->GetKeys();
        out->m_accel[0] = pad->GetAccelerometerX();
        out->m_accel[1] = pad->GetAccelerometerY();
        out->m_accel[2] = pad->GetAccelerometerZ();
    }
    if (m_pGame)
    {
        const HudControls& hud = m_pGame->m_hudControls;
        out->m_wheelValue = static_cast<float>(hud.wheelValue);
        out->m_nWheelHeld = hud.wheelTouched;
        out->m_throttleValue = hud.throttle;
    }
    // The steering comes from the car itself, not from the raw controls, because the receiver
    // writes it straight into its copy of the car.
    if (const CCar* car = CarOfPlayer(index))
        out->m_steer = car->m_steer;
}

bool Scene::HandleCarInput(NetCarInput* input, int index)
{
    CCar* car = RemoteCar(index);
    if (!input || !car)
        return false;
    auto* driver = dynamic_cast<CarControlNetwork*>(car->m_pUserControl);
    // The controller refuses values that are not finite; the steering value
    // goes to the car only with an input it took.
    if (driver && !driver->SetRemoteInput(*input))
        return false;
    // A car without a network controller has no check of its own behind it, so the value is tested
    // here before it reaches the car; a NaN would spread through whatever is computed from it.
    if (!driver && !std::isfinite(input->m_steer))
        return false;
    car->m_steer = input->m_steer;
    return true;
}

// --- streaming ---

void Scene::UpdateNetworkPlayerCar(int dt)
{
    if (!m_pNetworkManager || !NetworkManager::IsConnectedState(m_pNetworkManager->m_nState))
        return;
    const int local = LocalPlayer();
    // The timer is set back to the full period, not to the period less the overshoot, so a long
    // frame sends one state and no burst to catch up.
    m_nStateSendTimer -= dt;
    if (m_nStateSendTimer < 0)
    {
        m_nStateSendTimer = kStateSendPeriod;
        NetCarState state;
        BuildCarState(&state, local);
        SendCarRecord(*m_pNetworkManager, kMsgCarState, local, state);
    }
    GamePadManager* pad = GamePadManager::GetInstance();
    const uint32_t pressed = pad ? pad->GetKeysPressed() : 0;
    const uint32_t held = pad ? pad->GetKeys() : 0;
    m_nInputSendTimer -= dt;
    // A change of keys is sent at once, so a press does not wait for the timer; wheel, throttle
    // and tilt changes do wait. A key that shows as pressed for one frame causes two sends, one
    // when it appears and one when it goes.
    if (m_nInputSendTimer < 0 || pressed != m_lastSentKeys[0] || held != m_lastSentKeys[1])
    {
        m_nInputSendTimer = kInputSendPeriod;
        NetCarInput input;
        BuildCarInput(&input, local);
        SendCarRecord(*m_pNetworkManager, kMsgCarInput, local, input);
    }
    // Stored after the comparison and on each frame, so the next call compares with the keys seen
    // in this one.
    m_lastSentKeys[0] = pressed;
    m_lastSentKeys[1] = held;
}

// --- received messages ---

void Scene::HandlePacket(Packet* packet)
{
    if (!packet || !m_pNetworkManager || packet->GetLength() < 1)
        return;
    // Reading starts again from the first byte whatever was read before. The handlers rely on the
    // cursor standing just behind the type byte.
    packet->SetCursor(0);
    const int type = packet->ReadU8();
    switch (type)
    {
    case kMsgRaceLoaded:
        OnRaceLoadedMessage(*packet);
        break;
    case kMsgControls:
        OnControlsMessage(*packet);
        break;
    case kMsgResumeControls:
        OnResumeControlsMessage(*packet);
        break;
    case kMsgSkipIntro:
        if (packet->GetLength() != 1)
            break;
        // Any one player who skips ends the intro wait on all phones, since the host passes the
        // message on after applying it.
        m_bIntroContinue = 1;
        if (IsServer())
            Relay(*packet);
        break;
    case kMsgPing:
        OnPingMessage(*packet);
        break;
    case kMsgStartDelays:
        OnStartDelaysMessage(*packet);
        break;
    case kMsgCarState:
    case kMsgCarInput:
        OnStreamMessage(*packet, type);
        break;
    case kMsgPause:
        OnPauseMessage(*packet);
        break;
    case kMsgResume:
        OnResumeMessage(*packet);
        break;
    case kMsgResults:
        OnResultsMessage(*packet);
        break;
    case kMsgResultsRequest:
        // Only the host answers, since clients take finishing times and ranks from it.
        if (IsServer() && packet->GetLength() == 1)
            SendResults();
        break;
    case kMsgFinished:
        OnFinishedMessage(*packet);
        break;
    case kMsgQuit:
        OnQuitMessage(*packet);
        break;
    default:
        break;
    }
}

// Without a manager the result is -1, which CarOfPlayer turns into no car.
int Scene::LocalPlayer() const
{
    return m_pNetworkManager ? m_pNetworkManager->m_nLocalPlayer : -1;
}

bool Scene::IsOnlineGame() const
{
    return m_pGame && m_pGame->m_nMPType == Game::MP_ONLINE;
}

// The range is tested before the manager is asked, so callers may pass an index straight from a
// message.
bool Scene::IsPlayerPresent(int player) const
{
    return m_pNetworkManager && player >= 0 && player < kMaxCars && m_pNetworkManager->IsPlayerActive(player);
}

// Player indices and car slots are different numbers, linked by m_carOfPlayer. Both the player
// index and the slot found are range-checked, so a player without a car gives null.
CCar* Scene::CarOfPlayer(int player) const
{
    if (player < 0 || player >= kMaxCars)
        return nullptr;
    const int car = m_carOfPlayer[player];
    return car >= 0 && car < kMaxCars ? m_cars[car] : nullptr;
}

// Null for the local player keeps network records from overwriting the car this phone drives
// itself, including its own records coming back through the host.
CCar* Scene::RemoteCar(int player) const
{
    return player == LocalPlayer() ? nullptr : CarOfPlayer(player);
}

// Without a player car the answer is false, so callers treat the race as still running.
bool Scene::IsLocalCarFinished() const
{
    const CCar* car = GetPlayerCar();
    return car && car->m_bFinished;
}

bool Scene::IsCurrentState(int kind) const
{
    gxGameState* state = m_pGame ? m_pGame->CurrentState() : nullptr;
    return state && state->isKindOf(kind);
}

// Must pass before the index is used. After it, CarOfPlayer(index) is not null and the index is
// within kMaxCars, which the handlers count on when they use the car or write to an array.
bool Scene::AcceptsPlayerIndex(const Packet& packet, int index) const
{
    if (!CarOfPlayer(index))
    {
        RefuseMessage(packet, "no car races for player %d", index);
        return false;
    }
    // A local-network host knows who sent each message: a player speaks only
    // for itself. Online every message comes through the relay (sender 0).
    if (IsServer() && !IsOnlineGame() && index != packet.GetSender())
    {
        RefuseMessage(packet, "it speaks for player %d", index);
        return false;
    }
    return true;
}

// Takes a printf-style format and its arguments. A reason longer than 159 characters is cut off.
void Scene::RefuseMessage(const Packet& packet, const char* why, ...) const
{
    char reason[160];
    va_list args;
    va_start(args, why);
    std::vsnprintf(reason, sizeof(reason), why, args);
    va_end(args);
    // The type is taken from the raw data, so the cursor of the message does not move; an empty
    // packet is logged as type -1.
    const int type = packet.GetLength() > 0 ? packet.GetData()[0] : -1;
    appPrint("In-race %s (%d) from player %d refused: %s", InRaceMessageName(type), type, packet.GetSender(),
             reason);
}

// The length must match exactly and is tested before the fields are read, so the reads that follow
// stay inside the message.
bool Scene::HasLength(const Packet& packet, int length) const
{
    if (packet.GetLength() == length)
        return true;
    RefuseMessage(packet, "%d bytes, not %d", packet.GetLength(), length);
    return false;
}

// Copies the whole buffer, type byte included and whatever the cursor, so a handler can relay
// after it has read the fields. The copy is unreliable only if the original was.
void Scene::Relay(const Packet& packet)
{
    Packet copy(packet.IsUnreliable() ? 1 : 0);
    copy.WriteBuffer(packet.GetData(), packet.GetLength());
    m_pNetworkManager->SendPacket(&copy);
}

// The message carries no index, so the sender names the player. Only clients report this way,
// hence the lower bound of 1.
void Scene::OnRaceLoadedMessage(const Packet& packet)
{
    const int sender = packet.GetSender();
    if (!IsServer() || packet.GetLength() != 1 || sender < 1 || sender >= kMaxCars)
        return;
    m_latency[sender].m_bLoaded = 1;
}

void Scene::OnControlsMessage(Packet& packet)
{
    const int length = packet.GetLength();
    if (IsServer())
    {
        // A client's own record.
        const int sender = packet.GetSender();
        // The sender is used as an array index in StoreCarControl, which does not check it.
        if (length != 1 + NetCarControl::kBytes || sender < 1 || sender >= kMaxCars)
            return;
        NetCarControl record;
        record.Read(packet);
        if (!StoreCarControl(record, sender))
            return;
        m_latency[sender].m_bControlReceived = 1;
        return;
    }
    // Three messages share this type: a client's own record to the host, the host's one-byte
    // request, and the host's list of records.
    if (length == 1)
    {
        // The host asks for this phone's record.
        NetCarControl own;
        BuildCarControl(&own);
        Packet reply(0);
        reply.WriteU8(kMsgControls);
        own.Write(reply);
        m_pNetworkManager->SendPacket(&reply);
        ShowTouchToContinue();
        m_bControlsRequested = 1;
        return;
    }
    // Everybody's records: whole entries only.
    if ((length - 1) % kControlEntry != 0)
    {
        appPrint("Control records of %d bytes refused", length);
        return;
    }
    for (int entries = (length - 1) / kControlEntry; entries > 0; --entries)
    {
        // Index and record are both read before the index is judged. An entry with an unusable
        // index is thus skipped whole and the cursor stands at the next one.
        const int index = packet.ReadU8();
        NetCarControl record;
        record.Read(packet);
        // Every record is kept; the local car ignores its own.
        if (index < kMaxCars && StoreCarControl(record, index))
            m_latency[index].m_bControlReceived = 1;
    }
    m_bAllControls = 1;
    ShowTouchToContinue();
}

// The record is passed by value because it is clamped here before it is kept. The index must
// already be below kMaxCars.
bool Scene::StoreCarControl(NetCarControl record, int index)
{
    // A mode outside its set has no sensible nearest value, so the whole record is refused; a
    // percentage out of range is just brought back into it.
    if (!record.HasValidModes())
    {
        appPrint("Control record of player %d refused: modes %d %d %d", index, record.m_nThrottleMode,
                 record.m_nSteeringMode, record.m_nGearMode);
        return false;
    }
    record.ClampPercentages();
    m_playerControls[index] = record;
    // This also runs for the local player or a player without a network controller and then
    // changes no car, but the table still holds the record.
    HandleCarControl(&m_playerControls[index], index);
    return true;
}

void Scene::OnResumeControlsMessage(Packet& packet)
{
    if (!HasLength(packet, 2 + NetCarControl::kBytes))
        return;
    const int index = packet.ReadU8();
    NetCarControl record;
    record.Read(packet);
    if (m_bLoading)
    {
        // Only the host passes it on before its race is loaded.
        if (IsServer() && index < kMaxCars && (IsOnlineGame() || index == packet.GetSender()))
            Relay(packet);
        return;
    }
    // Order matters: AcceptsPlayerIndex bounds the index that StoreCarControl writes with.
    if (!AcceptsPlayerIndex(packet, index) || !StoreCarControl(record, index))
        return;
    // The bytes go on as they came, not as clamped, so each phone clamps its own copy.
    if (IsServer())
        Relay(packet);
}

void Scene::OnPingMessage(const Packet& packet)
{
    const int length = packet.GetLength();
    // A client's first ping opens a measurement and is not timed itself. The host then sends a
    // ping for each sample and times the answer. With a counter of 2, the answer halves sample 1,
    // the counter drops to 1 and the next ping goes out; at 0 the measurement is complete.
    if (IsServer())
    {
        const int player = packet.GetSender();
        if (length != 1 || player < 1 || player >= kMaxCars || !IsPlayerPresent(player))
            return;
        LatencyRecord& record = m_latency[player];
        if (record.m_nPingCounter < 1)
        {
            // A new measurement starts from empty samples.
            for (int& s : record.m_samples)
                s = 0;
            record.m_nPingCounter = kLatencySamples;
            SendPing(player);
            return;
        }
        // The round trip of the exchange gives its one-way time.
        record.m_samples[record.m_nPingCounter - 1] /= 2;
        // Lowered after the halving, which still needs the old slot. From here UpdateNetwork fills
        // the next sample, or none once the counter is 0.
        --record.m_nPingCounter;
        if (record.m_nPingCounter > 0)
            SendPing(player);
        return;
    }
    // The host pings this phone: it answers at once.
    if (length == 2 && packet.GetData()[1] == LocalPlayer())
        SendTypeOnly(kMsgPing);
}

// The packet goes to all clients, so it carries the index of the one who is to answer; the others
// ignore it.
void Scene::SendPing(int player)
{
    Packet message(0);
    message.WriteU8(kMsgPing);
    message.WriteU8(static_cast<unsigned char>(player));
    m_pNetworkManager->SendPacket(&message);
}

void Scene::OnStartDelaysMessage(Packet& packet)
{
    const int length = packet.GetLength();
    // Delays count only up to the latency state. A late or repeated message must not start the
    // countdown again.
    if (IsServer() || m_nRaceState > kStateLatency)
        return;
    if ((length - 1) % kDelayEntry != 0)
    {
        appPrint("Start delays of %d bytes refused", length);
        return;
    }
    const int local = LocalPlayer();
    int delay = -1;
    // Each entry is read whole to keep the cursor in step, even when it belongs to another player.
    for (int entries = (length - 1) / kDelayEntry; entries > 0; --entries)
    {
        const int index = packet.ReadU8();
        const int value = packet.ReadU16();
        if (index == local)
            delay = value;
    }
    // A missing entry is logged but does not hold this phone back: the countdown starts with a
    // timer just 1 below kStepTime.
    if (delay < 0)
    {
        RefuseMessage(packet, "no delay for player %d, whose start delay stays -1", local);
        LogFailedCheck();
    }
    m_nStartDelay = delay;
    m_nRaceState = kStateCountdown;
    // The phone's own delay is added to the ordinary step, so a delay of 60 makes the timer 60
    // longer than kStepTime.
    m_nStateTimer = delay + kStepTime;
}

void Scene::OnStreamMessage(Packet& packet, int type)
{
    const int recordBytes = type == kMsgCarState ? NetCarState::kBytes : NetCarInput::kBytes;
    // The two records differ in size, so the expected length depends on the type; the 2 stands for
    // the type and index bytes.
    if (!HasLength(packet, 2 + recordBytes))
        return;
    const int index = packet.ReadU8();
    // The host relays to the sender as well, so a client sees its own records again and drops them
    // here without a log line.
    if (!AcceptsPlayerIndex(packet, index) || index == LocalPlayer())
        return;
    bool taken = false;
    if (type == kMsgCarState)
    {
        NetCarState state;
        state.Read(packet);
        taken = HandleCarState(&state, index);
    }
    else
    {
        NetCarInput input;
        input.Read(packet);
        taken = HandleCarInput(&input, index);
    }
    if (!taken)
    {
        RefuseMessage(packet, type == kMsgCarState ? "the state is not finite or off the map"
                                                   : "the input is not finite");
        return;
    }
    // The host passes on only what its own copy of the car took.
    if (IsServer())
        Relay(packet);
}

void Scene::OnPauseMessage(Packet& packet)
{
    if (!HasLength(packet, 2))
        return;
    const int index = packet.ReadU8();
    if (!AcceptsPlayerIndex(packet, index))
        return;
    NetworkManager& net = *m_pNetworkManager;
    // Set even when the race is already paused, so the newest pauser counts. OnUserDisconnect
    // compares the leaving player with this value.
    m_nPausingPlayer = index;
    // A second pause changes only who holds it; it causes no new menu action and is not relayed.
    if (net.m_bGamePaused)
        return;
    gxGameState* state = m_pGame ? m_pGame->CurrentState() : nullptr;
    if (!state)
    {
        // With no state to show a menu, the pause is kept as pending and the race already counts
        // as paused.
        m_bPausePending = 1;
        net.m_bGamePaused = 1;
    }
    else if (state->isKindOf(STATE_KIND_RACE))
    {
        // A player who has finished is not interrupted. The message is still relayed below,
        // because others may be racing.
        if (!IsLocalCarFinished())
        {
            net.m_bGamePaused = 1;
            m_pGame->PushDelayedAction(index == LocalPlayer() ? GS_Run::kActionOwnNetworkPause
                                                              : GS_Run::kActionOtherNetworkPause,
                                       0);
        }
    }
    else if (!state->isKindOf(STATE_KIND_INGAME_MENU))
    {
        // Other states, such as the loader, cannot open the pause menu now, so the pause waits. If
        // an in-game menu is already up, nothing is marked here.
        m_bPausePending = 1;
        net.m_bGamePaused = 1;
    }
    if (IsServer())
    {
        Relay(packet);
        net.m_nPauseTimer = NetworkManager::kPauseLifeTimeMs;
        net.m_bTakeMenu = 1;
    }
    net.SetPauseLifeTime();
}

void Scene::OnResumeMessage(Packet& packet)
{
    if (!HasLength(packet, 2))
        return;
    const int index = packet.ReadU8();
    if (!AcceptsPlayerIndex(packet, index))
        return;
    NetworkManager& net = *m_pNetworkManager;
    // Cleared on the sender's phone too, before its early return below.
    m_nPausingPlayer = -1;
    if (IsServer())
        Relay(packet);
    net.ResetLifeTime();
    // The player who resumed gets its own message back from the host and stops here, so its flags
    // and its menu are left alone.
    if (index == LocalPlayer())
        return;
    m_bPausePending = 0;
    net.m_bGamePaused = 0;
    net.m_bTakeMenu = 0;
    // Only a menu over a running race is closed; a player who has finished keeps the menu that is
    // open.
    if (IsCurrentState(STATE_KIND_INGAME_MENU) && !IsLocalCarFinished())
    {
        if (SoundManager* sound = SoundManager::getInstance())
        {
            sound->resumeBackgroundMusic(false);
            // The value -1 means there is no start sound to continue.
            if (m_nStartSound != -1)
                sound->resume(m_nStartSound);
        }
        m_pGame->PopState();
    }
}

void Scene::SendResults()
{
    Packet message(0);
    message.WriteU8(kMsgResults);
    for (int k = 0; k < m_nCarCount; ++k)
    {
        const CCar* car = m_cars[k];
        // A missing car is sent as unfinished, so that entry k still belongs to car k on the
        // receiving side.
        const bool finished = car && car->m_bFinished;
        message.WriteU8(finished ? 1 : 0);
        if (!finished)
            continue;
        message.WriteU32(static_cast<unsigned>(car->m_nRaceTime));
        message.WriteU8(static_cast<unsigned char>(car->m_nRank));
        message.WriteU8(static_cast<unsigned char>(car->m_nDistanceOrder));
        // These two bytes are slot k of the rank and distance tables, not facts about car k. They
        // only share its entry, and the receiver puts them back into slot k.
        message.WriteU8(static_cast<unsigned char>(m_rankToCar[k]));
        message.WriteU8(static_cast<unsigned char>(m_distanceOrderToCar[k]));
    }
    m_pNetworkManager->SendPacket(&message);
}

void Scene::OnResultsMessage(Packet& packet)
{
    if (IsServer())
        return;
    struct Result
    {
        uint8_t finished = 0;
        int time = 0;
        int rank = 0;
        int order = 0;
        int rankTable = 0;
        int orderTable = 0;
    };
    // Filled first and copied to the cars only after the last check, so a refused message leaves
    // the race as it was. The array has kMaxCars entries, so m_nCarCount must not exceed that.
    Result results[kMaxCars];
    const int length = packet.GetLength();
    int at = 1;
    // The whole message is checked before anything is taken: one entry per
    // car, ranks 1..cars, orders and table entries below the car count, and
    // nothing after the last car.
    for (int k = 0; k < m_nCarCount; ++k)
    {
        if (at >= length)
            return RefuseResults(length);
        Result& r = results[k];
        r.finished = packet.ReadU8();
        ++at;
        if (r.finished > 1)
            return RefuseResults(length);
        if (!r.finished)
            continue;
        // The finished byte is already counted, so 8 more bytes are needed. For the first car at
        // is 2 by now, and a message shorter than 10 bytes is refused.
        if (at + kResultsFinished - 1 > length)
            return RefuseResults(length);
        r.time = static_cast<int>(packet.ReadU32());
        r.rank = packet.ReadU8();
        r.order = packet.ReadU8();
        r.rankTable = packet.ReadU8();
        r.orderTable = packet.ReadU8();
        at += kResultsFinished - 1;
        // The time travels unsigned, so a value above the int range turns negative in the
        // conversion and is refused here.
        if (r.time < 0 || r.rank < 1 || r.rank > m_nCarCount || r.order >= m_nCarCount ||
            r.rankTable >= m_nCarCount || r.orderTable >= m_nCarCount)
            return RefuseResults(length);
    }
    if (at != length)
        return RefuseResults(length);

    for (int k = 0; k < m_nCarCount; ++k)
    {
        CCar* car = m_cars[k];
        const Result& r = results[k];
        if (!car)
            continue;
        // The flag is taken in both directions, so an unfinished entry also clears a finish set
        // earlier; that car's time and ranks stay as they were.
        car->m_bFinished = r.finished;
        if (!r.finished)
            continue;
        car->m_nRaceTime = r.time;
        car->m_nRank = r.rank;
        car->m_nDistanceOrder = r.order;
        m_rankToCar[k] = r.rankTable;
        m_distanceOrderToCar[k] = r.orderTable;
    }
    // Only a phone that waits for results moves on. Results that come in another state just update
    // the cars.
    if (m_nRaceState == kStateWaitResults)
    {
        PlayResultMusic();
        EnterCountedState();
    }
}

void Scene::RefuseResults(int length)
{
    appPrint("Results of %d bytes for %d cars refused", length, m_nCarCount);
}

void Scene::OnFinishedMessage(Packet& packet)
{
    // Six bytes: type, index and a 32-bit time.
    if (!HasLength(packet, 6))
        return;
    const int index = packet.ReadU8();
    const int time = static_cast<int>(packet.ReadU32());
    if (!AcceptsPlayerIndex(packet, index))
        return;
    if (time < 0)
    {
        RefuseMessage(packet, "a negative race time (%d ms)", time);
        return;
    }
    // Relayed before the test for the own index, so the other phones get the message whichever
    // player it names.
    if (IsServer())
        Relay(packet);
    if (index == LocalPlayer())
        return;
    CCar* car = CarOfPlayer(index);
    car->m_nRaceTime = time;
    car->m_bFinished = 1;
    // Runs last because the ranks depend on the time and the finished flag just set.
    ComputeRanks();
}

void Scene::OnQuitMessage(const Packet& packet)
{
    if (packet.GetLength() != 1)
        return;
    // The host tells the other phones. A client only marks its own player as having quit, since
    // the message reached it from the host.
    if (IsServer())
        Relay(packet);
    else
        m_pNetworkManager->SetPlayerStatus(LocalPlayer(), kQuitStatus, false);
    if (m_pGame)
    {
        // With the local car finished or a menu open the race is closed as ended, otherwise as
        // quit. Either way the change of state is queued, not made inside the message handler.
        const bool over = IsLocalCarFinished() || IsCurrentState(STATE_KIND_INGAME_MENU);
        m_pGame->PushDelayedAction(over ? GS_Run::kActionRaceEnd : GS_Run::kActionQuit, 0);
    }
}

// --- players who leave, errors, the pause menu ---

void Scene::OnUserConnect(int) {}

// Makes the in-game menu show this phone's own multiplayer pause instead of the other player's.
// Both callers set these members before they push the menu state.
void Scene::SetOpponentMenuMembers()
{
    MenuFX* menu = m_pGame ? m_pGame->m_pInGameMenuFX : nullptr;
    if (!menu)
        return;
    menu->SetMember("_root", "RaceFinished", "False");
    menu->SetMember("_root", "RaceMode", "QuickRace");
    menu->SetMember("_root", "inMultiplayer", "True");
    menu->SetMember("_root", "inMultiplayerOther", "False");
}

void Scene::ServerTakeIGMControl()
{
    if (!m_pGame)
        return;
    gxGameState* state = m_pGame->CurrentState();
    // While the loader runs, or without a state, no menu may be put on top.
    if (!state || state->isKindOf(STATE_KIND_LOADER))
        return;
    // The menu of the other player's pause gives way to this phone's own;
    // the race itself stays under it.
    if (state->isKindOf(STATE_KIND_INGAME_MENU))
        m_pGame->PopState();
    SetOpponentMenuMembers();
    m_pGame->PushState(new GS_InGameMenuFlash(false, false));
}

void Scene::OnUserDisconnect(int index)
{
    if (m_bLoading)
    {
        // During loading the leaver is only noted, because the cars and setups used below may not
        // be ready yet.
        m_deferredDisconnects.push_back(index);
        return;
    }
    if (!m_pNetworkManager || index < 0 || index >= kMaxCars)
        return;
    NetworkManager& net = *m_pNetworkManager;
    const bool online = IsOnlineGame();
    CarSetup* setup = m_pGame ? &m_pGame->m_carSetups[index] : nullptr;
    char name[CarSetup::kPlayerNameSize];
    std::snprintf(name, sizeof name, "%s", setup ? setup->m_szPlayerName : kNoName);
    name[sizeof name - 1] = '\0';
    CCar* car = CarOfPlayer(index);
    if (car)
    {
        car->m_nFlags |= CCarBase::kFlagOut;
        // On a local network player 0 is the host, and its leaving is not announced as a player's.
        if (index > 0 || online)
            ShowPlayerLeft(name);
    }
    if (!car || (index == 0 && !online))
        std::snprintf(name, sizeof name, "%s", kNoName);

    // The in-use flag makes the bookkeeping run once per player: a second report of the same
    // leaver does not lower the opponent count again.
    if (setup && setup->m_bInUse)
    {
        setup->m_bInUse = 0;
        m_pGame->m_nOpponents = std::max(0, m_pGame->m_nOpponents - 1);
        if (net.IsServer())
        {
            if (unsigned char* info = net.GetGameInfo())
            {
                // The count is lowered in a local copy, which is then handed over through
                // SetGameInfo instead of changing the manager's bytes in place.
                unsigned char copy[NetGameInfo::kSize];
                std::memcpy(copy, info, sizeof copy);
                NetGameInfo::LowerPlayerCount(copy, sizeof copy);
                net.SetGameInfo(copy, NetGameInfo::kSize, false);
            }
        }
    }

    // Exactly one remaining phone has to take over. Online it is the active player with the lowest
    // index: if 0 leaves and 1 and 3 stay, player 1 leads. This needs the leaver to be inactive in
    // the manager already. On a local network it is the host.
    bool leads = false;
    if (online)
    {
        for (int s = 0; s < NetworkManager::kMaxPlayers && !leads; ++s)
        {
            if (net.IsPlayerActive(s))
            {
                leads = s == LocalPlayer();
                break;
            }
        }
    }
    else
    {
        leads = net.IsServer();
    }
    if (!leads || m_bNetworkError)
        return;
    // The leaver did not hold the pause, so no menu changes hands; online only the host's role is
    // taken on.
    if (index != m_nPausingPlayer)
    {
        if (online)
            BecomeOnlineHost();
        return;
    }
    // No menu can be opened over the loader, so the text is written ahead and m_bPauserLeft
    // records that the pauser has gone.
    if (IsCurrentState(STATE_KIND_LOADER))
    {
        WritePauseMessage(name);
        m_bPauserLeft = 1;
        return;
    }
    // The menu shown for the other player's pause is removed first, so that the new one does not
    // lie on top of it.
    if (IsCurrentState(STATE_KIND_INGAME_MENU))
        m_pGame->PopState();
    WritePauseMessage(name);
    SetOpponentMenuMembers();
    if (online)
        BecomeOnlineHost();
    m_pGame->PushState(new GS_InGameMenuFlash(false, false));
    // The pause passes to this phone, which alone can now end it.
    m_nPausingPlayer = LocalPlayer();
    m_bPausePending = 0;
    // Tells the others who holds the pause now. Phones that are already paused take just the new
    // index from it, as OnPauseMessage does.
    Packet message(0);
    message.WriteU8(kMsgPause);
    message.WriteU8(static_cast<unsigned char>(LocalPlayer()));
    net.SendPacket(&message);
}

void Scene::BecomeOnlineHost()
{
    NetworkManager& net = *m_pNetworkManager;
    net.SetIsServer(true);
    if (ServerInfo* server = net.GetCurrentServerInfo())
    {
        // A description shorter than a full game info record is not passed on, so the manager
        // never gets a partial one from here.
        if (static_cast<int>(server->description.size()) >= NetGameInfo::kSize)
        {
            std::vector<unsigned char> copy = server->description;
            net.SetGameInfo(copy.data(), static_cast<int>(copy.size()), false);
        }
    }
}

void Scene::FormatPlayerLeft(const char* name, char* utf8, int capacity) const
{
    // The result starts out as an empty string, so capacity must be at least 1.
    utf8[0] = '\0';
    const unsigned short* format = GetStringShort(kPlayerLeftText);
    unsigned short wideName[CarSetup::kPlayerNameSize];
    strlcpy(wideName, name, Capacity(wideName));
    unsigned short text[256];
    // The format comes from the language pack, so its arguments are checked before it is used: a
    // text with %d or with two %s would make snprintf read arguments that are not passed. Without
    // any text the bare name is shown.
    char kinds[2] = {};
    // The pack's text is a format of one string argument; any other text is
    // shown as it is.
    if (format && FormatArguments(format, kinds, 2) == 1 && kinds[0] == 's')
        snprintf(text, Capacity(text), format, wideName);
    else if (format)
        strlcpy(text, format, Capacity(text));
    else
        strlcpy(text, name, Capacity(text));
    str_utils::ConvertUnicodeToUTF8(utf8, text, capacity);
}

void Scene::ShowPlayerLeft(const char* name)
{
    MenuFX* hud = m_pGame ? m_pGame->m_pHudFX : nullptr;
    if (!hud)
        return;
    char utf8[512];
    FormatPlayerLeft(name, utf8, static_cast<int>(sizeof utf8));
    hud->GotoFrame(kDisconnectedClip, "Show", true);
    hud->SetText(kDisconnectedField, utf8, false);
}

// Needs the menu's movie but not an open menu, so OnUserDisconnect can write the message before
// the menu state is pushed.
void Scene::WritePauseMessage(const char* name)
{
    MenuFX* menu = m_pGame ? m_pGame->m_pInGameMenuFX : nullptr;
    if (!menu)
        return;
    char utf8[512];
    FormatPlayerLeft(name, utf8, static_cast<int>(sizeof utf8));
    menu->SetText(kPauseMessageField, utf8, false);
}

void Scene::OnNetworkError(int code)
{
    if (code == kServiceError)
        return;
    // An open in-game menu is switched to the other player's pause, and the interruption is marked
    // on the game.
    if (m_pGame && IsCurrentState(STATE_KIND_INGAME_MENU))
    {
        m_pGame->PushDelayedAction(GS_Run::kActionOtherNetworkPause, 0);
        m_pGame->m_bNetworkInterrupted = 1;
    }
    m_nNetworkError = code;
    m_bDisconnectNotice = 1;
    // Once set, OnUserDisconnect no longer takes over the host's role or a pause.
    m_bNetworkError = 1;
}

// Sends the bare type byte reliably. The length of one matters, because receivers tell the
// controls request and a ping's answer by it.
void Scene::SendTypeOnly(int type)
{
    if (!m_pNetworkManager)
        return;
    Packet message(0);
    message.WriteU8(static_cast<unsigned char>(type));
    m_pNetworkManager->SendPacket(&message);
}
