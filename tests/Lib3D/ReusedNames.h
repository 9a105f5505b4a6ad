// What a re-created GL context does with the names of the lost one: it hands
// the same numbers out again. Tests of the reload paths make such objects in
// the new context before the reload and check that it leaves them alone.
#pragma once

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lib3dtest
{

// At most this many objects are made to reach the lost numbers.
constexpr size_t kMaxReusedNames = 16;

inline bool Covers(std::vector<GLuint> made, std::vector<GLuint> lost)
{
    std::sort(made.begin(), made.end());
    std::sort(lost.begin(), lost.end());
    return std::includes(made.begin(), made.end(), lost.begin(), lost.end());
}

// 2 x 2 RGBA textures holding `rgba` (16 bytes), made in the current context
// until every name of `lost` is among them; the caller checks Covers.
inline std::vector<GLuint> MakeTexturesReusing(const std::vector<GLuint>& lost,
                                               const std::vector<uint8_t>& rgba)
{
    std::vector<GLuint> made;
    while (made.size() < kMaxReusedNames && !Covers(made, lost))
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        made.push_back(name);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return made;
}

// Array buffers holding `bytes`, made in the current context until every name
// of `lost` is among them; the caller checks Covers.
inline std::vector<GLuint> MakeBuffersReusing(const std::vector<GLuint>& lost,
                                              const std::vector<uint8_t>& bytes)
{
    std::vector<GLuint> made;
    while (made.size() < kMaxReusedNames && !Covers(made, lost))
    {
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
        made.push_back(name);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return made;
}

// The first `size` bytes of an array buffer (empty when it cannot be mapped).
inline std::vector<uint8_t> ReadBuffer(GLuint name, size_t size)
{
    auto map = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
    auto unmap = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    std::vector<uint8_t> out;
    if (!map || !unmap || glIsBuffer(name) != GL_TRUE)
        return out;
    glBindBuffer(GL_ARRAY_BUFFER, name);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    if (bytes >= static_cast<GLint>(size))
    {
        if (const auto* p = static_cast<const uint8_t*>(map(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)))
            out.assign(p, p + size);
        unmap(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

} // namespace lib3dtest
