// The host's headless GL surface: a Mesa surfaceless EGL display, a pbuffer and
// an OpenGL ES 1 context made current on the renderer thread, and a PNG dump of
// its pixels.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <jni.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

namespace
{
constexpr int kBytesPerPixel = 4;

struct HostContext
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = nullptr;
    int width = 0;  // pixels
    int height = 0; // pixels
};

void Destroy(HostContext* c)
{
    if (c->display != EGL_NO_DISPLAY)
    {
        eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (c->context != EGL_NO_CONTEXT)
            eglDestroyContext(c->display, c->context);
        if (c->surface != EGL_NO_SURFACE)
            eglDestroySurface(c->display, c->surface);
        eglTerminate(c->display);
        eglReleaseThread();
    }
    delete c;
}

// The surface's pbuffer and a new context on the display, made current.
bool MakeCurrent(HostContext* c)
{
    const EGLint pbufferAttribs[] = {EGL_WIDTH, c->width, EGL_HEIGHT, c->height, EGL_NONE};
    c->surface = eglCreatePbufferSurface(c->display, c->config, pbufferAttribs);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    if (c->surface != EGL_NO_SURFACE)
        c->context = eglCreateContext(c->display, c->config, EGL_NO_CONTEXT, contextAttribs);
    if (c->context == EGL_NO_CONTEXT || !eglMakeCurrent(c->display, c->surface, c->surface, c->context))
        return false;
    glViewport(0, 0, c->width, c->height);
    return true;
}

HostContext* Create(int width, int height)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay || width <= 0 || height <= 0)
        return nullptr;
    auto* c = new (std::nothrow) HostContext();
    if (!c)
        return nullptr;
    c->width = width;
    c->height = height;
    c->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (c->display == EGL_NO_DISPLAY || !eglInitialize(c->display, nullptr, nullptr))
    {
        c->display = EGL_NO_DISPLAY;
        Destroy(c);
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(c->display, configAttribs, &c->config, 1, &count) || count < 1 || !MakeCurrent(c))
    {
        Destroy(c);
        return nullptr;
    }
    return c;
}

// A new surface and context in place of the old ones, as after the phone's
// surface was destroyed: every GL name of the old context is gone.
bool Recreate(HostContext* c)
{
    eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(c->display, c->context);
    eglDestroySurface(c->display, c->surface);
    c->context = EGL_NO_CONTEXT;
    c->surface = EGL_NO_SURFACE;
    return MakeCurrent(c);
}

// libpng reports errors by a long jump back here; nothing with a destructor
// lives in this frame.
bool EncodePng(png_structp png, png_infop info, FILE* file, const HostContext& c, const uint8_t* pixels,
               size_t rowBytes)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenGL's first row is the bottom one.
    for (int y = c.height - 1; y >= 0; --y)
        png_write_row(png, pixels + rowBytes * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    return true;
}

bool WritePng(const HostContext& c, const char* path)
{
    const size_t rowBytes = static_cast<size_t>(c.width) * kBytesPerPixel;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(c.height));
    glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR)
        return false;

    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && EncodePng(png, info, file, c, pixels.data(), rowBytes);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::remove(path);
    return ok;
}
} // namespace

extern "C" JNIEXPORT jlong JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_HostEgl_create(JNIEnv*, jclass,
                                                                                             jint width,
                                                                                             jint height)
{
    return reinterpret_cast<jlong>(Create(width, height));
}

extern "C" JNIEXPORT jboolean JNICALL
Java_com_corvane_android_KWNL_ZeltoRVQN_RX_HostEgl_writePng(JNIEnv* env, jclass, jlong handle, jstring path)
{
    auto* c = reinterpret_cast<HostContext*>(handle);
    if (!c || !path)
        return JNI_FALSE;
    const char* chars = env->GetStringUTFChars(path, nullptr);
    if (!chars)
        return JNI_FALSE;
    const bool ok = WritePng(*c, chars);
    env->ReleaseStringUTFChars(path, chars);
    return ok ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_HostEgl_recreate(JNIEnv*, jclass,
                                                                                                    jlong handle)
{
    auto* c = reinterpret_cast<HostContext*>(handle);
    return c && Recreate(c) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_com_corvane_android_KWNL_ZeltoRVQN_RX_HostEgl_destroy(JNIEnv*, jclass,
                                                                                             jlong handle)
{
    if (auto* c = reinterpret_cast<HostContext*>(handle))
        Destroy(c);
}
