#include "Lib3D/OesFramebuffer.h"

#include "Lib3D/Lib3D.h"

// The one render-core file that speaks to EGL: eglGetProcAddress is how a GLES 1
// program reaches extension entry points its library does not export.
#include <EGL/egl.h>

namespace
{
template <typename Fn> bool Resolve(Fn& fn, const char* name)
{
    fn = reinterpret_cast<Fn>(eglGetProcAddress(name));
    return fn != nullptr;
}
} // namespace

bool OesFramebuffer::Load()
{
    bool ok = Resolve(genFramebuffers, "glGenFramebuffersOES");
    ok = Resolve(deleteFramebuffers, "glDeleteFramebuffersOES") && ok;
    ok = Resolve(bindFramebuffer, "glBindFramebufferOES") && ok;
    ok = Resolve(framebufferTexture2D, "glFramebufferTexture2DOES") && ok;
    ok = Resolve(framebufferRenderbuffer, "glFramebufferRenderbufferOES") && ok;
    ok = Resolve(checkFramebufferStatus, "glCheckFramebufferStatusOES") && ok;
    ok = Resolve(getFramebufferAttachmentParameteriv, "glGetFramebufferAttachmentParameterivOES") && ok;
    ok = Resolve(genRenderbuffers, "glGenRenderbuffersOES") && ok;
    ok = Resolve(deleteRenderbuffers, "glDeleteRenderbuffersOES") && ok;
    ok = Resolve(bindRenderbuffer, "glBindRenderbufferOES") && ok;
    ok = Resolve(renderbufferStorage, "glRenderbufferStorageOES") && ok;
    return ok;
}

const OesFramebuffer* OesFramebuffer::Get()
{
    static OesFramebuffer table;
    static bool loaded = false;
    if (!loaded)
    {
        // Decided from the extension string: a non-null pointer alone may be a stub.
        if (!Lib3D::gltIsExtSupported("GL_OES_framebuffer_object"))
            return nullptr;
        loaded = table.Load();
        if (!loaded)
            return nullptr;
    }
    return &table;
}
