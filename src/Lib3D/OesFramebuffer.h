// The GL_OES_framebuffer_object entry points. libGLESv1_CM does not export them:
// this is the one place that looks them up (through EGL). Every user of
// framebuffer objects, the post-process and the tests' texture read-back, takes
// them from here.
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

class OesFramebuffer
{
public:
    // The table, once the current context's extension string reports
    // GL_OES_framebuffer_object and every entry point was found; null otherwise
    // (without a context, or on a driver without the extension), and the next
    // call asks again. Renderer thread only; the table stays valid for the process.
    static const OesFramebuffer* Get();

    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC getFramebufferAttachmentParameteriv = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;

private:
    bool Load(); // true when every entry point was found
};
