// Loading of the promotion sprites: the five blocks, their checks and the atlas.
#include "promotion/src/sprites/ASpriteXPR.h"

#include "promotion/src/files/XPRFiles.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/XPRImages.h"
#include "promotion/src/util/XPRLog.h"
#include "promotion/src/util/XPRMemory.h"

namespace xpr
{
namespace
{
constexpr int kModuleBytes = 10;
constexpr int kFrameModuleBytes = 8;
constexpr int kFrameBytes = 12;
constexpr int kFrameSkippedBytes = 8;
constexpr int kAnimFrameBytes = 10;
constexpr int kAnimationBytes = 4;

int ReadU16(XPRLZMAFile& file)
{
    return file.readShort() & 0xFFFF; // the reader sign-extends
}

int16_t ReadS16(XPRLZMAFile& file)
{
    return static_cast<int16_t>(file.readShort());
}

// One block: its u16 count and count records of recordBytes each, read by
// readOne. False (logged) when the count or the records are cut, the count
// promises more bytes than the file holds, or the array cannot be allocated.
template <typename T, typename ReadOne>
bool ReadBlock(XPRLZMAFile& file, const char* name, const char* what, int recordBytes,
               std::unique_ptr<T[]>& out, int& count, ReadOne readOne)
{
    count = 0;
    const int n = ReadU16(file);
    if (file.shortRead())
    {
        LogXPR("sprite %s: cut before its %s", name, what);
        return false;
    }
    if (n > file.remaining() / recordBytes)
    {
        LogXPR("sprite %s: %d %s need more than the %d bytes left", name, n, what, file.remaining());
        return false;
    }
    if (n == 0)
        return true;
    out.reset(new (NEW_XPR) T[static_cast<size_t>(n)]);
    if (!out)
    {
        LogXPR("sprite %s: no memory for %d %s", name, n, what);
        return false;
    }
    for (int i = 0; i < n; ++i)
        readOne(file, out[i]);
    if (file.shortRead())
    {
        LogXPR("sprite %s: %s cut", name, what);
        return false;
    }
    count = n;
    return true;
}

// The first of n items (frames, animations) whose range first .. first +
// count - 1 runs past total, or -1.
template <typename T> int FirstRangeOutside(const T* items, int n, int total)
{
    for (int i = 0; i < n; ++i)
        if (items[i].first + items[i].count > total) // both u16: no overflow
            return i;
    return -1;
}
} // namespace

int ASpriteXPR::loadSprite(const char* name, const char* folder, bool loadImages)
{
    release();
    char path[kPathSize];
    if (!name || !folder || !FormatPath(path, sizeof(path), "%s/%s_sprite.bsprite", folder, name))
    {
        LogXPR("sprite %s: no path", name ? name : "(none)");
        return kFileMissing;
    }
    XPRLZMAFile* file = XPRLZMAFile::Open(path);
    if (!file)
    {
        LogXPR("sprite %s: missing file %s", name, path);
        return kFileMissing;
    }
    const int result = loadSprite(*file, name);
    XPRLZMAFile::Close(file);
    if (result != kLoaded || !loadImages)
        return result;

    if (!FormatPath(path, sizeof(path), "%s/%s_image.mp3", folder, name))
    {
        LogXPR("sprite %s: no path for its atlas", name);
        return kLoaded;
    }
    m_image.reset(loadImageFromFile(path));
    if (!m_image)
    {
        LogXPR("sprite %s: no atlas image %s; nothing of it is drawn", name, path);
        return kLoaded;
    }
    m_texWidth = m_image->m_texWidth;
    m_texHeight = m_image->m_texHeight;
    return kLoaded;
}

int ASpriteXPR::loadSprite(XPRLZMAFile& file, const char* name)
{
    release();
    if (!name)
        name = "(unnamed)";
    int result = ReadBlocks(file, name);
    if (result == kLoaded)
        result = CheckIndices(name);
    if (result == kLoaded)
        result = CheckNesting(name);
    if (result != kLoaded)
        release();
    return result;
}

int ASpriteXPR::ReadBlocks(XPRLZMAFile& file, const char* name)
{
    m_format = static_cast<uint8_t>(file.readChar() & 0xFF);
    if (file.shortRead())
    {
        LogXPR("sprite %s: cut before its modules", name);
        return kModulesFailed;
    }
    if (!ReadBlock(file, name, "modules", kModuleBytes, m_modules, m_moduleCount,
                   [](XPRLZMAFile& f, Module& m)
                   {
                       m.kind = static_cast<uint16_t>(ReadU16(f));
                       m.x = ReadS16(f);
                       m.y = ReadS16(f);
                       m.width = static_cast<uint16_t>(ReadU16(f));
                       m.height = static_cast<uint16_t>(ReadU16(f));
                   }))
        return kModulesFailed;
    if (!ReadBlock(file, name, "frame modules", kFrameModuleBytes, m_frameModules, m_frameModuleCount,
                   [](XPRLZMAFile& f, FrameModule& m)
                   {
                       m.index = static_cast<uint16_t>(ReadU16(f));
                       m.x = ReadS16(f);
                       m.y = ReadS16(f);
                       m.flags = static_cast<uint16_t>(ReadU16(f));
                   }))
        return kFrameModulesFailed;
    if (!ReadBlock(file, name, "frames", kFrameBytes, m_frames, m_frameCount,
                   [](XPRLZMAFile& f, Frame& fr)
                   {
                       fr.count = static_cast<uint16_t>(ReadU16(f));
                       fr.first = static_cast<uint16_t>(ReadU16(f));
                       f.skip(kFrameSkippedBytes);
                   }))
        return kFramesFailed;
    if (!ReadBlock(file, name, "animation frames", kAnimFrameBytes, m_animFrames, m_animFrameCount,
                   [](XPRLZMAFile& f, AnimFrame& a)
                   {
                       a.frame = static_cast<uint16_t>(ReadU16(f));
                       a.duration = static_cast<uint16_t>(ReadU16(f));
                       a.x = ReadS16(f);
                       a.y = ReadS16(f);
                       a.flags = static_cast<uint16_t>(ReadU16(f));
                   }))
        return kAnimFramesFailed;
    if (!ReadBlock(file, name, "animations", kAnimationBytes, m_animations, m_animationCount,
                   [](XPRLZMAFile& f, Animation& a)
                   {
                       a.count = static_cast<uint16_t>(ReadU16(f));
                       a.first = static_cast<uint16_t>(ReadU16(f));
                   }))
        return kAnimationsFailed;
    return kLoaded;
}

int ASpriteXPR::CheckIndices(const char* name) const
{
    for (int i = 0; i < m_frameModuleCount; ++i)
    {
        const FrameModule& fm = m_frameModules[i];
        const bool nested = (fm.flags & kNestedFrame) != 0;
        const int limit = nested ? m_frameCount : m_moduleCount;
        if (fm.index >= limit)
        {
            LogXPR("sprite %s: frame module %d names %s %d of %d", name, i, nested ? "frame" : "module",
                   fm.index, limit);
            return kFrameModulesFailed;
        }
    }
    const int frame = FirstRangeOutside(m_frames.get(), m_frameCount, m_frameModuleCount);
    if (frame >= 0)
    {
        LogXPR("sprite %s: frame %d uses frame modules %d + %d of %d", name, frame, m_frames[frame].first,
               m_frames[frame].count, m_frameModuleCount);
        return kFramesFailed;
    }
    for (int i = 0; i < m_animFrameCount; ++i)
        if (m_animFrames[i].frame >= m_frameCount)
        {
            LogXPR("sprite %s: animation frame %d names frame %d of %d", name, i, m_animFrames[i].frame,
                   m_frameCount);
            return kAnimFramesFailed;
        }
    const int animation = FirstRangeOutside(m_animations.get(), m_animationCount, m_animFrameCount);
    if (animation >= 0)
    {
        LogXPR("sprite %s: animation %d uses animation frames %d + %d of %d", name, animation,
               m_animations[animation].first, m_animations[animation].count, m_animFrameCount);
        return kAnimationsFailed;
    }
    return kLoaded;
}

namespace
{
constexpr int8_t kUnknown = 0;
constexpr int8_t kOnWalk = -1;
constexpr int kCycle = -1;
constexpr int kTooDeep = -2;

// The number of frames on the longest chain of nested frames from frame f
// (1 without nested frames), memoised in depth; kCycle or kTooDeep when f
// lies on a cycle or the chain from the top frame grows past the limit. level
// is f's place on the chain walked so far (1 for a top frame).
int NestingDepth(const ASpriteXPR& sprite, int f, int level, int8_t* depth)
{
    if (depth[f] > 0)
        return depth[f];
    if (depth[f] == kOnWalk)
        return kCycle;
    if (level > ASpriteXPR::kMaxFrameNesting)
        return kTooDeep;
    depth[f] = kOnWalk;
    int d = 1;
    const ASpriteXPR::Frame& frame = sprite.m_frames[f];
    for (int i = 0; i < frame.count; ++i)
    {
        const ASpriteXPR::FrameModule& fm = sprite.m_frameModules[frame.first + i];
        if (!(fm.flags & ASpriteXPR::kNestedFrame))
            continue;
        const int sub = NestingDepth(sprite, fm.index, level + 1, depth);
        if (sub < 0)
            return sub;
        if (1 + sub > ASpriteXPR::kMaxFrameNesting)
            return kTooDeep;
        if (1 + sub > d)
            d = 1 + sub;
    }
    depth[f] = static_cast<int8_t>(d);
    return d;
}
} // namespace

int ASpriteXPR::CheckNesting(const char* name) const
{
    if (m_frameCount == 0)
        return kLoaded;
    std::unique_ptr<int8_t[]> depth(new (NEW_XPR) int8_t[static_cast<size_t>(m_frameCount)]);
    if (!depth)
    {
        LogXPR("sprite %s: no memory to check its %d frames", name, m_frameCount);
        return kFramesFailed;
    }
    for (int f = 0; f < m_frameCount; ++f)
    {
        if (depth[f] != kUnknown)
            continue;
        const int d = NestingDepth(*this, f, 1, depth.get());
        if (d == kCycle)
        {
            LogXPR("sprite %s: frame %d leads into a cycle of nested frames", name, f);
            return kFramesFailed;
        }
        if (d == kTooDeep)
        {
            LogXPR("sprite %s: frame %d nests frames deeper than %d", name, f, kMaxFrameNesting);
            return kFramesFailed;
        }
    }
    return kLoaded;
}

} // namespace xpr
