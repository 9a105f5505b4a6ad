#include "sound/SoundManager.h"

#include "app/AppLog.h"
#include "game/Game.h"
#include "sound/Audio.h"
#include "sound/CSound.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundManager::SetMusicTrackSource(&musicTrack);
        g_time_elapseFromLastReinit = 0;
        sm = std::make_unique<SoundManager>();
        sm->init();
    }
    void TearDown() override
    {
        sm.reset();
        SoundManager::clear();
        SoundManager::SetMusicTrackSource(nullptr);
    }

    bool FailedCheckLogged() const { return log.Contains(kLogTag, kFailedCheckText); }

    testsupport::LogCapture log;
    testsupport::RecordingHostBridge host;
    int musicTrack = -1;
    std::unique_ptr<SoundManager> sm;
};

TEST(SoundTable, KindsFollowTheFileNames)
{
    testsupport::LogCapture log;
    SoundManager sm;
    EXPECT_FALSE(log.Contains(kLogTag, kFailedCheckText)); // every name has a known extension

    struct Case
    {
        int id;
        uint32_t kind;
    };
    const Case cases[] = {
        {0, SoundManager::KIND_GAMEPLAY | SoundManager::KIND_IN_MEMORY | SoundManager::KIND_WAV},
        {14, SoundManager::KIND_GAMEPLAY | SoundManager::KIND_IN_MEMORY | SoundManager::KIND_WAV},
        {22, SoundManager::KIND_STREAMED | SoundManager::KIND_WAV},
        {34, SoundManager::KIND_ON_DEMAND | SoundManager::KIND_IN_MEMORY | SoundManager::KIND_WAV},
        {137, SoundManager::KIND_ON_DEMAND | SoundManager::KIND_IN_MEMORY | SoundManager::KIND_WAV},
        {138, SoundManager::KIND_GAMEPLAY | SoundManager::KIND_IN_MEMORY | SoundManager::KIND_WAV},
        {143, SoundManager::KIND_STREAMED | SoundManager::KIND_MUSIC | SoundManager::KIND_WAV},
        {161, SoundManager::KIND_STREAMED | SoundManager::KIND_MUSIC | SoundManager::KIND_WAV},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sm.GetSoundKind(c.id), c.kind) << "sound " << c.id;
    EXPECT_EQ(sm.GetSoundKind(-1), 0u);
    EXPECT_EQ(sm.GetSoundKind(Audio::kSoundCount), 0u);

    // The music tracks, and only they, have no length; every other sound has one.
    for (int id = 0; id < Audio::kSoundCount; ++id)
    {
        const bool music = (sm.GetSoundKind(id) & SoundManager::KIND_MUSIC) != 0;
        EXPECT_EQ(music, id >= 143) << "sound " << id;
        EXPECT_EQ(Audio::SOUND_LENGTH[id] == -1, music) << "sound " << id;
    }
    EXPECT_STREQ(Audio::AUDIO_FILENAME[22], "sfx_menu_confirm.wav");
    EXPECT_STREQ(Audio::AUDIO_FILENAME[150], "m_electro_01.wav");
}

TEST(SoundTable, AudioFilenameIsBuiltInTheAssetFolder)
{
    SoundManager sm;
    char path[1024];
    ASSERT_TRUE(sm.GetAudioFilename(1, path, sizeof(path)));
    const std::string p(path);
    EXPECT_EQ(p.substr(p.size() - std::strlen("sfx_car_jump.wav")), "sfx_car_jump.wav");
    EXPECT_FALSE(sm.GetAudioFilename(162, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    char tiny[4];
    EXPECT_FALSE(sm.GetAudioFilename(1, tiny, sizeof(tiny)));
}

TEST_F(SoundManagerTest, NothingReachesTheHostBeforeInit)
{
    SoundManager fresh;
    EXPECT_EQ(fresh.playEx(22, nullptr, false, 1.f, 0, false, 1.f, nullptr), -1);
    EXPECT_EQ(fresh.play(22, false), -1);
    fresh.stop(22, -1, 0);
    fresh.pauseAllSounds();
    fresh.stopAllSounds(false);
    host.SetAnswer("IsMediaPlaying", 1);
    EXPECT_FALSE(fresh.isSoundPlaying(22));
    fresh.update(16);
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(g_time_elapseFromLastReinit, 0);

    // The start volumes are set before init and must hold.
    fresh.setMusicVolume(0.25f, true);
    fresh.setSfxVolume(0.5f, true);
    EXPECT_FLOAT_EQ(fresh.m_fMusicVolume, 0.25f);
    EXPECT_FLOAT_EQ(fresh.m_fSfxVolume, 0.5f);
}

TEST_F(SoundManagerTest, PlaySendsPitchThenPlayWithTheEffectsVolume)
{
    sm->setSfxVolume(0.5f, false);
    EXPECT_EQ(sm->playEx(22, nullptr, false, 0.8f, 0, false, 1.5f, nullptr), 0);
    EXPECT_EQ(host.Calls(), (Calls{"SetPitch(22,0,1.5)", "PlaySound(22,0,0.4,0)"}));

    host.Clear();
    sm->setMusicVolume(0.25f, false);
    EXPECT_EQ(sm->playEx(143, nullptr, true, 1.f, 0, false, 1.f, nullptr), 0);
    EXPECT_EQ(host.Calls(), (Calls{"SetPitch(143,0,1)", "PlaySound(143,0,0.25,1)"}));

    // play() marks the call as a menu sound or music start, and only during it.
    EXPECT_EQ(sm->m_bMusicMarker, 0);
}

TEST_F(SoundManagerTest, StartingASoundAgainEndsThePreviousInstance)
{
    sm->play(22, false);
    host.Clear();
    sm->play(22, false);
    const Calls calls = host.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "StopSound(22,0)");
    EXPECT_EQ(calls[2].rfind("PlaySound(22,0,", 0), 0u);
    EXPECT_EQ(sm->getNumberOfAllocatedSounds(), 1);
}

// The replacing instance starts as new: nothing of the first play's position,
// fade, flag, callback or play time is left in it.
TEST_F(SoundManagerTest, AReplacingInstanceKeepsNothingOfThePreviousPlay)
{
    const Vector3d at(100.f, 200.f, 300.f);
    ASSERT_EQ(sm->playEx(8, &at, true, 1.f, 500, true, 1.5f, SoundManager::soundEndCallback), 0);
    sm->update(40);
    sm->pause(8);
    const CSound* first = sm->GetSoundInstance(8, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_bSourceRelative, 0);
    ASSERT_EQ(first->m_nFadeDirection, 1);

    ASSERT_EQ(sm->playEx(8, nullptr, false, 1.f, 0, false, 1.f, nullptr), 0);
    const CSound* s = sm->GetSoundInstance(8, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nStatus, CSound::STATUS_PLAYING);
    EXPECT_EQ(s->m_bSourceRelative, 1);
    EXPECT_EQ(s->m_position[0], 0.f);
    EXPECT_EQ(s->m_nFadeDirection, 0);
    EXPECT_EQ(s->m_nFadeLength, 0);
    EXPECT_EQ(s->m_bFlag, 0);
    EXPECT_EQ(s->m_bLoop, 0);
    EXPECT_EQ(s->m_pEndCallback, nullptr);
    EXPECT_EQ(s->m_fPlayTime, 0.f);
    EXPECT_EQ(s->m_nSoundId, 8);
    EXPECT_EQ(sm->getNumberOfAllocatedSounds(), 1);
}

TEST_F(SoundManagerTest, StopRules)
{
    sm->play(22, false);
    host.Clear();

    sm->stop(-1, -1, 0); // ignored
    sm->stop(22, 1, 0);  // slot 1 never holds an instance
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_FALSE(FailedCheckLogged());

    sm->stop(22, -1, 0);
    EXPECT_EQ(host.Calls(), (Calls{"StopSound(22,0)"}));
    EXPECT_EQ(sm->GetSoundInstance(22, 0)->m_nStatus, CSound::STATUS_STOPPED);

    sm->stop(22, 0, 0); // already stopped: the host hears nothing more
    sm->SetSoundStatusAsStopped(22, 0);
    EXPECT_EQ(host.Calls().size(), 1u);

    // A fade-out only starts the fade (no source reports progress in this build).
    sm->play(23, false);
    host.Clear();
    sm->stop(23, 0, 500);
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(sm->GetSoundInstance(23, 0)->m_nStatus, CSound::STATUS_PLAYING);

    // Ids outside the table are refused with a failed check; bad slots too.
    for (int id : {162, 1000, -2})
        sm->stop(id, 0, 0);
    sm->stop(22, 2, 0);
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_TRUE(FailedCheckLogged());
}

TEST_F(SoundManagerTest, HostReportedEndStopsTheInstance)
{
    sm->play(14, true);
    host.Clear();
    sm->SetSoundStatusAsStopped(14, 0);
    EXPECT_EQ(host.Calls(), (Calls{"StopSound(14,0)"}));
    sm->SetSoundStatusAsStopped(15, 0); // no instance: nothing
    EXPECT_EQ(host.Calls().size(), 1u);
}

TEST_F(SoundManagerTest, DisabledMusicRefusesOnlyMusic)
{
    sm->disableMusic();
    EXPECT_TRUE(sm->isMusicDisabled());
    EXPECT_EQ(sm->play(143, true), -1);
    EXPECT_EQ(sm->play(22, false), 0);
    EXPECT_EQ(host.Count("PlaySound(143"), 0);
    EXPECT_EQ(host.Count("PlaySound(22"), 1);
    sm->enableMusic();
    EXPECT_EQ(sm->play(143, true), 0);
}

TEST_F(SoundManagerTest, VolumesAreClampedAndApplied)
{
    sm->play(22, false); // effect
    sm->play(150, true); // music
    host.Clear();

    sm->setMusicVolume(1.5f, true); // the music volume applies whatever the flag
    EXPECT_FLOAT_EQ(sm->m_fMusicVolume, 1.0f);
    EXPECT_EQ(host.Calls(), (Calls{"SetVolume(150,0,1)"}));

    host.Clear();
    sm->setSfxVolume(-0.2f, false);
    EXPECT_FLOAT_EQ(sm->m_fSfxVolume, 0.f);
    EXPECT_EQ(host.Calls(), (Calls{"SetVolume(22,0,0)"}));

    host.Clear();
    sm->setSfxVolume(0.6f, true); // stored, not applied
    EXPECT_FLOAT_EQ(sm->m_fSfxVolume, 0.6f);
    EXPECT_TRUE(host.Calls().empty());

    sm->setVolume(22, -1, 0.3f); // negative slot ignored
    EXPECT_TRUE(host.Calls().empty());
    sm->setVolume(22, 0, 0.3f);
    EXPECT_EQ(host.Calls(), (Calls{"SetVolume(22,0,0.3)"}));
}

TEST_F(SoundManagerTest, LengthTimerStopsNonLoopingEffects)
{
    struct Case
    {
        const char* what;
        int id;
        bool loop;
        float pitch; // set after the start
        int firstDt;
        bool stoppedAfterFirst;
        int secondDt;
        bool stoppedAfterSecond;
    };
    const Case cases[] = {
        {"650 ms effect", 1, false, 1.f, 600, false, 100, true},
        {"exactly its length is not past it", 1, false, 1.f, 650, false, 1, true},
        {"looping effect", 1, true, 1.f, 600, false, 5000, false},
        {"double pitch runs twice as fast", 1, false, 2.f, 300, false, 30, true},
        {"music has no timer", 150, false, 1.f, 600000, false, 600000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host.Clear();
        ASSERT_EQ(sm->play(c.id, c.loop), 0);
        if (c.pitch != 1.f)
            sm->setPitch(c.id, 0, c.pitch);
        const std::string stop = "StopSound(" + std::to_string(c.id) + ",0)";
        sm->update(c.firstDt);
        EXPECT_EQ(host.Count(stop), c.stoppedAfterFirst ? 1 : 0);
        sm->update(c.secondDt);
        EXPECT_EQ(host.Count(stop), c.stoppedAfterSecond ? 1 : 0);
        // A stopped instance stays in its slot until replaced (no source ever
        // reports it finished here).
        ASSERT_NE(sm->GetSoundInstance(c.id, 0), nullptr);
        EXPECT_EQ(sm->GetSoundInstance(c.id, 0)->m_nStatus,
                  c.stoppedAfterSecond ? CSound::STATUS_STOPPED : CSound::STATUS_PLAYING);
        sm->stop(c.id, -1, 0);
    }
}

TEST_F(SoundManagerTest, UpdateAdvancesTheReinitClockButNotWhileSuspended)
{
    sm->play(1, false); // 650 ms
    sm->update(600);
    EXPECT_EQ(g_time_elapseFromLastReinit, 600);

    sm->m_nPauseCounter = 1; // suspended: plays refused, instances frozen
    EXPECT_EQ(sm->play(22, false), -1);
    host.Clear();
    sm->update(1000);
    EXPECT_EQ(g_time_elapseFromLastReinit, 1600);
    EXPECT_EQ(host.Count("StopSound(1,0)"), 0);

    sm->m_nPauseCounter = 0;
    sm->update(100);
    EXPECT_EQ(host.Count("StopSound(1,0)"), 1);
}

TEST_F(SoundManagerTest, BackgroundMusicFollowsTheGamesTrack)
{
    struct Case
    {
        int track;
        const char* play; // expected host play, null for none
    };
    const Case cases[] = {
        {150, "PlaySound(150,0,0.8,0)"}, // in-race tracks are not looped here
        {143, "PlaySound(143,0,0.8,1)"}, // menu music loops
        {149, "PlaySound(149,0,0.8,1)"},
        {-1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.track);
        musicTrack = c.track;
        host.Clear();
        sm->resumeBackgroundMusic(false);
        const Calls calls = host.Calls();
        if (c.play)
        {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), c.play);
        }
        else
        {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(sm->m_bMusicMarker, 0);
    }

    musicTrack = 143;
    host.Clear();
    sm->pauseBackgroundMusic();
    EXPECT_EQ(host.Calls(), (Calls{"PauseSound(143,0)"}));

    host.Clear();
    sm->disableMusic();
    sm->pauseBackgroundMusic();
    sm->resumeBackgroundMusic(false);
    sm->stopBackgroundMusic(false);
    EXPECT_TRUE(host.Calls().empty());
    sm->stopBackgroundMusic(true);
    EXPECT_EQ(host.Calls(), (Calls{"StopSound(143,0)"}));

    // Without a bound track there is no background music.
    SoundManager::SetMusicTrackSource(nullptr);
    EXPECT_EQ(SoundManager::GetMusicTrack(), -1);
}

TEST_F(SoundManagerTest, PauseAndResume)
{
    sm->play(22, false);
    sm->play(150, true);
    host.Clear();
    sm->pauseAllSounds();
    EXPECT_EQ(host.Calls(), (Calls{"PauseSound(22,0)", "PauseSound(150,0)"}));
    EXPECT_TRUE(sm->isSoundPause(22));
    EXPECT_FALSE(sm->isSoundPause(23));

    host.Clear();
    sm->resume(22);
    sm->resume(22); // no longer paused
    EXPECT_EQ(host.Calls(), (Calls{"ResumeSound(22,0,0.8)"}));

    host.Clear();
    sm->disableMusic();
    sm->resumeAllSounds(); // music is stopped instead of resumed while disabled
    EXPECT_EQ(host.Calls(), (Calls{"StopSound(150,0)"}));
}

TEST_F(SoundManagerTest, PlayingStateComesFromTheHost)
{
    host.SetAnswer("IsMediaPlaying", 1);
    EXPECT_TRUE(sm->isSoundPlaying(31));
    EXPECT_TRUE(sm->isSoundPlaying(31, 0));
    host.Clear();
    EXPECT_FALSE(sm->isSoundPlaying(31, -1));
    EXPECT_TRUE(host.Calls().empty());
    host.SetAnswer("IsMediaPlaying", 0);
    EXPECT_FALSE(sm->isSoundPlaying(31));
}

TEST_F(SoundManagerTest, RaceSoundMarksAndRelease)
{
    sm->MarkSoundToLoad(34); // on-demand engine sample
    sm->MarkSoundToLoad(22); // not on-demand: unchanged
    EXPECT_TRUE(sm->GetSoundKind(34) & SoundManager::KIND_MARKED_FOR_RACE);
    EXPECT_FALSE(sm->GetSoundKind(22) & SoundManager::KIND_MARKED_FOR_RACE);

    sm->LoadStaticGameplaySounds();
    EXPECT_EQ(host.Count("LoadSound(34,0)"), 1);
    EXPECT_EQ(host.Count("LoadSound(0,0)"), 1); // gameplay sounds
    EXPECT_EQ(host.Count("LoadSound(138,0)"), 1);
    EXPECT_EQ(host.Count("LoadSound(35,0)"), 0); // on-demand, not marked
    EXPECT_EQ(host.Count("LoadSound(22,0)"), 0);

    sm->stopAllSounds(false);
    EXPECT_EQ(host.Count("StopSound"), 0); // loaded, never played

    sm->MarkSoundToLoad(35);
    sm->FreeStaticSound(35); // the mark goes even without an instance
    EXPECT_FALSE(sm->GetSoundKind(35) & SoundManager::KIND_MARKED_FOR_RACE);

    host.Clear();
    sm->FreeStaticGameplaySounds();
    EXPECT_EQ(host.Count("UnloadSound(34,0)"), 1);
    EXPECT_EQ(host.Count("UnloadSound(0,0)"), 1);
    EXPECT_EQ(host.Count("UnloadSound(22,0)"), 0);
    EXPECT_FALSE(sm->GetSoundKind(34) & SoundManager::KIND_MARKED_FOR_RACE);
    EXPECT_EQ(sm->GetSoundInstance(0, 0), nullptr);
    EXPECT_EQ(sm->getNumberOfAllocatedSounds(), 0);
}

TEST_F(SoundManagerTest, UnInitStopsAndDeletesEveryInstance)
{
    sm->play(22, false);
    sm->play(150, true);
    host.Clear();
    sm->toggleSound();
    EXPECT_FALSE(sm->IsInitialised());
    EXPECT_EQ(host.Count("StopSound"), 2);
    EXPECT_EQ(sm->getNumberOfAllocatedSounds(), 0);
    sm->toggleSound();
    EXPECT_TRUE(sm->IsInitialised());
}

TEST_F(SoundManagerTest, SuspendLevelNeverDropsBelowZero)
{
    sm->m_nSuspendLevel = 1;
    sm->decreaseNonInterruptSuspendLevel();
    sm->decreaseNonInterruptSuspendLevel();
    EXPECT_EQ(sm->m_nSuspendLevel, 0);

    sm->m_resumeFields[0] = 5;
    sm->m_resumeFields[1] = 6;
    sm->ClearResumeFields();
    EXPECT_EQ(sm->m_resumeFields[0], 0);
    EXPECT_EQ(sm->m_resumeFields[1], 0);

    // The level lock is released again; the pause lock is free for a try-lock.
    EXPECT_TRUE(sm->m_levelLock.TryLock());
    sm->m_levelLock.Unlock();
    EXPECT_TRUE(sm->m_pauseLevelLock.TryLock());
    sm->m_pauseLevelLock.Unlock();
}

TEST_F(SoundManagerTest, ListenerAndSourcePositionsAreInMetres)
{
    SoundManager fresh; // no initialised test for the listener
    fresh.setListenerPos(Vector3d(100.f, -200.f, 50.f), Vector3d(0.f, 1.f, 0.f), Vector3d(0.f, 0.f, 1.f));
    const float* p = fresh.GetListenerPosition();
    EXPECT_FLOAT_EQ(p[0], 1.f);
    EXPECT_FLOAT_EQ(p[1], -2.f);
    EXPECT_FLOAT_EQ(p[2], 0.5f);
    const float* o = fresh.GetListenerOrientation();
    const float expected[6] = {0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(o[i], expected[i]);

    const Vector3d at(300.f, 0.f, -100.f);
    sm->playEx(8, &at, false, 1.f, 0, false, 1.f, nullptr);
    const CSound* s = sm->GetSoundInstance(8, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_bSourceRelative, 0);
    EXPECT_FLOAT_EQ(s->m_position[0], 3.f);
    EXPECT_FLOAT_EQ(s->m_position[2], -1.f);
    sm->setSourcePos(8, 0, Vector3d(0.f, 1000.f, 0.f));
    EXPECT_FLOAT_EQ(s->m_position[1], 10.f);
}

TEST_F(SoundManagerTest, EngineModelCallbacksScaleThePercentages)
{
    SoundManager* shared = SoundManager::getInstance();
    ASSERT_NE(shared, nullptr);
    shared->init();
    shared->setSfxVolume(0.8f, true);

    // 50 % x 0.8 = 0.4 goes to playEx, which applies the effects volume once
    // more: the first frame of an engine sample is at 0.32.
    EXPECT_EQ(SoundManager::playSoundCallback(40, true, 50.f, 1.25f, true), 0);
    EXPECT_EQ(host.Calls(), (Calls{"SetPitch(40,0,1.25)", "PlaySound(40,0,0.32,1)"}));
    EXPECT_EQ(shared->GetSoundInstance(40, 0)->m_bFlag, 1);

    host.Clear();
    SoundManager::setVolumeCallback(40, 0, 50.f);
    SoundManager::setPitchCallback(40, 0, 0.75f);
    EXPECT_EQ(host.Calls(), (Calls{"SetVolume(40,0,0.4)", "SetPitch(40,0,0.75)"}));

    host.Clear();
    SoundManager::setVolumeCallback(40, -1, 50.f);
    SoundManager::setPitchCallback(40, -1, 2.f);
    SoundManager::stopSoundCallback(40, -1);
    EXPECT_FALSE(SoundManager::isSoundPlayingCallback(40, -1));
    EXPECT_TRUE(host.Calls().empty());

    SoundManager::stopSoundCallback(40, 0);
    EXPECT_EQ(host.Calls(), (Calls{"SetVolume(40,0,0)", "StopSound(40,0)"}));
}

TEST_F(SoundManagerTest, CallbacksCreateTheManagerWhenMissing)
{
    ASSERT_EQ(SoundManager::s_soundManager, nullptr);
    EXPECT_FALSE(SoundManager::isSoundPlayingCallback(3, 0)); // created, not initialised
    EXPECT_NE(SoundManager::s_soundManager, nullptr);
    SoundManager::clear();
    EXPECT_EQ(SoundManager::s_soundManager, nullptr);
}

// The cases the sound manager's description lists, as the exact calls the host
// receives, each on a freshly initialised manager.
TEST_F(SoundManagerTest, UpCallsOfTheDescribedCases)
{
    struct Case
    {
        const char* what;
        std::function<void(SoundManager&, int& musicTrack)> act;
        Calls calls;
    };
    const Case cases[] = {
        {"sound 22 twice: the first instance is stopped before the second plays",
         [](SoundManager& m, int&)
         {
             m.play(22, false);
             m.play(22, false);
         },
         {"SetPitch(22,0,1)", "PlaySound(22,0,0.8,0)", "StopSound(22,0)", "SetPitch(22,0,1)",
          "PlaySound(22,0,0.8,0)"}},
        {"playEx before init sends nothing",
         [](SoundManager& m, int&)
         {
             m.unInit();
             EXPECT_EQ(m.playEx(22, nullptr, false, 1.f, 0, false, 1.f, nullptr), -1);
         },
         {}},
        {"with music disabled 143 is refused while effects play",
         [](SoundManager& m, int&)
         {
             m.disableMusic();
             EXPECT_EQ(m.playEx(143, nullptr, true, 1.f, 0, false, 1.f, nullptr), -1);
             m.play(22, false);
         },
         {"SetPitch(22,0,1)", "PlaySound(22,0,0.8,0)"}},
        {"a stop of id -1 does nothing, slot -1 stops the instance",
         [](SoundManager& m, int&)
         {
             m.play(22, false);
             m.stop(-1, -1, 0);
             m.stop(22, -1, 0);
         },
         {"SetPitch(22,0,1)", "PlaySound(22,0,0.8,0)", "StopSound(22,0)"}},
        {"a stop with a fade never ends (fades do not advance here)",
         [](SoundManager& m, int&)
         {
             m.play(31, false); // 12956 ms: the length timer stays out of it
             m.stop(31, 0, 500);
             for (int i = 0; i < 10; ++i)
                 m.update(100);
         },
         {"SetPitch(31,0,1)", "PlaySound(31,0,0.8,0)"}},
        {"a stop without fade on a stopped instance sends nothing more",
         [](SoundManager& m, int&)
         {
             m.play(22, false);
             m.stop(22, 0, 0);
             m.stop(22, 0, 0);
             m.SetSoundStatusAsStopped(22, 0);
         },
         {"SetPitch(22,0,1)", "PlaySound(22,0,0.8,0)", "StopSound(22,0)"}},
        {"music volume 1.5 is stored as 1 and applied whatever the flag",
         [](SoundManager& m, int&)
         {
             m.play(150, true);
             m.setMusicVolume(1.5f, true);
             EXPECT_FLOAT_EQ(m.m_fMusicVolume, 1.f);
         },
         {"SetPitch(150,0,1)", "PlaySound(150,0,0.8,1)", "SetVolume(150,0,1)"}},
        {"effects volume -0.2 with a clear flag sets every effect to 0",
         [](SoundManager& m, int&)
         {
             m.play(22, false);
             m.play(1, false);
             m.play(150, true);
             m.setSfxVolume(-0.2f, false);
         },
         {"SetPitch(22,0,1)", "PlaySound(22,0,0.8,0)", "SetPitch(1,0,1)", "PlaySound(1,0,0.8,0)",
          "SetPitch(150,0,1)", "PlaySound(150,0,0.8,1)", "SetVolume(1,0,0)", "SetVolume(22,0,0)"}},
        {"the play callback at 50 % and effects 0.8 (0.4 to playEx, 0.32 to the host)",
         [](SoundManager& m, int&)
         {
             SoundManager::s_soundManager = &m;
             m.setSfxVolume(0.8f, true);
             SoundManager::playSoundCallback(40, false, 50.f, 1.5f, true);
             SoundManager::s_soundManager = nullptr;
         },
         {"SetPitch(40,0,1.5)", "PlaySound(40,0,0.32,0)"}},
        {"the 650 ms effect is stopped by its length timer, the looping one is not",
         [](SoundManager& m, int&)
         {
             m.play(1, false);
             m.play(8, true);
             m.update(600);
             m.update(51);
             m.update(10000);
         },
         {"SetPitch(1,0,1)", "PlaySound(1,0,0.8,0)", "SetPitch(8,0,1)", "PlaySound(8,0,0.8,1)",
          "StopSound(1,0)"}},
        {"background music 150 restarts without looping, 143 with",
         [](SoundManager& m, int& track)
         {
             track = 150;
             m.resumeBackgroundMusic(false);
             track = 143;
             m.resumeBackgroundMusic(false);
         },
         {"SetPitch(150,0,1)", "PlaySound(150,0,0.8,0)", "SetPitch(143,0,1)", "PlaySound(143,0,0.8,1)"}},
        {"pause all, then resume only the paused sound",
         [](SoundManager& m, int& track)
         {
             track = 143;
             m.play(143, true);
             m.play(22, false);
             m.pauseAllSounds();
             m.resume(22);
             m.resume(22);
         },
         {"SetPitch(143,0,1)", "PlaySound(143,0,0.8,1)", "SetPitch(22,0,1)", "PlaySound(22,0,0.8,0)",
          "PauseSound(22,0)", "PauseSound(143,0)", "ResumeSound(22,0,0.8)"}},
        {"loading and releasing the race's sounds",
         [](SoundManager& m, int&)
         {
             m.MarkSoundToLoad(137);
             m.LoadStaticSound(137);
             m.FreeStaticSound(137);
             m.FreeStaticSound(137);
         },
         {"LoadSound(137,0)", "UnloadSound(137,0)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SoundManager m;
        m.init();
        musicTrack = -1;
        host.Clear();
        c.act(m, musicTrack);
        EXPECT_EQ(host.Calls(), c.calls);
    }
}

TEST_F(SoundManagerTest, IdsAndSlotsOutsideTheTablesAreRefused)
{
    sm->play(22, false);
    host.Clear();
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a sound set's id below the table", [this] { sm->MarkSoundToLoad(-1); }},
        {"a sound set's id past the table", [this] { sm->MarkSoundToLoad(162); }},
        {"the host's end report of id 170 (its table is 180 wide)",
         [this] { sm->SetSoundStatusAsStopped(170, 0); }},
        {"the host's end report of slot 2", [this] { sm->SetSoundStatusAsStopped(22, 2); }},
        {"the host's end report of slot -1", [this] { sm->SetSoundStatusAsStopped(22, -1); }},
        {"a stop of slot 2", [this] { sm->stop(22, 2, 0); }},
        {"a volume for slot 2", [this] { sm->setVolume(22, 2, 0.5f); }},
        {"a pitch for slot 5", [this] { sm->setPitch(22, 5, 2.f); }},
        {"a play of id 162", [this] { EXPECT_EQ(sm->play(162, false), -1); }},
        {"a pause of id -3", [this] { sm->pause(-3); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.Clear();
        c.act();
        EXPECT_TRUE(FailedCheckLogged());
        EXPECT_TRUE(host.Calls().empty());
    }
    for (int id = 0; id < Audio::kSoundCount; ++id)
        EXPECT_FALSE(sm->GetSoundKind(id) & SoundManager::KIND_MARKED_FOR_RACE) << id;
    EXPECT_EQ(sm->GetSoundInstance(22, 0)->m_nStatus, CSound::STATUS_PLAYING);
}

// The background suspension raises the pause level and pauses every sound only
// when it gets the pause lock; held elsewhere, the step is skipped.
class SoundSuspendTest : public testsupport::GameFixture
{
};

TEST_F(SoundSuspendTest, SuspendSkipsThePauseWhileThePauseLockIsHeld)
{
    StartGame();
    SoundManager* sm = game->m_pSoundManager;
    ASSERT_NE(sm, nullptr);
    sm->play(150, true);
    host->Clear();

    ASSERT_TRUE(sm->m_pauseLevelLock.TryLock());
    game->Suspend();
    sm->m_pauseLevelLock.Unlock();
    EXPECT_EQ(sm->m_nSuspendLevel, 0);
    EXPECT_EQ(host->Count("PauseSound"), 0);

    game->m_bSuspended = 0;
    game->Suspend();
    EXPECT_EQ(sm->m_nSuspendLevel, 1);
    EXPECT_EQ(host->Calls(), Calls{"PauseSound(150,0)"});
    EXPECT_TRUE(sm->isSoundPause(150));
    // Both locks are free again.
    EXPECT_TRUE(sm->m_pauseLevelLock.TryLock());
    sm->m_pauseLevelLock.Unlock();
    EXPECT_TRUE(sm->m_levelLock.TryLock());
    sm->m_levelLock.Unlock();
}

} // namespace
