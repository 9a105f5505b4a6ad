/*
 * Mixes a car's engine sound from rpm, gear and throttle. Each Update smooths and limits the rpm,
 * advances the cross-fade between the on-load and off-load sample sets, lets each set choose its
 * samples by rpm window, and then handles rumble, startup, clutch and turbo. Voices are started
 * and changed through the callbacks shared by all cars; a slot of -1 means no voice. Nothing
 * sounds until Init has succeeded and callbacks are registered.
 */
#include "sound/CarSounds.h"

#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "app/HostCalls.h"
#include "car/CCar.h"
#include "career/CGameSettings.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>

// Owned by the class: RegisterCallbacks and UnRegisterCallbacks delete it.
CarSoundCallbacks* CarSounds::s_pSoundCallbacks = nullptr;
int CarSounds::s_onOffCrossFadeDuration = 4;
bool CarSounds::s_onOffFadingInitialized = false;

namespace
{
constexpr float kTurboReferenceShare = 0.3f; // of the maximum rpm, without custom turbo values
constexpr float kTurboFullVolumeShare = 0.6f;
constexpr float kTurboStartShare = 0.08f;

// Cuts every table of the group to the samples present in all four.
void TrimToCommonLength(CarSoundSampleSet& set)
{
    // With 5 sound ids but 4 window ends, all four tables are cut to 4, so one index is valid in
    // each of them.
    const size_t n = std::min(
        {set.m_soundIds.size(), set.m_referenceRpm.size(), set.m_windowStart.size(), set.m_windowEnd.size()});
    if (set.m_soundIds.size() == n && set.m_referenceRpm.size() == n && set.m_windowStart.size() == n &&
        set.m_windowEnd.size() == n)
        return;
    LogFailedCheck();
    set.m_soundIds.resize(n);
    set.m_referenceRpm.resize(n);
    set.m_windowStart.resize(n);
    set.m_windowEnd.resize(n);
}

bool HasZeroReference(const CarSoundSampleSet& set)
{
    return std::find(set.m_referenceRpm.begin(), set.m_referenceRpm.end(), 0) != set.m_referenceRpm.end();
}

// 0 up to a, rising along ramp to 1 at b, 1 from b on.
float Ramp(int a, int b, int c, bool raisedCosine)
{
    // Tested before b, so when a equals b the result steps from 0 at a to 1 above it, and the
    // interpolation below always has a < b.
    if (c <= a)
        return 0.f;
    if (c >= b)
        return 1.f;
    return raisedCosine ? CarSounds::InterpolateFlatEnded(a, b, c, 0.f, 1.f)
                        : CarSounds::InterpolateLinear(a, b, c, 0.f, 1.f);
}
} // namespace

// assign also discards old values, so every entry is 0 after a resize. Reference rpms must then be
// filled in, as Init refuses a 0.
void CarSoundSampleSet::Resize(int count)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    m_soundIds.assign(n, 0);
    m_referenceRpm.assign(n, 0);
    m_windowStart.assign(n, 0);
    m_windowEnd.assign(n, 0);
}

CarSounds::~CarSounds()
{
    StopAllSounds();
}

// Gives d at a and e at b: for 1000, 2000, 1250, 0, 1 the result is 0.25. c is not limited, so a
// value outside a to b runs past d or e. Equal a and b make a step instead of a division by zero.
float CarSounds::InterpolateLinear(int a, int b, int c, float d, float e)
{
    if (e == d)
        return d;
    if (a == b)
        return c >= a ? e : d;
    return d + (e - d) * static_cast<float>(c - a) / static_cast<float>(b - a);
}

float CarSounds::InterpolateLinearf(float a, float b, float c, float d, float e)
{
    if (e == d)
        return d;
    if (a == b)
        return c >= a ? e : d;
    return d + (e - d) * (c - a) / (b - a);
}

// Follows half a cosine wave, so the curve is level at both ends: a quarter of the way gives about
// 0.15, the middle 0.5.
float CarSounds::InterpolateFlatEnded(int a, int b, int c, float d, float e)
{
    if (e == d)
        return d;
    if (a == b)
        return c >= a ? e : d;
    const double t = static_cast<double>(c - a) / static_cast<double>(b - a);
    return static_cast<float>(d + (e - d) * (1.0 - std::cos(kPiDouble * t)) / 2.0);
}

// The fade gains are shared by all cars. Setting the flag keeps a later Init from rebuilding them
// with another duration.
void CarSounds::InitOnOffCrossFadeGains(int duration)
{
    s_onOffCrossFadeDuration = std::clamp(duration, 0, kMaxCrossFadeDuration);
    s_onOffFadingInitialized = true;
    SoundFade::InitFadeGains(s_onOffCrossFadeDuration);
}

// Coefficients of a one-pole low-pass filter whose half-power point is cutoff, as a share of half
// the update rate. A is 1 + B, so a steady rpm passes unchanged in the end. A cutoff of 0.5 gives
// A about 0.732 and B about -0.268.
void CarSounds::SetRPMFilterCoefficients(float cutoff)
{
    const double c = 2.0 - std::cos(kPiDouble * cutoff);
    const double b = std::sqrt(c * c - 1.0) - c;
    m_fFilterA = static_cast<float>(1.0 + b);
    m_fFilterB = static_cast<float>(b);
    m_fFilterOutput = 0.f;
}

// The output starts at 0 and climbs to the input: with a cutoff of 0.5, a constant 1000 gives 732,
// then 928. The float state is kept, so cutting to int does not add up over the updates.
int CarSounds::FilterRPMValues(int rpm)
{
    m_fFilterOutput = static_cast<float>(rpm) * m_fFilterA - m_fFilterB * m_fFilterOutput;
    return static_cast<int>(m_fFilterOutput);
}

bool CarSounds::Init(const CarSoundSettings* settings)
{
    if (!settings)
    {
        LogFailedCheck();
        return false;
    }
    // Has to come first: stopping needs m_bInitialised still set and the sound ids of the old
    // settings. Null settings returned above leave the running set alone, while a set refused
    // below leaves the object uninitialised.
    StopAllSounds();
    m_bInitialised = false;
    // Trimming and clearing work on a copy, so the caller's settings stay as they were.
    CarSoundSettings copy = *settings;
    TrimToCommonLength(copy.m_onLoad);
    TrimToCommonLength(copy.m_offLoad);
    // The top-gear limit and the maximum rpm read the last on-load sample, and
    // the pitch divides by each reference rpm.
    if (copy.m_onLoad.Count() == 0)
    {
        appDebugLog(kLogTag, "Engine sound set refused: no on-load samples");
        return false;
    }
    if (HasZeroReference(copy.m_onLoad) || HasZeroReference(copy.m_offLoad))
    {
        appDebugLog(kLogTag, "Engine sound set refused: a sample has reference rpm 0");
        return false;
    }
    TurboSoundSettings& turbo = copy.m_turbo;
    // n sounds need n + 1 thresholds, the edges of n rpm bands. Custom tables that do not match
    // are emptied, which turns blow-off off but keeps the rest of the set.
    if (turbo.m_blowOffThresholds.size() != turbo.m_blowOffSounds.size() + 1 && turbo.m_bCustomBlowOff)
    {
        if (!turbo.m_blowOffSounds.empty() || !turbo.m_blowOffThresholds.empty())
            LogFailedCheck();
        turbo.m_blowOffSounds.clear();
        turbo.m_blowOffThresholds.clear();
    }
    m_settings = std::move(copy);
    if (!s_onOffFadingInitialized)
        InitOnOffCrossFadeGains(s_onOffCrossFadeDuration);
    if (m_settings.m_bRpmFilter)
        SetRPMFilterCoefficients(m_settings.m_fRpmFilterCutoff);
    ResetState();
    m_bInitialised = true;
    return true;
}

void CarSounds::ResetState()
{
    // The sets point into m_settings, so ids and windows follow it, while the slots are sized here
    // and need a new reset when the samples change.
    m_on.samples = &m_settings.m_onLoad;
    m_off.samples = &m_settings.m_offLoad;
    for (SampleSet* set : {&m_on, &m_off})
    {
        set->slots.assign(static_cast<size_t>(set->samples->Count()), -1);
        set->fade.ResetSoundFade();
        set->active = false;
    }
    m_rumble = {m_settings.m_nRumbleSound, -1};
    m_startup = {m_settings.m_nStartupSound, -1};
    m_clutch = {m_settings.m_nClutchSound, -1};
    m_nCommand = 0;
    m_nOnLoad = m_settings.m_nInitialOnLoad;
    // -1 is neither throttle state: a first update with throttle 0 fades the off-load set in, but
    // a nonzero one starts no fade until a 0 has been seen. Time attack begins at 0, so a first
    // nonzero throttle starts the on-load set at once.
    m_nPrevOnLoad = (g_pMainGameClass && g_pMainGameClass->m_bTimeAttack) ? 0 : -1;
    m_fVolume = 1.f;
    // The inner max keeps the upper limit from falling below 0, which clamp does not allow. Equal
    // current and previous values avoid a false rpm change on the first update.
    m_nRpm = m_nPrevRpm = std::clamp(m_settings.m_nStartRpm, 0, std::max(m_settings.m_nMaxRpm, 0));
    m_fRpmChangeAccumulator = 0.f;
    m_fRpmChange = 0.f;
    m_nGear = m_nPrevGear = m_settings.m_nInitialGear;
    m_bClutchActive = false;
    m_nBlowOffRpm = m_nRpm;
    ApplyTurboDefaults();
}

void CarSounds::ApplyTurboDefaults()
{
    TurboSoundSettings& t = m_settings.m_turbo;
    const int max = m_settings.m_nMaxRpm;
    if (!t.m_bCustomTurboRpm)
    {
        // With a maximum of 8000 rpm the reference is 2400 and full volume is reached at 4800; the
        // second sound rises over the whole range from 0 to 8000.
        t.m_nTurboRpm = m_nRpm;
        t.m_nReferenceRpm = static_cast<int>(kTurboReferenceShare * max);
        t.m_nFullVolumeRpm = static_cast<int>(kTurboFullVolumeShare * max);
        t.m_nStartRpm = static_cast<int>(kTurboStartShare * max);
        t.m_nSecondFullVolumeRpm = max;
        t.m_nSecondStartRpm = 0;
    }
    if (!t.m_bCustomBlowOff)
    {
        const int n = static_cast<int>(t.m_blowOffSounds.size());
        t.m_blowOffThresholds.assign(static_cast<size_t>(n) + 1, 0);
        if (n > 0)
        {
            // Bands are laid from the top down, so the rounding ends up in the lowest one: 8000
            // rpm and 3 sounds give a step of 2666 and thresholds 0, 2668, 5334, 8000.
            const int step = max / n;
            t.m_blowOffThresholds[n] = max;
            for (int k = n - 1; k >= 1; --k)
                t.m_blowOffThresholds[k] = t.m_blowOffThresholds[k + 1] - step;
            t.m_blowOffThresholds[0] = 0;
        }
    }
    m_nTurboRpm = t.m_nTurboRpm;
    m_turbo = {t.m_nTurboSound, -1};
    m_secondTurbo = {t.m_nSecondSound, -1};
    m_blowOffSlots.assign(t.m_blowOffSounds.size(), -1);
}

void CarSounds::AddTurboSounds(const TurboSoundSettings* settings)
{
    if (!m_bInitialised || !settings)
        return;
    // Silences the old voices while their ids are still in m_settings; after the replacement the
    // slots would be paired with the wrong sounds.
    RemoveTurboSounds();
    TurboSoundSettings t = *settings;
    if (t.m_bCustomBlowOff && t.m_blowOffThresholds.size() != t.m_blowOffSounds.size() + 1)
    {
        LogFailedCheck();
        t.m_blowOffSounds.clear();
        t.m_blowOffThresholds.clear();
    }
    m_settings.m_turbo = std::move(t);
    m_settings.m_bTurbo = 1;
    ApplyTurboDefaults();
}

void CarSounds::RemoveTurboSounds()
{
    if (s_pSoundCallbacks)
    {
        Silence(m_turbo.id, m_turbo.slot);
        Silence(m_secondTurbo.id, m_secondTurbo.slot);
        for (size_t i = 0; i < m_blowOffSlots.size(); ++i)
            Silence(m_settings.m_turbo.m_blowOffSounds[i], m_blowOffSlots[i]);
    }
    m_settings.m_bTurbo = 0;
}

// True only with callbacks present, which lets Silence and StopVoice use them without another null
// check.
bool CarSounds::Playing(int id, int slot) const
{
    const CarSoundCallbacks* cb = s_pSoundCallbacks;
    return slot >= 0 && cb && cb->isPlaying && cb->isPlaying(id, slot);
}

// Sets the volume to 0 before stopping, which StopVoice does not do. The slot is cleared even when
// the voice had already ended.
void CarSounds::Silence(int id, int& slot)
{
    const CarSoundCallbacks* cb = s_pSoundCallbacks;
    if (Playing(id, slot))
    {
        if (cb->setVolume)
            cb->setVolume(id, slot, 0.f);
        if (cb->stop)
            cb->stop(id, slot);
    }
    slot = -1;
}

void CarSounds::StopVoice(int id, int& slot)
{
    const CarSoundCallbacks* cb = s_pSoundCallbacks;
    if (Playing(id, slot) && cb->stop)
        cb->stop(id, slot);
    slot = -1;
}

// Needs registered callbacks, which Update checks before any call. A negative pitch leaves a
// playing voice's pitch alone and starts a new voice at 1.0. If play returns -1, the next call
// tries again.
void CarSounds::PlayOrAdjust(int id, int& slot, bool loop, float volume, float pitch)
{
    const CarSoundCallbacks* cb = s_pSoundCallbacks;
    if (Playing(id, slot))
    {
        if (cb->setVolume)
            cb->setVolume(id, slot, volume);
        if (pitch >= 0.f && cb->setPitch)
            cb->setPitch(id, slot, pitch);
        return;
    }
    slot = cb->play ? cb->play(id, loop, volume, pitch >= 0.f ? pitch : 1.0f, true) : -1;
}

void CarSounds::StopAllSounds()
{
    m_nCommand = 0;
    m_on.fade.ResetSoundFade();
    m_off.fade.ResetSoundFade();
    // The fades are reset in any case, but the voices can be reached only after Init has set the
    // sample pointers. The active flags stay, so a later update can start voices again.
    if (!m_bInitialised || !s_pSoundCallbacks)
        return;
    for (SampleSet* set : {&m_on, &m_off})
        for (size_t i = 0; i < set->slots.size(); ++i)
            Silence(set->samples->m_soundIds[i], set->slots[i]);
    Silence(m_rumble.id, m_rumble.slot);
    Silence(m_startup.id, m_startup.slot);
    Silence(m_clutch.id, m_clutch.slot);
    Silence(m_turbo.id, m_turbo.slot);
    Silence(m_secondTurbo.id, m_secondTurbo.slot);
    for (size_t i = 0; i < m_blowOffSlots.size(); ++i)
        Silence(m_settings.m_turbo.m_blowOffSounds[i], m_blowOffSlots[i]);
}

// Two configured gears do not count as clutch changes; Update wants both the old and the new gear
// to pass.
bool CarSounds::IsClutchGear(int gear) const
{
    return gear != m_settings.m_noClutchGears[0] && gear != m_settings.m_noClutchGears[1];
}

// Returns -1 when there is no player car or the gearbox is automatic, which turns off the rpm
// limit in UpdateSet.
int CarSounds::ManualTopGear()
{
    const Game* game = g_pMainGameClass;
    const Scene* scene = game ? game->m_pScene : nullptr;
    if (!scene || scene->m_nPlayerCar < 0 || scene->m_nPlayerCar >= Scene::kMaxCars)
        return -1;
    const CCar* car = scene->m_cars[scene->m_nPlayerCar];
    if (!car || CSingleton<CGameSettings>::GetInstance()->m_nGearMode == GEARS_AUTOMATIC)
        return -1;
    return car->m_attribInt[CCarBase::kAttrGearCount];
}

void CarSounds::Update(const CarSoundParameters* parameters)
{
    if (!parameters)
        return;
    m_nCommand = parameters->m_nCommand;
    if (m_nCommand == COMMAND_STOP_ALL)
    {
        StopAllSounds();
        return;
    }
    if (m_nCommand != COMMAND_UPDATE || !m_bInitialised || !s_pSoundCallbacks)
        return;

    m_fVolume = parameters->m_fVolume;
    m_nGear = parameters->m_nGear;
    // Compares with the gear of the last update, so the flag is true for the single update in
    // which the gear changes.
    m_bClutchActive = m_nGear != m_nPrevGear && IsClutchGear(m_nGear) && IsClutchGear(m_nPrevGear);

    int rpm = parameters->m_nRpm;
    if (m_settings.m_bRpmFilter)
        rpm = FilterRPMValues(rpm);
    m_nRpm = std::clamp(rpm, 0, std::max(m_settings.m_nMaxRpm, 0));

    // A decaying sum of the rpm changes. With a factor of 0.5 and 100 rpm gained per update it
    // goes 50, 75, 87.5 and nears 100; at steady rpm it fades to 0.
    m_fRpmChangeAccumulator =
        (static_cast<float>(m_nRpm) + m_fRpmChangeAccumulator - static_cast<float>(m_nPrevRpm)) *
        m_settings.m_fRpmChangeFactor;
    m_fRpmChange = std::fabs(m_fRpmChangeAccumulator);
    m_nBlowOffRpm = m_settings.m_turbo.m_bCustomBlowOff ? parameters->m_nBlowOffRpm : m_nRpm;

    // Comes before both sets, which read the fade state to start, scale or stop their voices.
    UpdateCrossFade(parameters->m_nOnLoad);
    UpdateSet(m_off, false);
    UpdateSet(m_on, true);
    if (m_settings.m_bRumble)
        UpdateRumble();
    if (m_settings.m_bStartup && parameters->m_bStartup)
        UpdateStartup();
    if (m_settings.m_bClutch)
        UpdateClutch();
    m_nTurboRpm = parameters->m_nTurboRpm;
    if (m_settings.m_bTurbo)
        UpdateTurbo();

    // Saved last, because the steps above compare the current values with those of the previous
    // update.
    m_nPrevOnLoad = m_nOnLoad;
    m_nPrevGear = m_nGear;
    m_nPrevRpm = m_nRpm;
}

void CarSounds::UpdateCrossFade(int onLoad)
{
    // A throttle change during a running cross-fade waits for its end.
    if (m_off.fade.GetState() != SoundFade::FADE_NONE)
    {
        // Both fades are started together and advanced together, so testing the off-load one is
        // enough.
        m_off.fade.Update();
        m_on.fade.Update();
        // Holding the old value makes the change show up again as a difference once the fade is
        // over, if the throttle still differs then.
        m_nOnLoad = m_nPrevOnLoad;
        return;
    }
    m_nOnLoad = onLoad;
    if (m_nOnLoad == m_nPrevOnLoad)
        return;
    if (m_nOnLoad == 0)
    {
        m_off.fade.StartFade(SoundFade::FADE_IN);
        m_on.fade.StartFade(SoundFade::FADE_OUT);
    }
    else if (m_nPrevOnLoad == 0)
    {
        m_off.fade.StartFade(SoundFade::FADE_OUT);
        m_on.fade.StartFade(SoundFade::FADE_IN);
    }
}

void CarSounds::UpdateSet(SampleSet& set, bool onLoad)
{
    const CarSoundSampleSet& samples = *set.samples;
    const int count = samples.Count();
    // The voices stop only when the fade-out has run to its end; until then the set stays active
    // and gets quieter.
    if (set.fade.GetState() == SoundFade::FADE_OUT && set.fade.GetNbRemainingFades() == 0)
    {
        for (int i = 0; i < count; ++i)
            StopVoice(samples.m_soundIds[i], set.slots[i]);
        set.active = false;
    }
    else if (set.fade.GetState() == SoundFade::FADE_IN &&
             set.fade.GetNbRemainingFades() == SoundFade::s_nbFadeFrames)
    {
        set.active = true;
    }
    if (!set.active || count == 0)
        return;

    float volume = samples.m_fVolume * m_fVolume;
    if (set.fade.GetState() != SoundFade::FADE_NONE)
        volume *= set.fade.GetVolume();

    int rpm = m_nRpm;
    const int topGear = ManualTopGear();
    // In manual top gear the rpm is held just below the last on-load window: if that starts at
    // 6000, 6500 becomes 5999. Taking back() is valid because Init demands an on-load sample and
    // an empty set has returned above.
    if (topGear >= 0 && m_nGear == topGear)
    {
        const int lastOnStart = m_settings.m_onLoad.m_windowStart.back();
        if (onLoad && rpm >= lastOnStart)
            rpm = lastOnStart - 1;
        else if (!onLoad && rpm >= samples.m_windowStart.back())
            rpm = lastOnStart - 1;
    }

    const int h = m_settings.m_nHysteresis;
    for (int i = 0; i < count; ++i)
    {
        const int id = samples.m_soundIds[i];
        int& slot = set.slots[i];
        const int s = samples.m_windowStart[i];
        const int e = samples.m_windowEnd[i];
        // Neighbouring windows overlap to blend. With windows 1000 to 3000 and 2500 to 5000, the
        // first sample falls and the second rises between 2500 and 3000, and at 2750 each has half
        // the volume. The first sample has no lower neighbour and is at full volume just above its
        // start.
        const int prevEnd = i > 0 ? samples.m_windowEnd[i - 1] : 0;
        const int nextStart = i + 1 < count ? samples.m_windowStart[i + 1] : m_settings.m_nMaxRpm;
        const bool playing = Playing(id, slot);
        // A playing voice gets a margin on both sides, so rpm hovering at an edge does not start
        // and stop it repeatedly. With a start of 2500 and a hysteresis of 100 it lives on down to
        // 2400, at gain 0.
        const int lo = playing ? s - h : s;
        const int hi = playing ? e + h : e;
        if (rpm < lo || rpm > hi)
        {
            if (playing && !onLoad)
                StopVoice(id, slot); // an on-load sample keeps its last volume and pitch
            continue;
        }
        float gain;
        if (rpm <= s)
            gain = 0.f;
        else if (rpm < prevEnd)
            gain = InterpolateLinear(s, prevEnd, rpm, 0.f, volume);
        else if (rpm <= nextStart)
            gain = volume;
        else if (rpm < e)
            gain = InterpolateLinear(nextStart, e, rpm, volume, 0.f);
        else
            gain = 0.f;
        // The sample plays at its recorded pitch at the reference rpm; 3000 over a reference of
        // 2500 gives 1.2. Init has ruled out a reference of 0.
        const float pitch = static_cast<float>(rpm) / static_cast<float>(samples.m_referenceRpm[i]);
        // Only the start of this off-load sample can renew the pool, and the elapsed time set to 0
        // keeps renewals an interval apart. PlayOrAdjust then starts the voice.
        if (!playing && !onLoad && id == kReinitSoundId && g_time_elapseFromLastReinit > kReinitIntervalMs)
        {
            nativeReinitSoundPool();
            g_time_elapseFromLastReinit = 0;
        }
        // One on-load sample is started as a loop. The others end by themselves and are started
        // again by the next update while the rpm is in their window.
        PlayOrAdjust(id, slot, onLoad && i == kLoopedOnLoadSample, gain, pitch);
    }
}

void CarSounds::UpdateRumble()
{
    const CarSoundSettings& st = m_settings;
    const int h = st.m_nHysteresis;
    const bool muted = st.m_bRumbleMutedOnLoad && m_nOnLoad != 0;
    const bool playing = Playing(m_rumble.id, m_rumble.slot);
    // Stopping uses the hysteresis margin and starting the bare window, as for the engine samples.
    if (playing && (muted || m_nRpm < st.m_nRumbleWindowStart - h || m_nRpm > st.m_nRumbleWindowEnd + h))
    {
        Silence(m_rumble.id, m_rumble.slot);
        return;
    }
    if (!playing && (muted || m_nRpm < st.m_nRumbleWindowStart || m_nRpm > st.m_nRumbleWindowEnd))
        return;
    float volume = m_fVolume * st.m_fRumbleVolume *
                   Ramp(st.m_nRumbleWindowStart, st.m_nRumbleFullVolumeRpm, m_nRpm, false);
    // Rumble follows how fast the rpm changes: with thresholds 50 and 150 a change of 100 gives
    // half volume. Below the low one the voice goes on at volume 0 instead of stopping.
    if (m_fRpmChange <= st.m_fRumbleLowThreshold)
        volume = 0.f;
    else if (m_fRpmChange < st.m_fRumbleHighThreshold)
        volume *=
            InterpolateLinearf(st.m_fRumbleLowThreshold, st.m_fRumbleHighThreshold, m_fRpmChange, 0.f, 1.f);
    const float pitch = st.m_bRumblePitchFollowsRpm && st.m_nRumbleReferenceRpm != 0
                            ? static_cast<float>(m_nRpm) / static_cast<float>(st.m_nRumbleReferenceRpm)
                            : 1.0f;
    PlayOrAdjust(m_rumble.id, m_rumble.slot, false, volume, pitch);
}

void CarSounds::UpdateStartup()
{
    // A voice still playing is not restarted, but one that has ended starts again as long as the
    // startup flag stays set.
    if (!Playing(m_startup.id, m_startup.slot))
        PlayOrAdjust(m_startup.id, m_startup.slot, false, m_fVolume * m_settings.m_fStartupVolume, 1.0f);
}

void CarSounds::UpdateClutch()
{
    if (m_bClutchActive && !Playing(m_clutch.id, m_clutch.slot))
        PlayOrAdjust(m_clutch.id, m_clutch.slot, false, m_fVolume * m_settings.m_fClutchVolume, 1.0f);
}

void CarSounds::UpdateTurbo()
{
    const TurboSoundSettings& t = m_settings.m_turbo;
    const float whine = m_fVolume * t.m_fVolume * Ramp(t.m_nStartRpm, t.m_nFullVolumeRpm, m_nTurboRpm, true);
    // Only the factor's share of the pitch follows the turbo rpm. With factor 0.4 and reference
    // 2400, 3600 rpm gives 0.6 + 0.4 x 1.5 = 1.2, and the reference itself gives 1.0.
    const float fixedPitch = 1.0f - t.m_fPitchFactor;
    const float pitch = t.m_nReferenceRpm != 0
                            ? fixedPitch + (1.0f - fixedPitch) * static_cast<float>(m_nTurboRpm) /
                                               static_cast<float>(t.m_nReferenceRpm)
                            : 1.0f;
    PlayOrAdjust(m_turbo.id, m_turbo.slot, false, whine, pitch);

    if (t.m_bSecondSound)
    {
        const float second = m_fVolume * t.m_fSecondVolume *
                             Ramp(t.m_nSecondStartRpm, t.m_nSecondFullVolumeRpm, m_nTurboRpm, true);
        if (Playing(m_secondTurbo.id, m_secondTurbo.slot))
            PlayOrAdjust(m_secondTurbo.id, m_secondTurbo.slot, false, second, -1.f);
        else
            PlayOrAdjust(m_secondTurbo.id, m_secondTurbo.slot, false, second, 1.0f);
    }

    const int n = static_cast<int>(t.m_blowOffSounds.size());
    // True in the one update where the throttle goes to 0. Blow-off needs this or a clutch change.
    const bool released = m_nOnLoad == 0 && m_nPrevOnLoad != 0;
    if (n == 0 || static_cast<int>(t.m_blowOffThresholds.size()) != n + 1 || !(m_bClutchActive || released))
        return;
    const std::vector<int>& thresholds = t.m_blowOffThresholds;
    if (m_nBlowOffRpm <= thresholds[0] || m_nBlowOffRpm >= thresholds[n])
        return;
    for (int k = 1; k <= n; ++k)
    {
        // The first threshold at or above the rpm closes its band, so thresholds must ascend. With
        // 0, 2668, 5334, 8000, an rpm of 3000 stops at k = 2 and plays sound 1. The two outer
        // limits themselves play nothing.
        if (thresholds[k] >= m_nBlowOffRpm)
        {
            const int i = k - 1;
            if (!Playing(t.m_blowOffSounds[i], m_blowOffSlots[i]))
                PlayOrAdjust(t.m_blowOffSounds[i], m_blowOffSlots[i], false, m_fVolume * t.m_fBlowOffVolume,
                             1.0f);
            return;
        }
    }
}

int CarSounds::GetSampleSlot(bool onLoad, int i) const
{
    const std::vector<int>& slots = (onLoad ? m_on : m_off).slots;
    return (i >= 0 && static_cast<size_t>(i) < slots.size()) ? slots[i] : -1;
}

void CarSounds::RegisterCallbacks(CarSoundCallbacks* callbacks)
{
    // Takes ownership, so the object must come from new. Registering the same pointer again must
    // not delete it.
    if (s_pSoundCallbacks != callbacks)
        delete s_pSoundCallbacks;
    s_pSoundCallbacks = callbacks;
}

void CarSounds::UnRegisterCallbacks()
{
    delete s_pSoundCallbacks;
    s_pSoundCallbacks = nullptr;
}

void CarSounds::Clean()
{
    SoundFade::Clean();
    // Makes the next Init build the fade gains again after SoundFade::Clean.
    s_onOffFadingInitialized = false;
    UnRegisterCallbacks();
}
