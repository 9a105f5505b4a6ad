// Reads a texture level back through an OES framebuffer object, with the entry
// points the render core looks up (OesFramebuffer).
#pragma once

#include "Lib3D/OesFramebuffer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <vector>

namespace lib3dtest
{

// RGBA bytes of level `level` of a texture (w x h pixels, first uploaded row
// first); empty when the level cannot be attached (it does not exist). Leaves
// framebuffer 0 bound.
inline std::vector<uint8_t> ReadTextureLevel(GLuint name, int w, int h, int level = 0)
{
    const OesFramebuffer* f = OesFramebuffer::Get();
    if (!f || name == 0)
        return {};
    GLuint fbo = 0;
    f->genFramebuffers(1, &fbo);
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, fbo);
    f->framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, name, level);
    std::vector<uint8_t> out;
    if (f->checkFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES)
    {
        out.resize(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    f->deleteFramebuffers(1, &fbo);
    return out;
}

} // namespace lib3dtest
