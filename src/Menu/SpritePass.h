// What every display callback of a movie does around its own painting: it
// leaves the SWF player's 2D pass (the 2D lock cleared, 2D ended) and, once
// done, flushes the 2D batch, begins 2D again and sets the lock as the
// player's pass has it. Nothing without a render core.
#pragma once

#include "Lib3D/Lib3D.h"

class SpritePass
{
public:
    // preset: the render preset the flush uses (-1 the batch's own).
    explicit SpritePass(int preset = -1) : m_lib(g_pLib3D), m_nPreset(preset)
    {
        if (!m_lib)
            return;
        m_lib->m_bLock2D = 0;
        m_lib->End2DRendering();
    }
    ~SpritePass()
    {
        if (!m_lib)
            return;
        m_lib->Flush2D(m_nPreset);
        m_lib->Begin2DRendering();
        m_lib->m_bLock2D = 1;
    }
    SpritePass(const SpritePass&) = delete;
    SpritePass& operator=(const SpritePass&) = delete;

private:
    Lib3D* m_lib;
    int m_nPreset;
};
