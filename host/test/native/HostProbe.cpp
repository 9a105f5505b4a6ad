// Test probe inside the host test's JVM: calls the game library's host-call
// wrappers directly (this library links libtarmiq.so, so it shares the
// library's bridge), which the game itself never calls or calls only at fixed
// moments.
#include "app/HostCalls.h"
#include "game/Memory.h"
#include "sound/SoundManager.h"

#include <jni.h>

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
