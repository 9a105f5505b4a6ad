// The headless OpenGL ES context of the fuzz targets that upload textures: made
// once before the first input, current for the whole run. Mesa's own blocks
// that live until exit are suppressed by library name, as in the tests.
#pragma once

#include "support/EglContext.h"

#include <cstdio>
#include <cstdlib>

inline testsupport::EglContext& FuzzGlContext()
{
    static testsupport::EglContext* context = new testsupport::EglContext(64, 64);
    if (!context->Ok())
    {
        std::fprintf(stderr, "no headless EGL context\n");
        std::abort();
    }
    return *context;
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n";
}

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
