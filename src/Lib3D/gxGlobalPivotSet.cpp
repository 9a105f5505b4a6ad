/*
 * Holds an object's pivots and works out their matrices on demand from an animation's channels.
 * Compute climbs to both parents first, and one bit per pivot keeps a shared parent from being
 * computed twice. ClearComputed must therefore run before evaluating another time or instance, or
 * the earlier matrices are kept. Parents are filled in after Init and checked by ValidateParents.
 */
#include "Lib3D/gxGlobalPivotSet.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/gxAnimation.h"
#include "Lib3D/gxCurve.h"
#include "app/AppLog.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{

const Matrix& Identity()
{
    static const Matrix identity = []
    {
        Matrix m;
        m.LoadIdentity();
        return m;
    }();
    return identity;
}

} // namespace

int gxGlobalPivotSet::Init(int count)
{
    m_pPivots.reset();
    m_pComputed.reset();
    m_nCount = 0;
    if (count < 0)
        return -1;
    // One bit per pivot, with at least one word even for an empty set: 31 pivots take 1 word, 32
    // take 2. ClearComputed repeats this formula and must stay in step with it.
    const int words = (count >> 5) + 1;
    std::unique_ptr<gxGlobalPivot[]> pivots(new (std::nothrow) gxGlobalPivot[count > 0 ? count : 1]);
    std::unique_ptr<uint32_t[]> bits(new (std::nothrow) uint32_t[words]());
    if (!pivots || !bits)
        return -1;
    m_pPivots = std::move(pivots);
    m_pComputed = std::move(bits);
    m_nCount = count;
    return 0;
}

bool gxGlobalPivotSet::ValidateParents() const
{
    for (int g = 0; g < m_nCount; ++g)
    {
        // Must come before the passes below, since done() uses a parent as an index into resolved
        // and excludes only negative ones.
        if (m_pPivots[g].m_nRotParent >= m_nCount || m_pPivots[g].m_nTransParent >= m_nCount)
            return false;
    }
    // Resolve pivots whose parents are all resolved until nothing changes; a
    // pivot left over lies on a cycle or below one.
    std::vector<uint8_t> resolved(static_cast<size_t>(m_nCount), 0);
    auto done = [&](int parent) { return parent < 0 || resolved[static_cast<size_t>(parent)] != 0; };
    int left = m_nCount;
    bool changed = true;
    while (left > 0 && changed)
    {
        // A pass that resolves nothing ends the loop: two pivots that are each other's parent
        // leave left at 2, and the set is refused. Children stored before their parents merely
        // need more passes.
        changed = false;
        for (int g = 0; g < m_nCount; ++g)
        {
            if (!resolved[static_cast<size_t>(g)] && done(m_pPivots[g].m_nRotParent) &&
                done(m_pPivots[g].m_nTransParent))
            {
                resolved[static_cast<size_t>(g)] = 1;
                --left;
                changed = true;
            }
        }
    }
    return left == 0;
}

void gxGlobalPivotSet::ClearComputed()
{
    if (m_pComputed)
        std::memset(m_pComputed.get(), 0, sizeof(uint32_t) * static_cast<size_t>((m_nCount >> 5) + 1));
}

const Matrix* gxGlobalPivotSet::Parent(int index) const
{
    return index >= 0 && index < m_nCount ? &m_pPivots[index].m_matrix : &Identity();
}

void gxGlobalPivotSet::Compute(int g, float t, gxAnimation& animation, const CCamera* camera)
{
    if (g < 0)
        return;
    if (g >= m_nCount)
    {
        LogFailedCheck();
        return;
    }
    if (IsComputed(g))
        return;
    // Marked before the parents, so that even a cycle ValidateParents would
    // refuse ends here instead of recursing without end.
    SetComputed(g);
    gxGlobalPivot& pivot = m_pPivots[g];
    Compute(pivot.m_nRotParent, t, animation, camera);
    Compute(pivot.m_nTransParent, t, animation, camera);
    const Matrix& rotParent = *Parent(pivot.m_nRotParent);
    const Matrix& transParent = *Parent(pivot.m_nTransParent);

    float v[3];
    // Channels come in pairs, translation then rotation: pivot 3 uses channels 6 and 7.
    animation.EvalTranslation(2 * g, t, v, 3);
    const int kind = animation.GetChannelKind(2 * g + 1);
    if (kind == gxCurve::kLookAt)
    {
        const Matrix& cameraMatrix = camera ? camera->GetCameraMatrix() : Identity();
        const Matrix& view = camera ? *camera->GetViewMatrix() : Identity();
        Matrix world;
        // The camera matrix takes the parent's space to world space, where the facing frame is
        // built; the view matrix then brings that frame back. It already carries the position, so
        // this branch returns before the common translation step.
        world.SetMult(&cameraMatrix, &transParent);
        world.TransformVector(v);
        Matrix facing;
        static_cast<const gxLookAtCurve*>(animation.GetCurve(2 * g + 1))->compute(cameraMatrix, facing, v);
        pivot.m_matrix.SetMult(&view, &facing);
        return;
    }
    if (kind == gxCurve::kCopyRot)
    {
        // The copied translation is replaced below by this pivot's own.
        pivot.m_matrix = rotParent;
    }
    else
    {
        float q[4];
        animation.EvalRotation(2 * g + 1, t, q, 4);
        Matrix rotation;
        rotation.SetQuaternion(q[0], q[1], q[2], q[3]);
        pivot.m_matrix.SetMult(&rotParent, &rotation);
    }
    // The translation goes in last, because both branches above overwrite the whole matrix.
    transParent.TransformVector(v);
    pivot.m_matrix.SetTranslation(v[0], v[1], v[2]);
}
