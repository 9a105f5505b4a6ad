// Test probe inside the host test's JVM: calls the game library's host-call
// wrappers directly (this library links libtarmiq.so, so it shares the
// library's bridge), which the game itself never calls or calls only at fixed
// moments.
#include "Avm1Assembler.h"
#include "Menu/AbstractMenu.h"
#include "Menu/GS_MenuFlash.h"
#include "Menu/MenuFX.h"
#include "ScreenMovieWriter.h"
#include "app/HostCalls.h"
#include "app/StoragePaths.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/cGS_XPR.h"
#include "promotion/src/XPRAD.h"
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "sound/SoundManager.h"

#include <GLES/gl.h>
#include <jni.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace
{
// The text of a Java string while in scope; null for a null string.
class Text
{
public:
    Text(JNIEnv* env, jstring s) : m_env(env), m_string(s)
    {
        if (s)
            m_chars = env->GetStringUTFChars(s, nullptr);
    }
    ~Text()
    {
        if (m_chars)
            m_env->ReleaseStringUTFChars(m_string, m_chars);
    }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    const char* Get() const { return m_chars; }

private:
    JNIEnv* m_env;
    jstring m_string;
    const char* m_chars = nullptr;
};
} // namespace

// GetNativeResourceFull into a native block of exactly buffer.length bytes (so
// that an overrun is caught by the sanitizer), copied back into buffer.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_resourceFull(JNIEnv* env, jclass, jstring name,
                                                                         jbyteArray buffer)
{
    const Text text(env, name);
    const jsize size = env->GetArrayLength(buffer);
    auto* block = new unsigned char[size > 0 ? size : 1]();
    const int result = GetNativeResourceFull(text.Get(), block, size);
    env->SetByteArrayRegion(buffer, 0, size, reinterpret_cast<const jbyte*>(block));
    delete[] block;
    return result;
}

extern "C" JNIEXPORT jbyteArray JNICALL Java_tarmiqtest_HostProbe_resourceBytes(JNIEnv* env, jclass,
                                                                                jstring name, jint offset,
                                                                                jint size)
{
    const Text text(env, name);
    unsigned char* block = GetNativeResourceBytes(text.Get(), offset, size);
    if (!block)
        return nullptr;
    jbyteArray out = env->NewByteArray(size);
    if (out)
        env->SetByteArrayRegion(out, 0, size, reinterpret_cast<const jbyte*>(block));
    Dealloc(block);
    return out;
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_resourceLength(JNIEnv* env, jclass, jstring name)
{
    const Text text(env, name);
    return GetNativeResourceLength(text.Get());
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_isMediaPlaying(JNIEnv*, jclass, jint id)
{
    return nativeIsMediaPlaying(id);
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_loadMovie(JNIEnv* env, jclass, jstring path)
{
    const Text text(env, path);
    return nativeLoadMovie(text.Get());
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_detectPhoneLang(JNIEnv*, jclass)
{
    return nativeDetectPhoneLang();
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_phoneManufacturer(JNIEnv*, jclass)
{
    return nativeGet_PhoneManufacturer();
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_noOfTouch(JNIEnv*, jclass)
{
    return nativeno_of_touch();
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_isWifiAlive(JNIEnv*, jclass)
{
    return nativeIsWifiAlive();
}

extern "C" JNIEXPORT void JNICALL Java_tarmiqtest_HostProbe_playSound(JNIEnv*, jclass, jint id, jint instance,
                                                                      jfloat volume, jint loop)
{
    nativePlaySound(id, instance, volume, loop);
}

extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_playEffect(JNIEnv*, jclass, jint id,
                                                                       jboolean loop)
{
    SoundManager* sm = SoundManager::getInstance();
    return sm ? sm->play(id, loop == JNI_TRUE) : -1;
}

extern "C" JNIEXPORT void JNICALL Java_tarmiqtest_HostProbe_openBrowser(JNIEnv* env, jclass, jstring url)
{
    const Text text(env, url);
    nativeOpenBrowser(text.Get());
}

extern "C" JNIEXPORT void JNICALL Java_tarmiqtest_HostProbe_openXPR(JNIEnv*, jclass, jint value)
{
    nativeOpenXPR(value);
}

// Calls the wrappers that make Java strings and arrays n times within this one
// native frame: local references they leave behind pile up here (and the JVM's
// JNI checks report them). Returns the sum of the answers.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_repeatTextCalls(JNIEnv* env, jclass, jstring name,
                                                                            jint n)
{
    const Text text(env, name);
    std::vector<unsigned char> buffer(256);
    int sum = 0;
    for (int i = 0; i < n; ++i)
    {
        sum += nativeLoadMovie(text.Get());
        nativeMyOpenBrowser(text.Get());
        sum += GetNativeResourceLength(text.Get());
        sum += GetNativeResourceFull(text.Get(), buffer.data(), static_cast<int>(buffer.size()));
        if (unsigned char* block = GetNativeResourceBytes(text.Get(), 0, 1))
        {
            sum += block[0];
            Dealloc(block);
        }
    }
    return sum;
}

// --- the front end over a generated movie ---

namespace
{
std::vector<std::string> g_menuJournal;

// A front-end screen that journals its events and commands, then does what
// every screen does with them.
class JournalMenu : public AbstractMenu
{
public:
    explicit JournalMenu(const char* name) : AbstractMenu(name) {}
    void OnEvent(RenderFX::Event& e) override
    {
        static const char* const kTypes[] = {"FOCUS_IN",  "FOCUS_OUT", "CLICKED", "KEY_INPUT",
                                             "PRESS",     "DRAG",      "RELEASE", "RELEASE_OUTSIDE",
                                             "ROLL_OVER", "ROLL_OUT"};
        g_menuJournal.push_back(std::string(kTypes[e.type]) + " " + (e.name ? e.name : ""));
        AbstractMenu::OnEvent(e);
    }
    void OnFSCommand(const char* command, const char* argument) override
    {
        g_menuJournal.push_back(std::string("FSCommand ") + command + " " + argument);
        AbstractMenu::OnFSCommand(command, argument);
    }
};
} // namespace

// Writes "Main_Menu_REAL.swf" into the asset folder (a blue "MainMenu" with
// the red button "btnPlay", whose "released" animation ends by asking for the
// screen "Options"), loads it as the front end with two journalling screens
// and replaces the state stack by the front-end state. 1 when the movie plays.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_openFrontEnd(JNIEnv*, jclass)
{
    Game* game = g_pMainGameClass;
    if (!game)
        return 0;
    tools::ScreenMovie m;
    tools::ScreenClip& menu = m.Screen("MainMenu");
    menu.plate = true;
    menu.width = 480;
    menu.height = 320;
    menu.color = {16, 80, 192, 255};
    menu.Button("btnPlay", 200, 140, 80, 40).Label("released");
    tools::Avm1Assembler command;
    command.FsCommand("PushMenu", "Options");
    menu.children.back().LastLabel().actions = command.Take();
    m.Screen("Options").plate = true;
    m.root.Clip("cursor");
    const std::vector<uint8_t> swf = tools::WriteScreenMovie(m);
    char path[kAppPathSize];
    if (!GetAssetFilePath(path, sizeof(path), "Main_Menu_REAL.swf"))
        return 0;
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(swf.data(), 1, swf.size(), f) == swf.size();
    std::fclose(f);
    if (!written)
        return 0;

    g_menuJournal.clear();
    game->ClearStateStack();
    delete game->m_pMainMenuFX;
    game->m_pMainMenuFX = new MenuFX();
    game->m_pMainMenuFX->Load(path, nullptr);
    if (!game->m_pMainMenuFX->GetRoot())
        return 0;
    game->m_pMainMenuFX->Update(0, false);
    game->m_nMainMenuScreens = 2;
    game->m_mainMenuScreens =
        new MenuFXState* [2] { new JournalMenu("MainMenu"), new JournalMenu("Options") };
    game->m_pMainMenuFX->RegisterStates(game->m_mainMenuScreens, 2);
    game->m_pMainMenuFX->SetInputBehavior(RenderFX::INPUT_LOCK_WHILE_PRESSED);
    game->PushState(new GS_MenuFlash(game->m_sReturnMenu));
    return 1;
}

// The front-end screens' journal, one line per event or command.
extern "C" JNIEXPORT jobjectArray JNICALL Java_tarmiqtest_HostProbe_menuJournal(JNIEnv* env, jclass)
{
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(g_menuJournal.size()), stringClass, nullptr);
    for (size_t i = 0; out && i < g_menuJournal.size(); ++i)
    {
        jstring line = env->NewStringUTF(g_menuJournal[i].c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

// The name of the front end's top screen, null when none.
extern "C" JNIEXPORT jstring JNICALL Java_tarmiqtest_HostProbe_currentMenu(JNIEnv* env, jclass)
{
    Game* game = g_pMainGameClass;
    MenuFXState* top = game && game->m_pMainMenuFX ? game->m_pMainMenuFX->GetCurrentState() : nullptr;
    return top ? env->NewStringUTF(top->GetName()) : nullptr;
}

// The RGBA word (red in the high byte) of a pixel of the last frame, row 0 at the top.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_pixelAt(JNIEnv*, jclass, jint x, jint y,
                                                                    jint height)
{
    unsigned char px[4] = {};
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return static_cast<jint>((static_cast<unsigned>(px[0]) << 24) | (static_cast<unsigned>(px[1]) << 16) |
                             (static_cast<unsigned>(px[2]) << 8) | px[3]);
}

// --- the promotion screen ---
//
// Nothing in the front end opens the promotion state yet; the probe puts it in
// place of the current state as the resume manager does.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_openPromotion(JNIEnv*, jclass)
{
    Game* game = g_pMainGameClass;
    if (!game)
        return 0;
    game->ChangeState(new (std::nothrow) cGS_XPR(game));
    return 1;
}

// The module's state, -3 while no module runs.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_promotionState(JNIEnv*, jclass)
{
    return cGS_XPR::xpr ? cGS_XPR::xpr->XPR_GetState() : -3;
}

// The module's device texts: country, device id, device name, firmware.
extern "C" JNIEXPORT jobjectArray JNICALL Java_tarmiqtest_HostProbe_promotionDeviceTexts(JNIEnv* env, jclass)
{
    const char* texts[] = {country, udid, deviceName, deviceFW};
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(4, stringClass, nullptr);
    for (jsize i = 0; out && i < 4; ++i)
    {
        jstring text = env->NewStringUTF(texts[i]);
        env->SetObjectArrayElement(out, i, text);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

// The centre of cover i's tap box on the page in front (logical units), null without it.
extern "C" JNIEXPORT jfloatArray JNICALL Java_tarmiqtest_HostProbe_promotionCover(JNIEnv* env, jclass, jint i)
{
    xpr::cXPR* x = xpr::s_xprInstance;
    if (!x || i < 0 || i >= x->GetGameCount() || !x->GetGameList()[i] || !x->GetGameList()[i]->GetSplash())
        return nullptr;
    float centre[2] = {};
    for (const auto& corner : x->GetGameList()[i]->GetSplash()->m_corners)
    {
        centre[0] += corner.x / 4.f;
        centre[1] += corner.y / 4.f;
    }
    jfloatArray out = env->NewFloatArray(2);
    if (out)
        env->SetFloatArrayRegion(out, 0, 2, centre);
    return out;
}

// The index of the middle cover on the page in front, -1 without a module.
extern "C" JNIEXPORT jint JNICALL Java_tarmiqtest_HostProbe_promotionCurrentCover(JNIEnv*, jclass)
{
    return xpr::s_xprInstance ? xpr::s_xprInstance->GetGameIndex() : -1;
}

// The code of the game whose information page is shown, null while none is.
extern "C" JNIEXPORT jstring JNICALL Java_tarmiqtest_HostProbe_promotionInfoGame(JNIEnv* env, jclass)
{
    xpr::cXPR* x = xpr::s_xprInstance;
    const xpr::cGameInformation* page = x ? x->m_gameInfo.get() : nullptr;
    if (!page || !page->m_visible || !page->m_game)
        return nullptr;
    return env->NewStringUTF(page->m_game->GetCode());
}

// The module language's code ("EN" ...).
extern "C" JNIEXPORT jstring JNICALL Java_tarmiqtest_HostProbe_promotionLanguage(JNIEnv* env, jclass)
{
    return env->NewStringUTF(xpr::cXPR::s_xprDataLang);
}
