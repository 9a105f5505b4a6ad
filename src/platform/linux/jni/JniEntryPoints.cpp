// The native methods of the host's Java classes. Each stores a value or forwards
// to one shell function; the three class registrations go to the JNI host bridge.
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/Game.h"
#include "platform/linux/jni/JniHostBridge.h"

#include <jni.h>

namespace
{
constexpr const char* kActivityInitTag = "CORVANT";
// Sound slots the host's media player prepares, and instances per sound.
constexpr jint kTotalSounds = 180;
constexpr jint kInstancesPerSound = 2;

// Copies of the texts of Java strings while in scope; a null string (or one the
// VM could not copy) reads as null.
class JavaText
{
public:
    JavaText(JNIEnv* env, jstring s) : m_env(env), m_string(s)
    {
        if (m_string)
        {
            m_chars = m_env->GetStringUTFChars(m_string, nullptr);
            if (!m_chars)
                m_env->ExceptionClear();
        }
    }
    ~JavaText()
    {
        if (m_chars)
            m_env->ReleaseStringUTFChars(m_string, m_chars);
    }
    JavaText(const JavaText&) = delete;
    JavaText& operator=(const JavaText&) = delete;

    const char* Get() const { return m_chars; }

private:
    JNIEnv* m_env;
    jstring m_string;
    const char* m_chars = nullptr; // owned by the VM until released
};
} // namespace

// GameRenderer

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeGetJNIEnv(JNIEnv* env, jclass)
{
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK)
        JniHostBridge::Instance().SetJavaVM(vm);
}

extern "C" JNIEXPORT jint JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeInit(JNIEnv*, jclass, jint lostContext)
{
    if (g_appAlive)
    {
        appOnNewContext(lostContext);
        return 1;
    }
    const int result = appInit();
    g_appAlive = 1;
    return result;
}

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeResize(JNIEnv*, jclass, jint width, jint height)
{
    s_windowWidth = width;
    s_windowHeight = height;
}

extern "C" JNIEXPORT jint JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeRender(JNIEnv*, jclass)
{
    return appUpdate();
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameRenderer_nativeDone(JNIEnv*,
                                                                                                     jclass)
{
    appDestroy();
}

// GameGLSurfaceView

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameGLSurfaceView_nativeOnSize(
    JNIEnv*, jclass, jint width, jint height)
{
    SetScreenSize(width, height);
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_GameGLSurfaceView_nativeOnTouch(
    JNIEnv*, jclass, jint action, jint x, jint y, jint pointerId)
{
    appOnTouch(action, x, y, pointerId);
}

// Tarmiq

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeInit(JNIEnv* env,
                                                                                               jclass cls)
{
    appDebugLog(kActivityInitTag, "asaaaaaaaaaaaaaaaaaaaaaaaaaa 3");
    JniHostBridge::Instance().RegisterClass(env, JniHostBridge::HostClass::Activity, cls);
    appDebugLog(kActivityInitTag, "asaaaaaaaaaaaaaaaaaaaaaaaaaa 4");
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativePause(JNIEnv*,
                                                                                                jclass)
{
    appPause();
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeResume(JNIEnv*,
                                                                                                 jclass)
{
    appResume();
}

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeResumeInternal(JNIEnv*, jclass)
{
    appDebugLog(kLogTag, "Notification Pause");
    FocusChanged(1);
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeOpenIGM(JNIEnv*,
                                                                                                  jclass)
{
    FocusChanged(0);
}

extern "C" JNIEXPORT jint JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeCanInterrupt(JNIEnv*, jclass)
{
    return mTimeCallbackFinished;
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeAccelerometer(
    JNIEnv*, jclass, jfloat x, jfloat y, jfloat z)
{
    mAccelerometerX = x;
    mAccelerometerY = y;
    mAccelerometerZ = z;
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeKeyDown(JNIEnv*,
                                                                                                  jclass,
                                                                                                  jint a,
                                                                                                  jint b)
{
    appKeyPressed(a, b);
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeKeyUp(JNIEnv*,
                                                                                                jclass,
                                                                                                jint a,
                                                                                                jint b)
{
    appKeyReleased(a, b);
}

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeonTrackballEvent(JNIEnv*, jclass, jint a, jint b)
{
    appTrackBall(a, b);
}

extern "C" JNIEXPORT jint JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativegetState(JNIEnv*,
                                                                                                   jclass,
                                                                                                   jint key)
{
    return getState(key);
}

extern "C" JNIEXPORT jint JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeGetCurrentStateID(JNIEnv*, jclass)
{
    return appGetCurrentStateID();
}

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeSetOrientation(JNIEnv*, jclass, jint orientation)
{
    appSetHostOrientation(orientation);
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeSetPhone(JNIEnv*,
                                                                                                   jclass,
                                                                                                   jint width)
{
    width_screen = width;
}

// The device id is handed on, never logged.
extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeGetInfo(
    JNIEnv* env, jclass, jstring country, jstring deviceId, jstring deviceName, jstring firmware)
{
    const JavaText countryText(env, country);
    const JavaText deviceIdText(env, deviceId);
    const JavaText deviceNameText(env, deviceName);
    const JavaText firmwareText(env, firmware);
    appSetDeviceInfo(countryText.Get(), deviceIdText.Get(), deviceNameText.Get(), firmwareText.Get());
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_Tarmiq_nativeQuitGame(JNIEnv*,
                                                                                                   jclass)
{
    appDestroy();
}

// CVMediaPlayer

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_CVMediaPlayer_nativeInit(JNIEnv* env, jclass cls)
{
    JniHostBridge::Instance().RegisterClass(env, JniHostBridge::HostClass::MediaPlayer, cls);
}

extern "C" JNIEXPORT jint JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_CVMediaPlayer_nativeGetTotalSounds(JNIEnv*, jclass)
{
    return kTotalSounds;
}

extern "C" JNIEXPORT jint JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_CVMediaPlayer_nativeGetTotalSoundsOfSameInstance(JNIEnv*, jclass)
{
    return kInstancesPerSound;
}

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_CVMediaPlayer_nativeSetStopOnMusic(JNIEnv*, jclass, jint id,
                                                                              jint instance)
{
    setStopOnMusic(id, instance);
}

// CVResLoader

extern "C" JNIEXPORT void JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_CVResLoader_nativeInit(JNIEnv* env, jclass cls)
{
    JniHostBridge::Instance().RegisterClass(env, JniHostBridge::HostClass::ResLoader, cls);
}
