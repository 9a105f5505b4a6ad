// Keeps the texture binding of the active unit: the module draws with its own
// textures between the render core's draws, and the core's binding cache must
// stay true. Internal to the module's drawing code.
#pragma once

#include <GLES/gl.h>

namespace xpr
{

// Puts the binding it found back when it ends.
class TextureBindingGuard
{
public:
    TextureBindingGuard() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_binding); }
    ~TextureBindingGuard() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_binding)); }
    TextureBindingGuard(const TextureBindingGuard&) = delete;
    TextureBindingGuard& operator=(const TextureBindingGuard&) = delete;

private:
    GLint m_binding = 0;
};

} // namespace xpr
