/*
 * Counts the triangles of a group's commands, rewrites the commands as one triangle list and
 * answers range-checked queries. Command k covers the indices from start k up to start k + 1 and
 * uses its own mode if modes are stored, else the group's. DeStripify sizes its output by
 * CountNumPrimitives, so both must agree on the triangles of every command.
 */
#include "Lib3D/gxGroup.h"

#include <new>

namespace
{

// Triangles a command of n indices gives in a mode.
int TrianglesOf(int mode, int n)
{
    // Each strip index after the second adds a triangle: 5 indices give 3, while a list of 7 gives
    // 2.
    if (mode == gxGroup::kModeStrip)
        return n > 2 ? n - 2 : 0;
    return n / 3;
}

} // namespace

int gxGroup::CountNumPrimitives() const
{
    if (!m_pCmdStarts)
        return 0;
    int total = 0;
    for (int k = 0; k < m_nCommands; ++k)
    {
        const int mode = m_pCmdModes ? m_pCmdModes[k] : m_nPrimMode;
        total += TrianglesOf(mode, m_pCmdStarts[k + 1] - m_pCmdStarts[k]);
    }
    return total;
}

bool gxGroup::DeStripify()
{
    const int triangles = CountNumPrimitives();
    std::unique_ptr<uint16_t[]> out(new (std::nothrow) uint16_t[static_cast<size_t>(triangles) * 3 + 1]);
    std::unique_ptr<int[]> starts(new (std::nothrow) int[2]);
    if (!out || !starts)
        return false;
    int w = 0;
    // Without indices nothing is written, and the group ends up with one empty command.
    for (int k = 0; k < m_nCommands && m_pIndices; ++k)
    {
        const uint16_t* in = m_pIndices.get() + m_pCmdStarts[k];
        const int n = m_pCmdStarts[k + 1] - m_pCmdStarts[k];
        const int mode = m_pCmdModes ? m_pCmdModes[k] : m_nPrimMode;
        if (mode == kModeStrip)
        {
            for (int j = 0; j + 2 < n; ++j)
            {
                // Odd triangles swap their last two indices to keep the winding: strip 0 1 2 3
                // becomes 0 1 2 and 1 3 2.
                out[w++] = in[j];
                out[w++] = (j & 1) ? in[j + 2] : in[j + 1];
                out[w++] = (j & 1) ? in[j + 1] : in[j + 2];
            }
        }
        else
        {
            // One or two leftover indices are dropped, matching the rounding down in TrianglesOf.
            for (int j = 0; j + 2 < n; j += 3)
            {
                out[w++] = in[j];
                out[w++] = in[j + 1];
                out[w++] = in[j + 2];
            }
        }
    }
    starts[0] = 0;
    starts[1] = w;
    // The old arrays are released only here, since the loop reads from them.
    m_pIndices = std::move(out);
    m_pCmdStarts = std::move(starts);
    m_pCmdModes.reset();
    m_nCommands = 1;
    m_nPrimMode = kModeTriangles;
    return true;
}

int gxGroup::GetTextureId(int stage) const
{
    return (stage >= 0 && stage < m_nStages) ? m_texIds[stage] : -1;
}

unsigned gxGroup::GetStageFlags(int stage) const
{
    return (stage >= 0 && stage < m_nStages) ? m_stageFlags[stage] : 0xFFFFu;
}

int gxGroup::GetRangeStart(int k) const
{
    return (m_pCmdStarts && k >= 0 && k < m_nCommands) ? m_pCmdStarts[k] : 0;
}

int gxGroup::GetRangeEnd(int k) const
{
    return (m_pCmdStarts && k >= 0 && k < m_nCommands) ? m_pCmdStarts[k + 1] : 0;
}
