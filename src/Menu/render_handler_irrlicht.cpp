/*
 * Draws a gameswf movie with the OpenGL ES 1.x fixed pipeline. Shapes are transformed on the CPU
 * and collected in one vertex queue, which flush turns into a draw call; whatever changes the
 * texture, primitive mode, blend mode or mask has to flush first, or shapes already queued would
 * be drawn with the new state. Fill and line styles are set before the mesh that uses them and
 * take the colour transform of that moment. Clip masks live in the depth buffer, each level at its
 * own depth, in the order begin_submit_mask, mask shapes, end_submit_mask, clipped shapes,
 * disable_mask. Drawing belongs between begin_display and end_display, and a render cache can
 * record the transformed vertices and replay them later.
 */
#include "Menu/render_handler_irrlicht.h"

#include "Lib3D/Lib3D.h"
#include "Menu/bitmap_info_ogl.h"
#include "gameswf/render_cache.h"
#include "gameswf/texture_cache.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTwips = 20.f;          // per pixel
constexpr float kLowestMaskDepth = -0.99f; // below it the depth buffer starts over
constexpr int kBlendMultiply = 3;
constexpr int kBlendScreen = 4;
constexpr int kBlendOverlay = 13;

// Copied byte by byte so that memory holds r, g, b, a on any byte order, as glColorPointer reads
// four unsigned bytes.
uint32_t pack(const gameswf::rgba& c)
{
    uint32_t v;
    const uint8_t bytes[4] = {c.m_r, c.m_g, c.m_b, c.m_a};
    std::memcpy(&v, bytes, sizeof(v));
    return v;
}

// Whole pixels in twips: (truncated + 10) / 20 x 20, rounding down below 0.
float snap(float twips)
{
    if (!std::isfinite(twips))
        return 0.f;
    // 47.6 becomes 47 + 10 = 57, which is 2 whole pixels, so 40 twips; 50 becomes 60; -11 becomes
    // -1, and floor takes that to -20.
    const double t = std::trunc(static_cast<double>(twips)) + 10.0;
    return static_cast<float>(std::floor(t / kTwips) * kTwips);
}

bool uses_second_unit(int mode)
{
    // The blend functions of these three modes do not weight the source colour by its alpha, so a
    // further texture stage has to do it.
    return mode == kBlendMultiply || mode == kBlendScreen || mode == kBlendOverlay;
}

void load_matrix(const gameswf::matrix& m)
{
    // OpenGL takes the matrix column by column, so the translation comes in the last four values.
    // z passes through unchanged, which keeps mask depths intact.
    const float gl[16] = {m.m_[0][0], m.m_[1][0], 0.f, 0.f, m.m_[0][1], m.m_[1][1], 0.f, 0.f,
                          0.f,        0.f,        1.f, 0.f, m.m_[0][2], m.m_[1][2], 0.f, 1.f};
    glMultMatrixf(gl);
}

// Texture units of the context (at least 2 in OpenGL ES 1.1).
int texture_unit_count()
{
    // Asked once, at the first call, so a context must be current by then.
    static const int count = []
    {
        GLint n = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &n);
        return std::max(2, static_cast<int>(n));
    }();
    return count;
}

void disable_units(int from, int to)
{
    for (int unit = from; unit < to; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    // Unit 0 is left active, because the texture calls elsewhere in the handler expect it.
    glActiveTexture(GL_TEXTURE0);
}
} // namespace

render_handler_irrlicht::render_handler_irrlicht(gameswf::video_driver*)
{
    ensure_capacity(kInitialCapacity);
}

render_handler_irrlicht::~render_handler_irrlicht() = default;

// --- bitmaps ---

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_empty()
{
    return new bitmap_info_ogl;
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_alpha(int w, int h, const uint8_t* data)
{
    return new bitmap_info_ogl(w, h, data);
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_rgb(const gameswf::image& im)
{
    return new bitmap_info_ogl(im);
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_rgba(const gameswf::image& im)
{
    return new bitmap_info_ogl(im);
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_texture(void*)
{
    return new bitmap_info_ogl;
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_native(int w, int h,
                                                                         gameswf::array<uint8_t>& data)
{
    return new bitmap_info_ogl(w, h, data);
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_target(int, int)
{
    return nullptr;
}

// --- frame ---

void render_handler_irrlicht::setGLState()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

void render_handler_irrlicht::forget_core_state()
{
    // The handler calls OpenGL directly, behind the render core's back, so the core must drop the
    // state and bindings it remembers or it could skip calls that are needed.
    if (g_pLib3D)
    {
        g_pLib3D->InvaliadateRenderState();
        g_pLib3D->ForgetTexBindings();
    }
}

void render_handler_irrlicht::begin_display(const gameswf::rgba&, int x, int y, int w, int h, float x0,
                                            float x1, float y0, float y1)
{
    m_display_width = std::fabs(x1 - x0);
    m_display_height = std::fabs(y1 - y0);
    m_display[0] = x0;
    m_display[1] = x1;
    m_display[2] = y0;
    m_display[3] = y1;
    glViewport(x, y, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped here, so y grows downwards on the screen. This projection and the
    // glOrthof below each negate z, so together they leave it as it is: depth 1 is farthest and
    // lower values are nearer.
    glOrthof(-1.f, 1.f, 1.f, -1.f, -1.f, 1.f);
    if (m_orientation != gameswf::ORIENTATION_NORMAL)
        glRotatef(static_cast<float>(m_orientation) * 90.f, 0.f, 0.f, 1.f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The identity is saved under the display's matrix, and end_display pops back to it.
    glPushMatrix();
    glOrthof(x0, x1, y0, y1, -1.f, 1.f);
    forget_core_state();
    setGLState();
    release_texture_stages();
    glClientActiveTexture(GL_TEXTURE0);
    // glClear leaves the depth buffer alone while depth writes are off, so they are turned on just
    // for the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_mask_level = 0;
    m_mask_depths.clear();
    m_current_depth = 1.f;
    m_next_depth = 1.f;
    m_queue.count = 0;
    m_queue.texture = nullptr;
    m_queue.requested_blend = 0;
    // Matches no real mode, so the next flush sets the blend state again whatever setGLState left.
    m_queue.applied_blend = kBlendUnknown;
}

void render_handler_irrlicht::end_display()
{
    // Must come before the pop, since queued vertices are in display coordinates and still need
    // that matrix.
    flush();
    release_texture_stages();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    forget_core_state();
}

void render_handler_irrlicht::set_blend_mode(int mode)
{
    // Only the request is stored here; apply_blend_mode passes it to OpenGL at the next flush. The
    // vertices already queued are drawn first, under the old mode.
    if (mode != m_queue.requested_blend)
        flush();
    m_queue.requested_blend = mode;
}

void render_handler_irrlicht::clear_frame_buffer()
{
    // The clear colour is set through the render core when there is one, so that its own record
    // stays right.
    if (g_pLib3D)
    {
        GXColor none = {0, 0, 0, 0};
        g_pLib3D->SetClearColor(none);
    }
    else
        glClearColor(0.f, 0.f, 0.f, 0.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void render_handler_irrlicht::read_frame_buffer(int x, int y, int w, int h, uint8_t* out)
{
    // The caller's buffer must hold w x h x 4 bytes. OpenGL counts y from the bottom and returns
    // the lowest row first.
    if (!out || w <= 0 || h <= 0)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

void render_handler_irrlicht::set_render_cache(gameswf::render_cache* cache)
{
    // While a cache is set, draw_mesh and draw_bitmap draw and record at once; null stops the
    // recording.
    m_cache = cache;
    if (cache)
        cache->begin_recording();
}

bool render_handler_irrlicht::is_visible(const gameswf::rect& r)
{
    // Written as a negation, so a rectangle that just touches the edge, or one with NaN in it,
    // counts as visible.
    return !(r.m_x_max < 0.f || r.m_x_min > m_display_width || r.m_y_max < 0.f || r.m_y_min > m_display_height);
}

void render_handler_irrlicht::begin_display_callback()
{
    // The movie's shapes queued so far are drawn first: the callback's own
    // drawing and state (a clip rectangle) come after them.
    flush();
    release_texture_stages();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    forget_core_state(); // the game's drawing goes through the render core
}

void render_handler_irrlicht::end_display_callback()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // The callback may have left any state behind, so everything the queue relies on is set again.
    // The calls to begin and end must pair, or the matrix stacks go out of step.
    setGLState();
    release_texture_stages();
    glClientActiveTexture(GL_TEXTURE0);
    m_queue.applied_blend = kBlendUnknown;
    forget_core_state();
}

// --- the vertex queue ---

void render_handler_irrlicht::ensure_capacity(int n)
{
    if (n <= m_queue.capacity)
        return;
    // Grown only while empty (after a flush): the old arrays go.
    m_queue.capacity = n;
    m_queue.positions.assign(static_cast<size_t>(n) * 3, 0.f);
    m_queue.uvs.assign(static_cast<size_t>(n) * 2, 0.f);
    m_queue.colors.assign(static_cast<size_t>(n), 0);
}

void render_handler_irrlicht::queueBuffer(const float* positions, const float* uvs, uint32_t color, int n,
                                          unsigned mode)
{
    if (n <= 0)
        return;
    vertex_queue& q = m_queue;
    if (q.count > 0 && q.mode != mode)
        flush();
    // The 2 is room for the vertices that join strips. With capacity 100, 60 queued and a run of
    // 50, 112 does not fit: the queue is flushed and then grows to 200, if the maximum allows. A
    // single run longer than the maximum still gets its n + 3. The flush must come first, as
    // growing discards the contents.
    if (q.count + n + 2 >= q.capacity)
    {
        // A run longer than the queue: drawn in two calls this time, in one
        // from the next frame on.
        const bool overflow = q.count > 0;
        flush();
        ensure_capacity(std::max(overflow ? std::min(q.capacity * 2, kMaxCapacity) : q.capacity, n + 3));
    }
    q.mode = mode;
    auto append = [&](int i)
    {
        std::memcpy(&q.positions[static_cast<size_t>(q.count) * 3], positions + i * 3, 3 * sizeof(float));
        if (uvs)
            std::memcpy(&q.uvs[static_cast<size_t>(q.count) * 2], uvs + i * 2, 2 * sizeof(float));
        else
            q.uvs[static_cast<size_t>(q.count) * 2] = q.uvs[static_cast<size_t>(q.count) * 2 + 1] = 0.f;
        q.colors[static_cast<size_t>(q.count)] = color;
        ++q.count;
    };
    const bool strip = mode == GL_TRIANGLE_STRIP;
    // Two strips of 4 are queued as 4 + 1 and 1 + 4 + 1 vertices, 11 in all. The repeated corners
    // make triangles without area, so nothing is drawn between the quads and both go out in one
    // call.
    if (strip && q.count > 0)
    {
        append(0); // joins the previous strip with degenerate triangles
        ++m_statistics.degenerate_vertices;
    }
    for (int i = 0; i < n; ++i)
        append(i);
    if (strip)
    {
        append(n - 1);
        ++m_statistics.degenerate_vertices;
    }
    if (q.no_batching)
        flush();
}

void render_handler_irrlicht::queueIndexedTriangles(const float* positions, const float* uvs, uint32_t color,
                                                    int n, const uint16_t* indices, int count)
{
    if (count <= 0)
        return;
    vertex_queue& q = m_queue;
    if (q.count > 0 && q.mode != GL_TRIANGLES)
        flush();
    // Indices are expanded into plain vertices, so meshes with separate index lists can share a
    // draw call. count is the upper bound, as skipped indices take no room.
    if (q.count + count >= q.capacity)
    {
        const bool overflow = q.count > 0;
        flush();
        ensure_capacity(std::max(overflow ? std::min(q.capacity * 2, kMaxCapacity) : q.capacity, count + 1));
    }
    q.mode = GL_TRIANGLES;
    for (int k = 0; k < count; ++k)
    {
        const int i = indices[k];
        if (i >= n)
            continue; // an index outside the vertices is skipped
        std::memcpy(&q.positions[static_cast<size_t>(q.count) * 3], positions + i * 3, 3 * sizeof(float));
        if (uvs)
            std::memcpy(&q.uvs[static_cast<size_t>(q.count) * 2], uvs + i * 2, 2 * sizeof(float));
        q.colors[static_cast<size_t>(q.count)] = color;
        ++q.count;
    }
    if (q.no_batching)
        flush();
}

void render_handler_irrlicht::use_texture(gameswf::bitmap_info* texture, bool repeat,
                                          const texture_cxform_stages& stages)
{
    // Without a texture the repeat flag and the stages have no effect on the drawing, so a change
    // in them alone does not break the batch.
    if (texture != m_queue.texture.get_ptr() ||
        (texture && (repeat != m_queue.repeat || stages != m_queue.stages)))
        flush();
    m_queue.texture = texture;
    m_queue.repeat = repeat;
    m_queue.stages = stages;
}

void render_handler_irrlicht::set_texture_stages(unsigned texture)
{
    const int limit = texture_unit_count();
    int unit = 1;
    if (texture)
    {
        // Unit 0 holds the texture itself and extra stages start at unit 1. The applied blend mode
        // decides on the premultiply stage, so apply_blend_mode must have run before this.
        unit = m_queue.stages.apply(unit, limit, texture);
        if (uses_second_unit(m_queue.applied_blend) && unit < limit)
            premultiply_stage(unit++, texture);
    }
    // Turns off just the units left over from the last draw: if 3 were in use and 1 is now, units
    // 1 and 2 go off.
    if (unit < m_units_in_use)
        disable_units(unit, m_units_in_use);
    m_units_in_use = std::max(unit, 1);
}

void render_handler_irrlicht::release_texture_stages()
{
    // Unit 1 is turned off even when the count says it is unused, since drawing outside this
    // handler may have enabled it.
    disable_units(1, std::max(m_units_in_use, 2));
    m_units_in_use = 1;
}

void render_handler_irrlicht::apply_blend_mode()
{
    vertex_queue& q = m_queue;
    int mode = q.requested_blend;
    // Modes without a blend function here are drawn as normal alpha blending.
    if (mode != kBlendMask && !uses_second_unit(mode))
        mode = q.requested_blend = 0;
    if (mode == q.applied_blend)
        return;
    if (mode == kBlendMask)
    {
        // Mask shapes must write depth wherever they cover, even where they are transparent, so
        // neither blending nor the alpha test may interfere.
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
    else
    {
        glEnable(GL_BLEND);
        // With source 0.5 at full alpha over 0.8, multiply gives 0.5 x 0.8 = 0.4, screen 0.5 + 0.8
        // x 0.5 = 0.9, and overlay 0.4 + 0.8, which is clamped to 1.
        if (mode == kBlendMultiply)
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        else if (mode == kBlendScreen)
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        else if (mode == kBlendOverlay)
            glBlendFunc(GL_DST_COLOR, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.f);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    q.applied_blend = mode;
}

void render_handler_irrlicht::flush()
{
    vertex_queue& q = m_queue;
    if (q.count < 1)
        return;
    gameswf::texture_cache::unlock_all(q.context);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    gameswf::bitmap_info* texture = q.texture.get_ptr();
    unsigned name = 0;
    // Texturing starts off and layout turns it on again, so a bitmap without a texture is drawn in
    // plain vertex colours.
    glDisable(GL_TEXTURE_2D);
    if (texture)
    {
        texture->layout(); // binds and enables texturing when it has a texture
        if (texture->isKindOf(gameswf::bitmap_info::KIND_OGL))
        {
            bitmap_info_ogl* ogl = static_cast<bitmap_info_ogl*>(texture);
            ogl->set_wrap(q.repeat);
            name = ogl->get_texture();
        }
    }
    // The order matters: the blend mode first, as the texture stages depend on it, and the scale
    // of the first stage last.
    apply_blend_mode();
    set_texture_stages(name);
    const bool scaled = name && q.stages.scaled();
    if (scaled)
        q.stages.apply_scale();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, q.positions.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, q.colors.data());
    if (name)
    {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, q.uvs.data());
    }
    // glDrawArrays has read the client arrays by the time it returns, so the queue can be refilled
    // at once.
    glDrawArrays(q.mode, 0, q.count);
    if (scaled)
        texture_cxform_stages::restore_first_stage();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ++m_statistics.draw_calls;
    m_statistics.vertices += q.count;
    q.count = 0;
}

// --- styles ---

void render_handler_irrlicht::fill_style_disable(int index)
{
    // There are two fill slots; the meshes drawn here use slot 0, and other indices are ignored.
    if (index >= 0 && index < 2)
        m_fill[index] = style();
}

void render_handler_irrlicht::fill_style_color(int index, const gameswf::rgba& color)
{
    if (index < 0 || index >= 2)
        return;
    style& s = m_fill[index];
    s = style();
    s.kind = style::SOLID;
    // The colour transform is applied now, so a later change of m_cxform does not affect this
    // style.
    s.color = gameswf::transform_color(m_cxform, color);
}

void render_handler_irrlicht::fill_style_bitmap(int index, gameswf::bitmap_info* bitmap, const gameswf::matrix& m,
                                                bitmap_wrap_mode wrap)
{
    if (index < 0 || index >= 2)
        return;
    style& s = m_fill[index];
    s = style();
    s.kind = wrap == WRAP_REPEAT ? style::BITMAP_REPEAT : style::BITMAP_CLAMP;
    s.bitmap = bitmap;
    s.bitmap_matrix = m;
    s.cxform = m_cxform;
    s.additive_above_one = m_cxform.m_[0][1] > 1.f || m_cxform.m_[1][1] > 1.f || m_cxform.m_[2][1] > 1.f ||
                           m_cxform.m_[3][1] > 1.f;
    // A bitmap's colours are not known here, so the transform is split into stages that work on
    // the texels while drawing.
    s.stages = texture_cxform_stages::from(m_cxform);
}

void render_handler_irrlicht::line_style_disable()
{
    m_line = style();
}

void render_handler_irrlicht::line_style_color(const gameswf::rgba& color)
{
    m_line = style();
    m_line.kind = style::SOLID;
    m_line.color = gameswf::transform_color(m_cxform, color);
}

// --- drawing ---

void render_handler_irrlicht::draw_mesh(const float* coords, int n, const uint16_t* indices, int index_count,
                                        unsigned mode)
{
    const style& s = m_fill[0];
    if (!coords || n <= 0 || s.kind == style::NONE)
        return;
    // Points are transformed here and not by OpenGL, so shapes with different matrices can share
    // one draw call.
    m_transformed.resize(static_cast<size_t>(n) * 3);
    const bool textured = s.kind != style::SOLID && s.bitmap;
    m_mesh_uvs.resize(textured ? static_cast<size_t>(n) * 2 : 0);
    float bw = 1.f, bh = 1.f;
    if (textured)
    {
        // At least 1, so that a bitmap of zero size does not divide by zero below.
        bw = static_cast<float>(std::max(1, s.bitmap->get_width()));
        bh = static_cast<float>(std::max(1, s.bitmap->get_height()));
    }
    const gameswf::matrix& bm = s.bitmap_matrix;
    for (int i = 0; i < n; ++i)
    {
        const float x = coords[i * 2], y = coords[i * 2 + 1];
        float* out = &m_transformed[static_cast<size_t>(i) * 3];
        gameswf::transform_point(m_matrix, x, y, &out[0], &out[1]);
        out[2] = m_current_depth;
        if (textured)
        {
            // The bitmap matrix takes the untransformed point to bitmap pixels, and the size
            // scales that to texture coordinates: pixel 32 of a 64 wide bitmap gives 0.5.
            m_mesh_uvs[static_cast<size_t>(i) * 2] = (bm.m_[0][0] * x + bm.m_[0][1] * y + bm.m_[0][2]) / bw;
            m_mesh_uvs[static_cast<size_t>(i) * 2 + 1] = (bm.m_[1][0] * x + bm.m_[1][1] * y + bm.m_[1][2]) / bh;
        }
    }
    gameswf::rgba color = s.color;
    if (s.kind != style::SOLID)
    {
        // The multipliers' size; their signs and the additive terms are
        // texture stages.
        color.m_r = s.stages.m_multiplier[0];
        color.m_g = s.stages.m_multiplier[1];
        color.m_b = s.stages.m_multiplier[2];
        color.m_a = s.stages.m_multiplier[3];
    }
    const uint32_t packed = pack(color);
    const bool repeat = s.kind == style::BITMAP_REPEAT;
    // Has to come before queueing, because it may flush the shapes that use the previous texture.
    use_texture(textured ? s.bitmap.get_ptr() : nullptr, repeat, s.stages);
    const float* uvs = textured ? m_mesh_uvs.data() : nullptr;
    if (indices && index_count > 0)
        queueIndexedTriangles(m_transformed.data(), uvs, packed, n, indices, index_count);
    else
        queueBuffer(m_transformed.data(), uvs, packed, n, mode);
    if (m_cache)
    {
        const int cache_mode =
            mode == GL_TRIANGLE_STRIP ? gameswf::render_cache::MODE_STRIP : gameswf::render_cache::MODE_TRIANGLES;
        if (indices && index_count > 0)
        {
            // Recorded unindexed, as the triangles they make.
            gameswf::array<float> xyz, uv;
            for (int k = 0; k < index_count; ++k)
            {
                const int i = indices[k];
                if (i >= n)
                    continue;
                xyz.insert(xyz.end(), &m_transformed[static_cast<size_t>(i) * 3],
                           &m_transformed[static_cast<size_t>(i) * 3] + 3);
                if (uvs)
                    uv.insert(uv.end(), uvs + i * 2, uvs + i * 2 + 2);
            }
            m_cache->record(m_queue.texture.get_ptr(), packed, xyz.data(), uvs ? uv.data() : nullptr,
                            static_cast<int>(xyz.size() / 3), gameswf::render_cache::MODE_TRIANGLES, repeat);
        }
        else
            m_cache->record(m_queue.texture.get_ptr(), packed, m_transformed.data(), uvs, n, cache_mode, repeat);
    }
}

void render_handler_irrlicht::draw_mesh_strip(const float* coords, int vertex_count)
{
    draw_mesh(coords, vertex_count, nullptr, 0, GL_TRIANGLE_STRIP);
}

void render_handler_irrlicht::draw_triangle_list(const float* coords, int vertex_count, const uint16_t* indices,
                                                 int index_count)
{
    draw_mesh(coords, vertex_count, indices, index_count, GL_TRIANGLES);
}

void render_handler_irrlicht::draw_line_strip(const float* coords, int vertex_count)
{
    // Only strips of exactly five points are drawn, enough for a closed four-sided outline.
    if (!coords || vertex_count != 5 || m_line.kind == style::NONE)
        return;
    // Lines bypass the queue, so the shapes queued before them are drawn first to keep the order.
    flush();
    use_texture(nullptr, false);
    glDisable(GL_TEXTURE_2D);
    apply_blend_mode();
    set_texture_stages(0);
    const gameswf::rgba& c = m_line.color;
    glColor4ub(c.m_r, c.m_g, c.m_b, c.m_a);
    const float r0 = std::sqrt(m_matrix.m_[0][0] * m_matrix.m_[0][0] + m_matrix.m_[0][1] * m_matrix.m_[0][1]);
    const float r1 = std::sqrt(m_matrix.m_[1][0] * m_matrix.m_[1][0] + m_matrix.m_[1][1] * m_matrix.m_[1][1]);
    // The mean length of the matrix's two rows serves as the scale: rows of length 1 and 2 with a
    // line of 40 twips give 3 x 40 x 0.5 / 20 = 3 pixels. The negated test below also turns a NaN
    // width into 1.
    float width = (r0 + r1) * m_line_width * 0.5f / kTwips;
    if (!(width >= 1.f))
        width = 1.f;
    float points[15];
    for (int i = 0; i < 5; ++i)
    {
        points[i * 3] = coords[i * 2];
        points[i * 3 + 1] = coords[i * 2 + 1];
        points[i * 3 + 2] = m_current_depth;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Unlike meshes, these points are transformed by OpenGL, so the matrix is pushed just for the
    // two calls.
    load_matrix(m_matrix);
    glLineWidth(width);
    glPointSize(width);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, points);
    glDrawArrays(GL_LINE_STRIP, 0, 5);
    // Points as wide as the line cover the gaps at its corners.
    glDrawArrays(GL_POINTS, 0, 5);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1.f);
    glPointSize(1.f);
    glPopMatrix();
    glColor4f(1.f, 1.f, 1.f, 1.f);
    m_statistics.draw_calls += 2;
    m_statistics.vertices += 10;
}

void render_handler_irrlicht::draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bitmap,
                                          const gameswf::rect& coords, const gameswf::rect& uv,
                                          const gameswf::rgba& color)
{
    use_texture(bitmap, false);
    float p[12];
    gameswf::transform_point(m, coords.m_x_min, coords.m_y_min, &p[0], &p[1]);
    gameswf::transform_point(m, coords.m_x_max, coords.m_y_min, &p[3], &p[4]);
    gameswf::transform_point(m, coords.m_x_min, coords.m_y_max, &p[6], &p[7]);
    // The transform is affine, so the fourth corner follows from the other three as p1 + p2 - p0.
    // It is computed before snapping, which then rounds each corner to a whole pixel.
    p[9] = p[3] + p[6] - p[0];
    p[10] = p[4] + p[7] - p[1];
    for (int i = 0; i < 4; ++i)
    {
        p[i * 3] = snap(p[i * 3]);
        p[i * 3 + 1] = snap(p[i * 3 + 1]);
        p[i * 3 + 2] = m_current_depth;
    }
    const float t[8] = {uv.m_x_min, uv.m_y_min, uv.m_x_max, uv.m_y_min,
                        uv.m_x_min, uv.m_y_max, uv.m_x_max, uv.m_y_max};
    const uint32_t packed = pack(color);
    queueBuffer(p, t, packed, 4, GL_TRIANGLE_STRIP);
    if (m_cache)
        m_cache->record(bitmap, packed, p, t, 4, gameswf::render_cache::MODE_STRIP);
}

void render_handler_irrlicht::draw(gameswf::render_cache* cache)
{
    if (!cache)
        return;
    const gameswf::array<float>& positions = cache->get_positions();
    const gameswf::array<float>& uvs = cache->get_uvs();
    for (const gameswf::render_cache::entry& e : cache->get_entries())
    {
        // Entries that are empty or reach past the recorded positions are skipped.
        if (e.m_count <= 0 || static_cast<size_t>(e.m_first + e.m_count) * 3 > positions.size())
            continue;
        use_texture(e.m_texture.get_ptr(), e.m_repeat);
        const float* xyz = &positions[static_cast<size_t>(e.m_first) * 3];
        // Recorded vertices keep the depth they were recorded at. Under a mask the test is for
        // equality with the present mask's depth, so a copy gets that depth; without a mask the
        // depth test is off and the recorded one does no harm.
        if (m_mask_level > 0)
        {
            m_transformed.assign(xyz, xyz + static_cast<size_t>(e.m_count) * 3);
            for (int i = 0; i < e.m_count; ++i)
                m_transformed[static_cast<size_t>(i) * 3 + 2] = m_current_depth;
            xyz = m_transformed.data();
        }
        const unsigned mode = e.m_mode == gameswf::render_cache::MODE_TRIANGLES ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
        queueBuffer(xyz, &uvs[static_cast<size_t>(e.m_first) * 2], e.m_color, e.m_count, mode);
    }
}

// --- masks ---

void render_handler_irrlicht::begin_submit_mask()
{
    flush();
    // Starting over is possible only outside all masks, since clearing would also erase an
    // enclosing mask.
    if (m_mask_level == 0 && m_next_depth - kMaskDepthStep < kLowestMaskDepth)
    {
        // Every depth of this display is spent: the depth buffer starts over.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        m_next_depth = 1.f;
    }
    m_blend_before_mask.push_back(m_queue.requested_blend);
    set_blend_mode(kBlendMask);
    ++m_mask_level;
    // Each mask lies nearer than those before it, so it passes GL_LEQUAL over their leftovers
    // without a clear. With a step of 0.01, for example, the first is at 0.99 and the next at
    // 0.98. A nested mask that finds no depth left shares the last one.
    if (m_next_depth - kMaskDepthStep >= kLowestMaskDepth)
        m_next_depth -= kMaskDepthStep;
    m_current_depth = m_next_depth;
    m_mask_depths.push_back(m_current_depth);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Mask shapes leave only depth behind, no colour.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void render_handler_irrlicht::end_submit_mask()
{
    // The mask's shapes must reach the depth buffer while depth writes are on and colour writes
    // off, so they are flushed before either is switched back.
    flush();
    int mode = 0;
    if (!m_blend_before_mask.empty())
    {
        mode = m_blend_before_mask.back();
        m_blend_before_mask.pop_back();
    }
    set_blend_mode(mode);
    glEnable(GL_DEPTH_TEST);
    // Clipped shapes are drawn at the mask's own depth, so they pass only where the buffer holds
    // exactly that value. Depth writes stay off to leave the mask unchanged.
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void render_handler_irrlicht::disable_mask()
{
    flush();
    if (m_mask_level > 0)
        --m_mask_level;
    if (!m_mask_depths.empty())
        m_mask_depths.pop_back();
    if (m_mask_depths.empty())
    {
        m_mask_level = 0;
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return; // the current depth is not raised: the next mask takes a new one
    }
    // The enclosing mask goes on clipping. The inner mask's pixels (nearer
    // than the enclosing one's) are given back to it first, so that what the
    // enclosing clip draws next is not cut where the inner mask lay.
    const float outer = m_mask_depths.back();
    const float quad[12] = {m_display[0], m_display[2], outer, m_display[1], m_display[2], outer,
                            m_display[0], m_display[3], outer, m_display[1], m_display[3], outer};
    glEnable(GL_DEPTH_TEST);
    // The quad covers the whole display at the outer depth. It overwrites stored depths that are
    // nearer, where the inner mask lay, and leaves farther ones alone, so those pixels stay
    // clipped.
    glDepthFunc(GL_GEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    ++m_statistics.draw_calls;
    m_statistics.vertices += 4;
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Shapes must again match the outer mask. m_next_depth is not raised, so a further inner mask
    // gets a fresh depth if one is left.
    m_current_depth = outer;
}

// --- factory and the unused GLU replacements ---

namespace gameswf
{

render_handler* create_render_handler_irrlicht(video_driver* driver)
{
    return new render_handler_irrlicht(driver);
}

void gluLookAt(float eye_x, float eye_y, float eye_z, float centre_x, float centre_y, float centre_z, float up_x,
               float up_y, float up_z)
{
    float f[3] = {centre_x - eye_x, centre_y - eye_y, centre_z - eye_z};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // When eye and centre coincide the vector stays zero and is not divided into NaN; the side
    // vector below is treated alike.
    if (fl > 0.f)
        for (float& v : f)
            v /= fl;
    float up[3] = {up_x, up_y, up_z};
    // side = f x up, then up' = side x f
    float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (sl > 0.f)
        for (float& v : s)
            v /= sl;
    // f and s are perpendicular unit vectors, so their product needs no scaling. From eye (0, 0,
    // 5) towards the origin with y up, f is (0, 0, -1), s (1, 0, 0) and u (0, 1, 0).
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const float m[16] = {s[0], u[0], -f[0], 0.f, s[1], u[1], -f[1], 0.f, s[2], u[2], -f[2], 0.f, 0.f, 0.f, 0.f, 1.f};
    glMultMatrixf(m);
    // Issued last, so it acts on points first: the eye moves to the origin before the rotation.
    glTranslatef(-eye_x, -eye_y, -eye_z);
}

// Leaves the current matrix as it is.
void gluPerspective(float, float, float, float) {}

} // namespace gameswf
