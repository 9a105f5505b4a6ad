// Key-frame animation of up to eleven camera channels: each channel's 20.12
// fixed-point value moves linearly from key to key, one frame per Update. The
// race camera carries two; nothing drives them in this game.
#pragma once

#include "Lib3D/Vector3d.h"

#include <cstdint>
#include <vector>

class CCarBase;
class CGameCamera;

// One key of the packed animation data: an eye offset x, y, z (integer cm) at
// a frame number.
struct CCamAnimKey
{
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t frame;
};
static_assert(sizeof(CCamAnimKey) == 16, "camera animation keys are 16 bytes");

// Camera animation data as it is laid out in memory: a count followed by that
// many keys. Allocate it with room for the keys (e.g. over an int32_t buffer).
struct CCamAnimData
{
    int32_t count;
    CCamAnimKey keys[1]; // count entries
};

class CCamAnim
{
public:
    static constexpr int kChannels = 11;
    static constexpr int kFixedShift = 12; // 20.12 fixed point

    CCamAnim() { Reset(); }

    // Empty key lists, scales 1, offsets and values 0, counter 0, no length, not
    // ended.
    void Reset();
    // Resets, then adds every key's x, y and z to channels 0, 1 and 2 at its
    // frame; the length becomes the last key's frame. Null data, or a count
    // below 0, leaves the animation reset.
    void LoadAnim(const CCamAnimData* data);
    // Appends a key; a channel outside 0..10 is a failed check and adds nothing.
    void AddKeyFrame(int channel, int value, int frame);
    // One frame: every channel moves toward its first key by (key - value) /
    // (key frame - counter); a key at or before the counter is taken exactly and
    // removed. Ends when no channel has keys left. Nothing once ended.
    void Update();
    // Ended, or a length is set and the counter has reached it.
    bool HasEnded() const;
    // scale x (value >> 12) + offset; 0 for a channel outside 0..10.
    int GetValue(int channel) const;
    // The eye GetCamera gives the race camera: the car position plus channels 0,
    // 1 and 2 turned by RotateX(pitch), RotateY(heading + pi), RotateZ(roll)
    // (radians).
    Vector3d ComputeEye(const Vector3d& carPos, float pitch, float heading, float roll) const;
    // Puts the race camera's eye at ComputeEye of the car's position and its
    // pitch, heading and roll. Nothing when either is null.
    void GetCamera(CGameCamera* cam, CCarBase* car) const;

    void SetScale(int channel, int scale);
    void SetOffset(int channel, int offset);
    int GetFrame() const { return m_nFrame; }
    int GetLength() const { return m_nLength; }
    bool HasKeys(int channel) const;

private:
    struct Key
    {
        int value; // integer units, not fixed point
        int frame;
    };
    struct Channel
    {
        int scale = 1;
        int offset = 0;
        int32_t value = 0;     // 20.12 fixed point
        std::vector<Key> keys; // in the order added; the first is the next goal
    };

    static bool IsChannel(int channel) { return channel >= 0 && channel < kChannels; }

    int m_nFrame = 0;  // frames played
    int m_nLength = 0; // last key frame, 0 = endless
    uint8_t m_bEnded = 0;
    Channel m_channels[kChannels];
};
