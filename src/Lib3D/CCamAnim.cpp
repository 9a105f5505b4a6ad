#include "Lib3D/CCamAnim.h"

#include "Lib3D/CGameCamera.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Matrix.h"
#include "app/AppLog.h"
#include "car/CCarBase.h"

#include <cstdint>
#include <limits>

namespace
{

int32_t ClampToInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int64_t ToFixed(int value)
{
    return static_cast<int64_t>(value) * (int64_t{1} << CCamAnim::kFixedShift);
}
} // namespace

void CCamAnim::Reset()
{
    for (Channel& c : m_channels)
    {
        c.scale = 1;
        c.offset = 0;
        c.value = 0;
        c.keys.clear();
    }
    m_nFrame = 0;
    m_nLength = 0;
    m_bEnded = 0;
}

void CCamAnim::LoadAnim(const CCamAnimData* data)
{
    Reset();
    if (!data || data->count <= 0)
        return;
    const CCamAnimKey* keys = data->keys;
    for (int i = 0; i < data->count; ++i)
    {
        AddKeyFrame(0, keys[i].x, keys[i].frame);
        AddKeyFrame(1, keys[i].y, keys[i].frame);
        AddKeyFrame(2, keys[i].z, keys[i].frame);
    }
    m_nLength = keys[data->count - 1].frame;
}

void CCamAnim::AddKeyFrame(int channel, int value, int frame)
{
    if (!IsChannel(channel))
    {
        LogFailedCheck();
        return;
    }
    m_channels[channel].keys.push_back(Key{value, frame});
}

void CCamAnim::Update()
{
    if (m_bEnded)
        return;
    bool anyKeys = false;
    for (Channel& c : m_channels)
    {
        if (c.keys.empty())
            continue;
        const Key& goal = c.keys.front();
        if (goal.frame > m_nFrame)
        {
            const int64_t framesLeft = static_cast<int64_t>(goal.frame) - m_nFrame;
            const int64_t delta = (ToFixed(goal.value) - c.value) / framesLeft;
            c.value = ClampToInt32(c.value + delta);
        }
        else
        {
            // On its frame, or already behind the counter (a key added late, or
            // out of order): taken exactly and consumed, so the channel never
            // stalls on it.
            c.value = ClampToInt32(ToFixed(goal.value));
            c.keys.erase(c.keys.begin());
        }
        anyKeys = anyKeys || !c.keys.empty();
    }
    if (!anyKeys)
        m_bEnded = 1;
    if (m_nFrame < std::numeric_limits<int>::max())
        ++m_nFrame;
}

bool CCamAnim::HasEnded() const
{
    return m_bEnded != 0 || (m_nLength != 0 && m_nFrame >= m_nLength);
}

int CCamAnim::GetValue(int channel) const
{
    if (!IsChannel(channel))
        return 0;
    const Channel& c = m_channels[channel];
    const int64_t v = static_cast<int64_t>(c.scale) * (c.value >> kFixedShift) + c.offset;
    return ClampToInt32(v);
}

Vector3d CCamAnim::ComputeEye(const Vector3d& carPos, float pitch, float heading, float roll) const
{
    Matrix turn;
    turn.LoadIdentity();
    turn.RotateX(pitch);
    turn.RotateY(heading + kPi);
    turn.RotateZ(roll);
    const Vector3d offset(static_cast<float>(GetValue(0)), static_cast<float>(GetValue(1)),
                          static_cast<float>(GetValue(2)));
    Vector3d turned;
    turn.RotateVector(&offset, &turned);
    return carPos + turned;
}

void CCamAnim::GetCamera(CGameCamera* cam, CCarBase* car) const
{
    if (!cam || !car)
        return;
    cam->m_eye = ComputeEye(car->m_pos, car->m_angles.x, car->m_angles.y, car->m_angles.z);
}

void CCamAnim::SetScale(int channel, int scale)
{
    if (IsChannel(channel))
        m_channels[channel].scale = scale;
}

void CCamAnim::SetOffset(int channel, int offset)
{
    if (IsChannel(channel))
        m_channels[channel].offset = offset;
}

bool CCamAnim::HasKeys(int channel) const
{
    return IsChannel(channel) && !m_channels[channel].keys.empty();
}
