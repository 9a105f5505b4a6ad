// The play driver's eyes (libtarmiqplay.so): what a player sees on the screen,
// read from the running game so that the driver knows where it is and where
// to touch. It only reads; every input still goes through the library's
// entry points. Renderer thread only (between two frames).
#include "Menu/AbstractMenu.h"
#include "Menu/MenuFX.h"
#include "car/CCar.h"
#include "car/RoadSection.h"
#include "car/RoadStruct.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "career/RaceRecorder.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "network/NetworkManager.h"
#include "scene/Scene.h"

#include <GLES/gl.h>
#include <cxxabi.h>
#include <jni.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
constexpr float kTwips = 20.f;
constexpr float kLookAhead = 1500.f; // cm along the road
constexpr int kStateKinds[] = {STATE_KIND_RACE,   STATE_KIND_MENU,   STATE_KIND_INGAME_MENU,
                               STATE_KIND_REWARD, STATE_KIND_LOADER, STATE_KIND_RESUME,
                               STATE_KIND_INTRO,  STATE_KIND_PROMOTION, STATE_KIND_INGAME_SOUND};

// The movies the driver looks at, by number.
enum Movie
{
    kFrontEnd = 0,
    kHud = 1,
    kInGameMenus = 2,
    kRewards = 3,
};

Game* TheGame()
{
    return g_pMainGameClass;
}

gxGameState* Top()
{
    Game* game = TheGame();
    return game ? game->CurrentState() : nullptr;
}

MenuFX* MovieOf(int movie)
{
    Game* game = TheGame();
    if (!game)
        return nullptr;
    switch (movie)
    {
    case kFrontEnd: return game->m_pMainMenuFX;
    case kHud: return game->m_pHudFX;
    case kInGameMenus: return game->m_pInGameMenuFX;
    case kRewards: return game->m_pRewardFX;
    default: return nullptr;
    }
}

bool ShownOnStage(const gameswf::character* clip)
{
    for (const gameswf::character* c = clip; c; c = c->get_parent())
        if (!c->get_visible())
            return false;
    return clip != nullptr;
}

jstring NewString(JNIEnv* env, const char* text)
{
    return text ? env->NewStringUTF(text) : nullptr;
}

// The class name of a state, as the compiler spells it.
std::string ClassName(const gxGameState& state)
{
    const char* mangled = typeid(state).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// The point kLookAhead along the road ahead of the car, in the car's frame
// (forward, and to the side the positive steering turns to); false without
// a road.
bool TargetAhead(const CCar& car, float* forward, float* side)
{
    const RoadStruct* road = car.m_pRoad;
    if (!road || road->m_nSections <= 0 || car.m_nSection < 0 || car.m_nSection >= road->m_nSections)
        return false;
    int section = car.m_nSection;
    float along = 0.f;
    for (int n = 0; n < road->m_nSections && along < kLookAhead; ++n)
    {
        along += road->GetSectionRef(section).m_length;
        section = road->GetNextSectionIndex(section, 1);
    }
    const Vector3d to = road->GetSectionRef(section).Centre() - car.m_pos;
    *forward = to.x * car.m_dir.x + to.z * car.m_dir.z;
    *side = -(to.x * car.m_side.x + to.z * car.m_side.z);
    return std::isfinite(*forward) && std::isfinite(*side);
}

// Looks up a clip of a movie by its path (a Java string), then hands it to
// use with the movie; the null (or empty) answer when the movie, its root or
// the path is missing.
template <typename Answer, typename Use>
Answer WithClipPath(JNIEnv* env, jint movie, jstring path, Use use)
{
    MenuFX* fx = MovieOf(movie);
    if (!fx || !fx->GetRoot() || !path)
        return nullptr;
    const char* chars = env->GetStringUTFChars(path, nullptr);
    if (!chars)
        return nullptr;
    Answer answer = use(*fx, chars);
    env->ReleaseStringUTFChars(path, chars);
    return answer;
}

// A Java int[] of the values (null when the JVM has no room).
jintArray IntArray(JNIEnv* env, const jint* values, jsize count)
{
    jintArray out = env->NewIntArray(count);
    if (out)
        env->SetIntArrayRegion(out, 0, count, values);
    return out;
}
} // namespace

// The kind the top state answers (STATE_KIND_*), 0 for none of them, -1 without a state.
extern "C" JNIEXPORT jint JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_stateKind(JNIEnv*, jclass)
{
    const gxGameState* state = Top();
    if (!state)
        return -1;
    for (int kind : kStateKinds)
        if (state->isKindOf(kind))
            return kind;
    return 0;
}

// The class of the top state ("GS_Error" for the error state), null without one.
extern "C" JNIEXPORT jstring JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_stateName(JNIEnv* env,
                                                                                                  jclass)
{
    const gxGameState* state = Top();
    return state ? NewString(env, ClassName(*state).c_str()) : nullptr;
}

// The name of the top screen of a movie, null when the movie has none.
extern "C" JNIEXPORT jstring JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_screen(JNIEnv* env, jclass,
                                                                                               jint movie)
{
    MenuFX* fx = MovieOf(movie);
    const MenuFX::State* top = fx ? fx->GetCurrentState() : nullptr;
    return top ? NewString(env, top->GetName()) : nullptr;
}


// The screen rectangle (pixels: left, top, right, bottom) of a clip of a
// movie that is shown on the stage, null when it is missing or hidden.
extern "C" JNIEXPORT jintArray JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_clipRect(JNIEnv* env,
                                                                                                   jclass,
                                                                                                   jint movie,
                                                                                                   jstring path)
{
    return WithClipPath<jintArray>(env, movie, path, [env](MenuFX& fx, const char* chars) -> jintArray {
        gameswf::character* clip = fx.Find(chars);
        if (!ShownOnStage(clip))
            return nullptr;
        gameswf::rect b;
        AbstractMenu::GetBounds(clip, &b);
        const jint rect[4] = {static_cast<jint>(b.m_x_min / kTwips), static_cast<jint>(b.m_y_min / kTwips),
                              static_cast<jint>(b.m_x_max / kTwips), static_cast<jint>(b.m_y_max / kTwips)};
        if (!(rect[2] > rect[0] && rect[3] > rect[1]))
            return nullptr;
        return IntArray(env, rect, 4);
    });
}

// The text of an edit-text clip of a movie (shown or not), null when the clip
// is missing or is no text.
extern "C" JNIEXPORT jstring JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_text(JNIEnv* env, jclass,
                                                                                             jint movie,
                                                                                             jstring path)
{
    return WithClipPath<jstring>(env, movie, path,
                                 [env](MenuFX& fx, const char* chars) { return NewString(env, fx.GetText(chars)); });
}

// The active profile: its money, cars owned and the medal word of each
// licence class (2 bits a test); null without a loaded profile.
extern "C" JNIEXPORT jintArray JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_profile(JNIEnv* env,
                                                                                                  jclass)
{
    ProfileManager* profiles = g_pProfileManager;
    const ProfileData* data = profiles && profiles->IsProfileActive() ? profiles->GetProfileData() : nullptr;
    if (!data)
        return nullptr;
    jint values[2 + ProfileData::kLicenses] = {profiles->GetMoney(), static_cast<jint>(data->m_cars.size())};
    for (int l = 0; l < ProfileData::kLicenses; ++l)
        values[2 + l] = static_cast<jint>(data->m_licenseMedals[l]);
    return IntArray(env, values, 2 + ProfileData::kLicenses);
}

// The car database indexes of the active profile's cars, in its list order;
// null without a loaded profile.
extern "C" JNIEXPORT jintArray JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_profileCars(JNIEnv* env,
                                                                                                      jclass)
{
    ProfileManager* profiles = g_pProfileManager;
    const ProfileData* data = profiles && profiles->IsProfileActive() ? profiles->GetProfileData() : nullptr;
    if (!data)
        return nullptr;
    std::vector<jint> cars;
    for (const CarSetup& car : data->m_cars)
        cars.push_back(car.m_nCarIndex);
    return IntArray(env, cars.data(), static_cast<jsize>(cars.size()));
}

// The players of the multiplayer connection (active slots of the network
// manager's table, this phone included); 0 without a manager.
extern "C" JNIEXPORT jint JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_players(JNIEnv*, jclass)
{
    NetworkManager* net = g_pMainGameClass ? g_pMainGameClass->m_pNetworkManager : nullptr;
    if (!net)
        return 0;
    jint n = 0;
    for (int slot = 0; slot < NetworkManager::kMaxPlayers; ++slot)
        n += net->GetPlayerSlot(slot).active ? 1 : 0;
    return n;
}

// The race as the player sees it: race state, cars, laps of the race, then
// the player's car: lap, rank, finished (1 or 0), speed (km/h), the point
// ahead on the road in the car's frame (forward, side, cm), wheelbase (cm),
// full steering lock (rad) and its road section; null without a scene or
// player car.
extern "C" JNIEXPORT jfloatArray JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_race(JNIEnv* env, jclass)
{
    Game* game = TheGame();
    Scene* scene = game ? game->m_pScene : nullptr;
    CCar* car = scene ? scene->GetPlayerCar() : nullptr;
    if (!car)
        return nullptr;
    float forward = 0.f;
    float side = 0.f;
    const bool target = TargetAhead(*car, &forward, &side);
    const jfloat values[] = {static_cast<float>(scene->m_nRaceState),
                             static_cast<float>(scene->GetCarCount()),
                             static_cast<float>(game->m_nLaps),
                             static_cast<float>(car->m_nLap),
                             static_cast<float>(car->m_nRank),
                             car->m_bFinished ? 1.f : 0.f,
                             car->m_speed,
                             target ? forward : 0.f,
                             target ? side : 0.f,
                             car->m_attrib[CCarBase::kAttrWheelbase] * 100.f,
                             car->m_attrib[CCarBase::kAttrMaxSteer],
                             static_cast<float>(car->m_nSection)};
    constexpr jsize kCount = sizeof(values) / sizeof(values[0]);
    jfloatArray out = env->NewFloatArray(kCount);
    if (out)
        env->SetFloatArrayRegion(out, 0, kCount, values);
    return out;
}

// Per car of the race, in the scene's order: rank * 2 + finished (rank 0 when
// unranked); null without a scene.
extern "C" JNIEXPORT jintArray JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_ranks(JNIEnv* env, jclass)
{
    Game* game = TheGame();
    Scene* scene = game ? game->m_pScene : nullptr;
    if (!scene)
        return nullptr;
    jint values[Scene::kMaxCars] = {};
    jsize count = 0;
    for (const CCar* car : scene->m_cars)
        if (car && count < Scene::kMaxCars)
            values[count++] = car->m_nRank * 2 + (car->m_bFinished ? 1 : 0);
    return IntArray(env, values, count);
}

// The replay as the player sees it: playing (1 or 0), paused (1 or 0), the
// end reached (1 or 0), the head's frame from the recording's start and the
// recording's frames; null outside a replay.
extern "C" JNIEXPORT jintArray JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_replay(JNIEnv* env, jclass)
{
    Game* game = TheGame();
    if (!game || !game->m_raceRecorder.IsReplayPlaying())
        return nullptr;
    const RaceRecorder& recorder = game->m_raceRecorder;
    const jint values[] = {1, recorder.IsReplayPaused() ? 1 : 0, recorder.m_bEndReached ? 1 : 0,
                           recorder.m_nCurrentFrame - recorder.m_nRingStart, recorder.GetFrameCount()};
    return IntArray(env, values, sizeof(values) / sizeof(values[0]));
}

// The clear colour of the frame as 0xRRGGBBAA.
extern "C" JNIEXPORT jint JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_PlayProbe_clearColour(JNIEnv*, jclass)
{
    GLfloat c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    unsigned word = 0;
    for (GLfloat v : c)
        word = (word << 8) | static_cast<unsigned>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f));
    return static_cast<jint>(word);
}
