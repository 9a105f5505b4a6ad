// The OpenGL ES back end of the SWF player on a headless context: texture
// sizes, PVR uploads, the batched vertex queue, masks through depth, blend
// modes, orientations, bitmap fills, line strips, render caches and the
// texture list a lost context goes through.
#include "SwfBackEndFixture.h"

#include "NativeImageWriter.h"

#include "gameswf/render_cache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using namespace swfbackend;

// The pixel argument is evaluated once into p_, so a call such as Pixel(8, 16) reads the surface
// back a single time for all three checks. The do/while wrapper makes the macro one statement.
// Alpha is not compared.
#define EXPECT_RGB_WITHIN(pixel, r, g, b, tolerance)                                                           \
    do                                                                                                         \
    {                                                                                                          \
        const uint32_t p_ = (pixel);                                                                           \
        EXPECT_NEAR(Red(p_), r, tolerance);                                                                    \
        EXPECT_NEAR(Green(p_), g, tolerance);                                                                  \
        EXPECT_NEAR(Blue(p_), b, tolerance);                                                                   \
    } while (0)
// Three levels out of 255 absorb the rounding of blending and of narrow pixel formats, while a
// wrong colour still fails.
#define EXPECT_NEAR_RGB(pixel, r, g, b) EXPECT_RGB_WITHIN(pixel, r, g, b, 3)
// Bitmaps are filtered linearly: samples between texel centres mix a little.
#define EXPECT_TEXEL(pixel, r, g, b) EXPECT_RGB_WITHIN(pixel, r, g, b, 24)

// A side goes up to the next power of two unless it is only slightly above the lower one. 70 is
// about 9% over 64 and 150 about 17% over 128, so both shrink; 77 is about 20% over 64 and 160 is
// 25% over 128, so both grow.
TEST(SwfBackEndSizesTest, PowerOfTwoSides)
{
    const struct
    {
        int side, expected;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {50, 64}, {64, 64}, {70, 64}, {77, 128}, {100, 128}, {150, 128},
                 {160, 256}, {1000, 1024}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(bitmap_info_ogl::power_of_two_size(c.side), c.expected);
    }
}

// Covers both directions of resampling: 100 x 50 is enlarged to 128 x 64, and 70 x 70 is reduced
// to 64 x 64. The colours must survive either way.
TEST_F(SwfBackEndTest, ImagesAreResampledToPowerOfTwoTextures)
{
    // 100 x 50: left half red, right half blue.
    gameswf::image im(gameswf::image::RGBA, 100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = im.row(y) + x * 4;
            p[0] = x < 50 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 50 ? 0 : 255;
            p[3] = 255;
        }
    gameswf::smart_ptr<gameswf::bitmap_info> b = handler->create_bitmap_info_rgba(im);
    gameswf::smart_ptr<gameswf::bitmap_info> small =
        handler->create_bitmap_info_rgb(Solid(gameswf::image::RGB, 70, 70, Color(0, 255, 0)));
    Begin();
    Quad(0, 0, 64, 32, Color(255, 255, 255), b.get_ptr());
    Quad(0, 32, 64, 64, Color(255, 255, 255), small.get_ptr());
    End();
    auto* ogl = static_cast<bitmap_info_ogl*>(b.get_ptr());
    // The texture sizes are read after the bitmaps have been drawn, so these checks hold whether
    // the upload happens at creation or at first use.
    EXPECT_EQ(ogl->get_texture_width(), 128);
    EXPECT_EQ(ogl->get_texture_height(), 64);
    EXPECT_EQ(ogl->get_width(), 100); // the image's own size stays
    EXPECT_EQ(static_cast<bitmap_info_ogl*>(small.get_ptr())->get_texture_width(), 64);
    // The 100 columns are spread over 64 pixels, so pixel 8 samples about column 13 and pixel 56
    // about column 88. Both are far from the red/blue border at column 50, where linear filtering
    // would mix the two.
    EXPECT_NEAR_RGB(Pixel(8, 16), 255, 0, 0);
    EXPECT_NEAR_RGB(Pixel(56, 16), 0, 0, 255);
    EXPECT_NEAR_RGB(Pixel(32, 48), 0, 255, 0);
}

// One pixel of each PVR type, tiled over a 2 x 2 texture.
std::vector<uint8_t> PvrPayload(uint32_t type, uint32_t bits, const std::vector<uint8_t>& pixel)
{
    tools::PvrTexture t;
    t.width = t.height = 2;
    t.pixelType = type;
    t.bitsPerPixel = bits;
    // One copy of the pixel per texel of the 2 x 2 texture, so a 16-bit pixel gives 8 bytes of
    // data.
    for (int i = 0; i < 4; ++i)
        t.data.insert(t.data.end(), pixel.begin(), pixel.end());
    return tools::WriteBtex(tools::WritePvrV2(t));
}

// Runs each payload through upload and drawing. The 16-bit pixels are stored low byte first:
// {0x00, 0xFC} is 0xFC00, which in ARGB 1555 is alpha 1, red 31, green 0 and blue 0.
TEST_F(SwfBackEndTest, PvrTypesUploadWithTheirColoursOrAreRefused)
{
    const struct
    {
        const char* name;
        uint32_t type, bits;
        std::vector<uint8_t> pixel;
        // False means the payload is refused: the bitmap exists but its texture name stays 0, and
        // the white quad is then drawn untextured. That is why these rows expect 255, 255, 255.
        bool textured;
        int r, g, b;
    } cases[] = {
        {"ARGB 1555 red (converted)", 0x01, 16, {0x00, 0xFC}, true, 255, 0, 0},
        {"ARGB 1555 green", 0x01, 16, {0xE0, 0x83}, true, 0, 255, 0},
        {"RGBA 4444 red", 0x10, 16, {0x0F, 0xF0}, true, 255, 0, 0},
        {"RGBA 5551 blue", 0x11, 16, {0x3F, 0x00}, true, 0, 0, 255},
        {"RGBA 8888 red", 0x12, 32, {255, 0, 0, 255}, true, 255, 0, 0},
        {"RGB 565 red", 0x13, 16, {0x00, 0xF8}, true, 255, 0, 0},
        {"RGB 888 green", 0x15, 24, {0, 255, 0}, true, 0, 255, 0},
        {"intensity 8", 0x16, 8, {128}, true, 128, 128, 128},
        {"intensity-alpha 88", 0x17, 16, {200, 255}, true, 200, 200, 200},
        {"PVRTC 4 bpp", 0x18, 4, {0}, false, 255, 255, 255},
        {"PVRTC 2 bpp", 0x19, 2, {0}, false, 255, 255, 255},
        {"RGBA 8888 claiming 16 bits", 0x12, 16, {255, 0}, false, 255, 255, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop because create_bitmap_info_native empties the array it is
        // given, for refused payloads as well as accepted ones.
        gameswf::array<uint8_t> payload;
        const std::vector<uint8_t> bytes = PvrPayload(c.type, c.bits, c.pixel);
        payload.assign(bytes.begin(), bytes.end());
        gameswf::smart_ptr<gameswf::bitmap_info> b = handler->create_bitmap_info_native(2, 2, payload);
        EXPECT_TRUE(payload.empty()); // taken over
        Begin();
        Quad(0, 0, 64, 64, Color(255, 255, 255), b.get_ptr());
        End();
        auto* ogl = static_cast<bitmap_info_ogl*>(b.get_ptr());
        EXPECT_EQ(ogl->get_texture() != 0, c.textured);
        EXPECT_NEAR_RGB(Pixel(32, 32), c.r, c.g, c.b);
        // A refused type must not leave a GL error behind either. Reading the error also clears
        // it, so one failing case does not spill into the next.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Counts draw calls and vertices to pin down when the queue is sent: on flush(), on a change of
// texture or blend mode, and on overflow. The pixel checks at the end confirm that batching loses
// nothing.
TEST_F(SwfBackEndTest, QueueJoinsStripsAndFlushesOnTextureAndBlendChanges)
{
    gameswf::smart_ptr<gameswf::bitmap_info> red =
        handler->create_bitmap_info_rgba(Solid(gameswf::image::RGBA, 4, 4, Color(255, 0, 0)));
    gameswf::smart_ptr<gameswf::bitmap_info> blue =
        handler->create_bitmap_info_rgba(Solid(gameswf::image::RGBA, 4, 4, Color(0, 0, 255)));
    Begin();
    // Reset after Begin so that only the quads below are counted. The counters are read after
    // flush(), because queued strips are not yet draw calls.
    handler->reset_statistics();
    Quad(0, 0, 16, 16, Color(255, 255, 255), red.get_ptr());
    Quad(16, 0, 32, 16, Color(255, 255, 255), red.get_ptr());
    handler->flush();
    // One draw call: 4 + 4 vertices, the second strip's first one repeated
    // before it and each strip's last one after it.
    EXPECT_EQ(handler->get_statistics().draw_calls, 1);
    EXPECT_EQ(handler->get_statistics().vertices, 11);
    EXPECT_EQ(handler->get_statistics().degenerate_vertices, 3);

    handler->reset_statistics();
    Quad(0, 16, 16, 32, Color(255, 255, 255), red.get_ptr());
    Quad(16, 16, 32, 32, Color(255, 255, 255), blue.get_ptr());
    Quad(32, 16, 48, 32, Color(255, 255, 255), blue.get_ptr());
    // The two blue quads before this line share one call. The mode change sends them, and the two
    // blue quads after it form the third call.
    handler->set_blend_mode(4);
    Quad(48, 16, 64, 32, Color(255, 255, 255), blue.get_ptr());
    handler->set_blend_mode(4); // unchanged: no flush
    Quad(48, 32, 64, 48, Color(255, 255, 255), blue.get_ptr());
    handler->flush();
    EXPECT_EQ(handler->get_statistics().draw_calls, 3); // red, blue, blue under the new mode
    handler->set_blend_mode(0);

    // More strips than the queue holds: all drawn, in several calls; the
    // queue doubles at each overflow, so the same run soon takes one call.
    EXPECT_EQ(handler->get_queue_capacity(), render_handler_irrlicht::kInitialCapacity);
    int calls[3] = {};
    // Three passes of the same 100 quads, each 6 x 1 pixels, ten to a row from row 48 down to row
    // 57. The capacity reached in one pass carries over to the next.
    for (int& pass_calls : calls)
    {
        handler->reset_statistics();
        for (int i = 0; i < 100; ++i)
            Quad(static_cast<float>(i % 10) * 6, 48 + static_cast<float>(i / 10),
                 static_cast<float>(i % 10) * 6 + 6, 49 + static_cast<float>(i / 10), Color(0, 255, 0));
        handler->flush();
        pass_calls = handler->get_statistics().draw_calls;
        // Each strip costs 4 vertices plus one repeated before and one after, except that the
        // first strip of a call needs none before it. A call of n strips therefore has 6n - 1
        // vertices, and 100 strips have 600 minus the number of calls.
        EXPECT_EQ(handler->get_statistics().vertices, 100 * 4 + 2 * 100 - pass_calls);
    }
    EXPECT_GT(calls[0], 1);
    // Only the first and third passes are checked, which leaves the queue the second pass to
    // finish growing. The whole run in one call takes 599 vertices.
    EXPECT_EQ(calls[2], 1);
    EXPECT_GT(handler->get_queue_capacity(), 600);

    // Without batching every call draws at once.
    handler->reset_statistics();
    handler->set_wire_frame(true);
    Quad(0, 60, 4, 64, Color(0, 255, 0));
    Quad(4, 60, 8, 64, Color(0, 255, 0));
    // Read without a flush(): in wire frame mode both quads have already been drawn, although they
    // share texture and blend mode.
    EXPECT_EQ(handler->get_statistics().draw_calls, 2);
    handler->set_wire_frame(false);
    End();
    EXPECT_NEAR_RGB(Pixel(8, 8), 255, 0, 0);
    EXPECT_NEAR_RGB(Pixel(24, 24), 0, 0, 255);
    // This pixel belongs to the last of the 100 quads, which covers x 54 to 60 in row 57, so it
    // shows that the end of the run was drawn too.
    EXPECT_NEAR_RGB(Pixel(57, 57), 0, 255, 0);
}

// Each new mask takes a depth 0.001 nearer than the last one taken. Shapes between
// begin_submit_mask and end_submit_mask define the clip area, later drawing is limited to it, and
// disable_mask returns to the enclosing mask.
TEST_F(SwfBackEndTest, MasksClipThroughDepthAndNest)
{
    Begin();
    EXPECT_FLOAT_EQ(handler->get_current_depth(), 1.f);
    handler->begin_submit_mask(); // outer: the left half
    EXPECT_FLOAT_EQ(handler->get_current_depth(), 0.999f);
    Rect(0, 0, 32, 64, Color(255, 255, 255));
    handler->end_submit_mask();
    handler->begin_submit_mask(); // inner: the top-left quarter
    EXPECT_FLOAT_EQ(handler->get_current_depth(), 0.998f);
    EXPECT_EQ(handler->get_mask_level(), 2);
    Rect(0, 0, 32, 32, Color(255, 255, 255));
    handler->end_submit_mask();
    Rect(0, 0, 64, 64, Color(255, 0, 0)); // clipped to the quarter
    handler->disable_mask();
    // The outer mask clips again, over the inner one's place as well.
    EXPECT_FLOAT_EQ(handler->get_current_depth(), 0.999f);
    // Starts at row 16 so that it overlaps only the lower half of the inner mask's quarter. Pixel
    // (8, 8) keeps its red while (8, 24) turns green, and the full width tests that the outer mask
    // still cuts at x = 32.
    Rect(0, 16, 64, 64, Color(0, 255, 0));
    handler->disable_mask();
    EXPECT_EQ(handler->get_mask_level(), 0);
    handler->begin_submit_mask(); // a later mask takes a new depth
    // The depth continues from 0.998 to 0.997 although the mask level is back at 0: depths already
    // used in this display are not handed out again.
    EXPECT_FLOAT_EQ(handler->get_current_depth(), 0.997f);
    Rect(48, 0, 64, 8, Color(255, 255, 255));
    handler->end_submit_mask();
    Rect(32, 0, 64, 64, Color(0, 0, 255));
    handler->disable_mask();
    Rect(40, 56, 48, 64, Color(255, 255, 0)); // no mask at all
    End();
    EXPECT_NEAR_RGB(Pixel(8, 8), 255, 0, 0);   // inner and outer
    EXPECT_NEAR_RGB(Pixel(8, 24), 0, 255, 0);  // the outer's later content over the inner's place
    EXPECT_NEAR_RGB(Pixel(8, 48), 0, 255, 0);
    EXPECT_NEAR_RGB(Pixel(40, 8), 0, 0, 0);    // outside both
    EXPECT_NEAR_RGB(Pixel(40, 40), 0, 0, 0);   // the outer's content stays inside it
    EXPECT_NEAR_RGB(Pixel(56, 4), 0, 0, 255);  // the third mask
    EXPECT_NEAR_RGB(Pixel(56, 20), 0, 0, 0);
    EXPECT_NEAR_RGB(Pixel(44, 60), 255, 255, 0);
}

// Worked for green, with destination 64 and source 128: multiply gives 128 x 64 / 255 = 32, screen
// 128 + 64 x (1 - 128 / 255) = 160, overlay 32 + 64 = 96. Overlay's red sum of 256 is clamped to
// 255.
TEST_F(SwfBackEndTest, BlendModesComposeWithTheFrameBuffer)
{
    // White at alpha 128, so a textured multiply has half its effect: green lands midway between
    // the untouched 64 and the fully multiplied 32, at 48.
    gameswf::smart_ptr<gameswf::bitmap_info> half =
        handler->create_bitmap_info_rgba(Solid(gameswf::image::RGBA, 2, 2, Color(255, 255, 255, 128)));
    const struct
    {
        int mode;
        bool textured;
        int r, g, b;
    } cases[] = {
        // Destination (128, 64, 32), source (255, 128, 0).
        {0, false, 255, 128, 0},
        {3, false, 128, 32, 0},    // multiply: source x destination
        {4, false, 255, 160, 32},  // screen: source + destination x (1 - source)
        {13, false, 255, 96, 32},  // overlay: source x destination + destination
        {3, true, 128, 48, 16},    // textured at half alpha: premultiplied on unit 1
        {1, false, 255, 128, 0},   // unknown modes draw normally
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Begin(Color(128, 64, 32));
        handler->set_blend_mode(c.mode);
        Quad(0, 0, 64, 64, Color(255, 128, 0), c.textured ? half.get_ptr() : nullptr);
        // Changing the mode sends the queued quad first, so it is still drawn with the case's own
        // mode. It also leaves the next Begin in normal mode.
        handler->set_blend_mode(0);
        End();
        EXPECT_NEAR_RGB(Pixel(32, 32), c.r, c.g, c.b);
    }
}

// Draws a quarter-size red quad at the movie's top-left corner. Each further 90 degrees moves it
// one corner clockwise on the surface: top left, top right, bottom right, bottom left.
TEST_F(SwfBackEndTest, OrientationTurnsTheWholeDisplay)
{
    const struct
    {
        gameswf::orientation_mode mode;
        int x, y; // where the movie's top-left quarter lands
    } cases[] = {{gameswf::ORIENTATION_NORMAL, 16, 16},
                 {gameswf::ORIENTATION_90, 48, 16},
                 {gameswf::ORIENTATION_180, 48, 48},
                 {gameswf::ORIENTATION_270, 16, 48}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Set before Begin so that the whole display is drawn in this orientation. The last mode
        // may stay set, as every test gets a new handler from SetUp.
        handler->set_orientation(c.mode);
        EXPECT_EQ(handler->get_orientation(), c.mode);
        Begin();
        Quad(0, 0, 32, 32, Color(255, 0, 0));
        End();
        // The centres of all four quarters are sampled: the expected one must be red and the other
        // three black, which also rules out a stretched or doubled quad.
        for (int y : {16, 48})
            for (int x : {16, 48})
                EXPECT_EQ(Red(Pixel(x, y)), x == c.x && y == c.y ? 255 : 0) << x << "," << y;
    }
}

TEST_F(SwfBackEndTest, BitmapFillsRepeatOrClampTheirRealBitmap)
{
    // 2 x 2: red, green / blue, white; one texel covers 16 pixels.
    gameswf::image im(gameswf::image::RGB, 2, 2);
    const uint8_t texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // Copied in one block as two rows of 2 x 3 bytes, which relies on the rows lying directly one
    // after the other in m_data.
    std::memcpy(im.m_data.data(), texels, sizeof(texels));
    gameswf::smart_ptr<gameswf::bitmap_info> b = handler->create_bitmap_info_rgb(im);
    gameswf::matrix to_bitmap; // shape twips to bitmap pixels: 320 twips a texel
    // The 1280-twip stage spans 1280 / 320 = 4 texels, twice the bitmap's side, so half of each
    // axis lies beyond the bitmap and shows the wrap mode.
    to_bitmap.m_[0][0] = to_bitmap.m_[1][1] = 1.f / 320.f;
    for (const auto wrap : {gameswf::render_handler::WRAP_REPEAT, gameswf::render_handler::WRAP_CLAMP})
    {
        SCOPED_TRACE(wrap == gameswf::render_handler::WRAP_REPEAT ? "repeat" : "clamp");
        Begin();
        handler->set_matrix(gameswf::matrix());
        handler->set_cxform(gameswf::cxform());
        handler->fill_style_bitmap(0, b.get_ptr(), to_bitmap, wrap);
        const float s = kStage;
        const float tris[12] = {0, 0, s, 0, 0, s, s, 0, s, s, 0, s};
        handler->draw_triangle_list(tris, 6, nullptr, 0);
        End();
        // Pixel 8 has its centre at 8.5 / 16 = 0.53 texels, just off the texel centre at 0.5.
        // Filtering mixes in about 3% of the neighbour, some 8 levels, hence the wider tolerance.
        EXPECT_TEXEL(Pixel(8, 8), 255, 0, 0);
        EXPECT_TEXEL(Pixel(24, 8), 0, 255, 0);
        GLint mode = 0;
        // GL reports parameters of the bound texture, so the bitmap's texture is bound first. Both
        // passes use the same bitmap, so its wrap mode has to follow the fill style rather than
        // stay as first set.
        glBindTexture(GL_TEXTURE_2D, static_cast<bitmap_info_ogl*>(b.get_ptr())->get_texture());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &mode);
        if (wrap == gameswf::render_handler::WRAP_REPEAT)
        {
            EXPECT_EQ(mode, GL_REPEAT);
            // Pixel 40 is at about 2.5 texels, which repeats to 0.5, the red texel. Pixel 56 is at
            // about 3.5 on both axes and repeats to the white one.
            EXPECT_TEXEL(Pixel(40, 8), 255, 0, 0); // the pattern again
            EXPECT_TEXEL(Pixel(56, 56), 255, 255, 255);
        }
        else
        {
            EXPECT_EQ(mode, GL_CLAMP_TO_EDGE);
            EXPECT_TEXEL(Pixel(48, 8), 0, 255, 0); // the edge texel stretched
            EXPECT_TEXEL(Pixel(48, 48), 255, 255, 255);
        }
    }
}

TEST_F(SwfBackEndTest, OnlyFivePointLineStripsAreDrawn)
{
    for (int points : {2, 4, 5})
    {
        SCOPED_TRACE(points);
        Begin();
        handler->set_matrix(gameswf::matrix());
        handler->set_cxform(gameswf::cxform());
        handler->line_style_color(Color(255, 255, 255));
        handler->line_style_width(40.f);
        // In pixels this is a square from 10 to 50 whose fifth point closes it at the first. The
        // left side, sampled below at (10, 30), is the segment from the fourth point to the fifth,
        // and the line is 2 pixels wide.
        const float outline[10] = {200, 200, 1000, 200, 1000, 1000, 200, 1000, 200, 200};
        handler->draw_line_strip(outline, points);
        End();
        EXPECT_EQ(Red(Pixel(10, 30)), points == 5 ? 255 : 0);
        EXPECT_EQ(Red(Pixel(30, 30)), 0); // an outline, not a fill
    }
}

TEST_F(SwfBackEndTest, RenderCacheRecordsAndReplaysTheDrawnVertices)
{
    gameswf::smart_ptr<gameswf::bitmap_info> red =
        handler->create_bitmap_info_rgba(Solid(gameswf::image::RGBA, 4, 4, Color(255, 0, 0)));
    gameswf::render_cache cache;
    Begin();
    // From here until the cache is set to null, drawn vertices are recorded in it together with
    // their texture.
    handler->set_render_cache(&cache);
    Quad(0, 0, 32, 32, Color(255, 255, 255), red.get_ptr());
    Rect(32, 32, 64, 64, Color(0, 255, 0));
    handler->set_render_cache(nullptr);
    Quad(0, 32, 32, 64, Color(0, 0, 255)); // not recorded
    End();
    // One entry per texture, the untextured rectangle having its own. An ASSERT, because the next
    // lines index the entries. The counts 4 and 6 are the shapes' own vertices, without the
    // repeated ones that join strips in the queue.
    ASSERT_EQ(cache.get_entries().size(), 2u);
    EXPECT_EQ(cache.get_entries()[0].m_texture.get_ptr(), red.get_ptr());
    EXPECT_EQ(cache.get_entries()[0].m_count, 4);
    EXPECT_EQ(cache.get_entries()[1].m_count, 6);
    EXPECT_EQ(cache.get_vertex_count(), 10);

    // The surface is cleared to black again, so whatever appears now comes from the replay. The
    // place of the blue quad must stay black.
    Begin();
    handler->draw(&cache);
    End();
    EXPECT_NEAR_RGB(Pixel(16, 16), 255, 0, 0);
    EXPECT_NEAR_RGB(Pixel(48, 48), 0, 255, 0);
    EXPECT_NEAR_RGB(Pixel(16, 48), 0, 0, 0);
    EXPECT_NEAR_RGB(Pixel(48, 16), 0, 0, 0);

    // Recording again starts from an empty list.
    Begin();
    handler->set_render_cache(&cache);
    handler->set_render_cache(nullptr);
    End();
    EXPECT_TRUE(cache.get_entries().empty());
}

// Simulates a lost context: unloading sets the texture names to 0 but keeps the image data and the
// list entries, and refreshing uses them to make the textures again.
TEST_F(SwfBackEndTest, UnloadKeepsImagesAndRefreshMakesEveryTextureAgain)
{
    gameswf::smart_ptr<gameswf::bitmap_info> image =
        handler->create_bitmap_info_rgba(Solid(gameswf::image::RGBA, 8, 8, Color(255, 0, 0)));
    gameswf::array<uint8_t> payload;
    const std::vector<uint8_t> bytes = PvrPayload(0x15, 24, {0, 0, 255});
    payload.assign(bytes.begin(), bytes.end());
    gameswf::smart_ptr<gameswf::bitmap_info> native = handler->create_bitmap_info_native(2, 2, payload);
    auto* a = static_cast<bitmap_info_ogl*>(image.get_ptr());
    auto* n = static_cast<bitmap_info_ogl*>(native.get_ptr());
    // Laying out both bitmaps puts them in texArray() before its size is noted for the later
    // comparison.
    a->layout();
    n->layout();
    const size_t listed = texArray().size();
    EXPECT_NE(std::find(texArray().begin(), texArray().end(), a), texArray().end());
    EXPECT_NE(std::find(texArray().begin(), texArray().end(), n), texArray().end()); // native ones too

    gameswf_unload_images();
    EXPECT_EQ(a->get_texture(), 0u);
    EXPECT_EQ(n->get_texture(), 0u);
    EXPECT_NE(a->get_image(), nullptr); // kept
    // The list must not shrink here, because the refresh has to reach these bitmaps again.
    EXPECT_EQ(texArray().size(), listed);

    EXPECT_EQ(gameswf_refresh_images(), 0);
    EXPECT_NE(a->get_texture(), 0u);
    EXPECT_NE(n->get_texture(), 0u);
    Begin();
    Quad(0, 0, 32, 64, Color(255, 255, 255), image.get_ptr());
    Quad(32, 0, 64, 64, Color(255, 255, 255), native.get_ptr());
    End();
    EXPECT_NEAR_RGB(Pixel(16, 32), 255, 0, 0);
    EXPECT_NEAR_RGB(Pixel(48, 32), 0, 0, 255);

    // A released bitmap leaves the list.
    a->unlayout();
    EXPECT_EQ(std::find(texArray().begin(), texArray().end(), a), texArray().end());
    EXPECT_EQ(a->get_image(), nullptr);
}

TEST_F(SwfBackEndTest, WritableBitmapsUploadWhatWasWrittenOnUnlock)
{
    // Created without data, the bitmap starts with alpha 0 throughout. It supplies only coverage;
    // the colour comes from the quad.
    gameswf::smart_ptr<gameswf::bitmap_info> atlas = handler->create_bitmap_info_alpha(16, 16, nullptr);
    atlas->set_writable(true);
    Begin();
    Quad(0, 0, 64, 64, Color(255, 0, 0), atlas.get_ptr());
    End();
    EXPECT_NEAR_RGB(Pixel(32, 32), 0, 0, 0); // alpha 0 everywhere
    uint8_t* pixels = atlas->lock();
    ASSERT_NE(pixels, nullptr);
    // One byte per texel, 16 x 16 in all. The first draw has already used the empty texture, so
    // the second one turns red only if unlock() uploads the new bytes.
    std::memset(pixels, 255, 16 * 16);
    atlas->unlock();
    Begin();
    Quad(0, 0, 64, 64, Color(255, 0, 0), atlas.get_ptr());
    End();
    EXPECT_NEAR_RGB(Pixel(32, 32), 255, 0, 0);
}

TEST_F(SwfBackEndTest, VisibilityAndDisplayCallbackFrame)
{
    Begin();
    // The bounds are given as x min, x max, y min, y max in twips and compared with the display
    // set by Begin. The refused ones lie to the left of it, to the right of it and below it.
    EXPECT_TRUE(handler->is_visible({0.f, 100.f, 0.f, 100.f}));
    EXPECT_FALSE(handler->is_visible({-200.f, -100.f, 0.f, 100.f}));
    EXPECT_FALSE(handler->is_visible({kStage + 1.f, kStage + 20.f, 0.f, 100.f}));
    EXPECT_FALSE(handler->is_visible({0.f, 100.f, kStage + 1.f, kStage + 2.f}));
    handler->begin_display_callback();
    // The game draws with matrices of its own.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    handler->end_display_callback();
    // The callback replaced both matrices with the identity, under which twip coordinates would
    // not land in the top-left quarter. Green at (16, 16) therefore shows that
    // end_display_callback() restored them.
    Quad(0, 0, 32, 32, Color(0, 255, 0)); // the movie's matrices are back
    End();
    EXPECT_NEAR_RGB(Pixel(16, 16), 0, 255, 0);
    EXPECT_NEAR_RGB(Pixel(48, 48), 0, 0, 0);
}

} // namespace
