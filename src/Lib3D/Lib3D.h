// The render core: the one object over the OpenGL ES 1.1 fixed pipeline, with a
// GX-style vocabulary (GX colours, fog types, blend modes). It caches the GL
// state it sets, owns the frame's matrix stacks, the viewport and scissor, the
// vertex-format registry, the 2D quad batch and the billboard batch. Every call
// comes from the renderer thread.
#pragma once

#include "Lib3D/GXTypes.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/PosMtxStack.h"
#include "Lib3D/ProjMtxStack.h"
#include "Lib3D/TexMtxStack.h"
#include "Lib3D/Vector3d.h"

#include <cstdint>

class CCamera;
class LibEffects;
class ShaderMgr;
class Texture;

class Lib3D
{
  public:
    static constexpr int kTexUnits = 8;     // per-unit tables; only units 0 and 1 are used
    static constexpr int kMax2DQuads = 128; // quads of the 2D batch before it flushes
    static constexpr int kVertsPerQuad = 6; // two triangles
    static constexpr int kMaxBillboards = 20;
    static constexpr int kOverrideTextures = 4;
    static constexpr int kProjStackDepth = 8;
    static constexpr int kModelViewStackDepth = 16;
    static constexpr int kPosStacks = 12;    // stack 0 is the modelview
    static constexpr int kTexMtxStacks = 10; // GX ids 30 + 3k
    static constexpr int kTexMtxStackDepth = 2;
    static constexpr int kFirstTexMtxId = 30;
    static constexpr int kNormalMatrices = 12;
    static constexpr int kPostTexMatrices = 10; // GX ids 64 + 3k
    static constexpr int kFirstPostTexMtxId = 64;
    static constexpr int kPaletteMatrices = 12; // CPU palette of skinned meshes
    static constexpr int kVtxFmtSlots = 8;      // slot 0 is never used
    static constexpr int kVtxFmtEntries = 29;   // 28 attributes and the terminator
    static constexpr int k2DKeyUntextured = -1; // 2D texture key of untextured quads
    static constexpr int k2DUntexturedId = 0xFFFFFF;
    static constexpr int k2DUntexturedFrame = 255;
    static constexpr int kPreset2DUntextured = 11;
    static constexpr int kPreset2DTextured = 12;

    // Does not touch GL: Init3D does, once a context exists.
    Lib3D();
    ~Lib3D();
    Lib3D(const Lib3D&) = delete;
    Lib3D& operator=(const Lib3D&) = delete;

    // The fixed state the shell sets before the render core starts: smooth
    // shading, clear colour 0, clear depth 1, depth test GL_LEQUAL, perspective
    // hint GL_NICEST. Needs a current context; touches no cache.
    static void InitFixedGLState();
    // Front faces are clockwise (Init3D sets it; the resume path sets it again
    // on a new context).
    static void SetFrontFaceCW();
    // Reads glGetError until it reports no error (at most kMaxPendingGLErrors
    // reads), so that a later check sees only its own errors.
    static constexpr int kMaxPendingGLErrors = 32;
    static void ClearGLErrors();
    // GL set-up once a context exists: 0, -10 / -11 / -12 when a 2D array cannot
    // be allocated, -100 when the preset manager cannot. Nothing is released on
    // failure.
    int Init3D();
    // Loads the render-state presets: -101 without a preset manager or when the
    // preset file cannot be loaded, else 0.
    int Init3DShaders();
    // Viewport and clip to the whole screen, clear colour white.
    void InitGX();
    void InitVI() {}
    void SetMainDisplayContext() {}
    void SetLoadingDisplayContext() {}
    void UnsetDisplayContext() {}
    void DbgPerfs() {}
    void SaveGX() {}
    void RestoreGX() {}
    void DBG_BeginRendering() {}
    void DBG_EndRendering() {}

    // The post-processing object, created and initialised on the first call;
    // null (with a failed check) when it cannot be allocated.
    LibEffects* PostProcess();
    // Shut the post-processing object down and free it (both the same).
    void DestroyPostProcess();
    void Terminate() { DestroyPostProcess(); }
    // Copies the post-processing object's target size; a failed check without one.
    void SynchronizeRenderTargetDimensions();
    int GetRenderTargetWidth() const { return m_nRenderTargetW; }
    int GetRenderTargetHeight() const { return m_nRenderTargetH; }

    // Brackets one frame: clear white, scissor on, perspective and identity
    // modelview pushed, billboards emptied; EndRendering draws pending
    // billboards and 2D quads, then pops both and turns the scissor off.
    void BeginRendering();
    void EndRendering();

    // Projection and view volume (degrees; clip distances in cm). The field of
    // view is vertical; aspect is width / height (a non-positive one counts as 1).
    void SetFOV(float degrees, float aspect);
    void SetNearClip(float d) { m_fNearClip = d; }
    void SetFarClip(float d) { m_fFarClip = d; }
    // View-space sphere test (the camera looks down -z): false when the sphere
    // lies wholly outside one plane of the view volume.
    bool SphereInFrustum(Vector3d& centre, float radius);
    // Rectangles are given from the top-left corner of the screen.
    void SetViewport(int x, int y, int w, int h);
    // Mirrored for device orientations 2 and 3 before it becomes the scissor box.
    void SetClip(int x, int y, int w, int h);
    void GetClip(unsigned& x, unsigned& y, unsigned& w, unsigned& h) const; // as last given

    void SetClearColor(GXColor& c); // cached
    void SetClearDepth(float d);
    void SetColorMask(bool rgb, bool alpha);

    // Cached render state: GL is called only when a value changes.
    void SetDepthTest(int enable, int func, int mask);
    void SetBlending(_GXBlendMode mode, int src, int dst);
    void SetAlphaTest(int func, unsigned char ref); // GL_ALWAYS disables the test
    void SetCulling(int mode);                      // 1 front, 2 back, 3 both, other values off
    void SetTexEnvMode(int unit, int mode);         // unit 0 or 1, on the active GL unit
    // Forgets the depth, blend, alpha-test, culling, texture-environment,
    // client-array, active-unit and material caches and the current preset, so
    // the next setters and SetShader reissue their GL calls; call it after GL
    // state was changed behind the setters. Clear colour and bindings stay cached.
    void InvaliadateRenderState();
    // A new OpenGL context (after InitFixedGLState on it): the render-state
    // caches, every texture unit's bind and the clear colour are forgotten.
    void ForgetContextState();

    // Fog (interval in fractions of the device far clip).
    void SetUseFog(bool use) { m_bUseFog = use ? 1 : 0; }
    void EnableFog();
    void DisableFog();
    void SetFogType(_GXFogType type);
    void SetFogColor(unsigned char r, unsigned char g, unsigned char b);
    void SetFogInterval(float start, float end);
    void SetFogDensity(float density); // exponential fog types

    // --- the scene frame ---
    // Clears the colour buffer (with the clear colour) and / or the depth buffer.
    void ClearBuffers(bool colour, bool depth);
    void SetCurrentColor(float r, float g, float b, float a); // the colour untextured drawing starts with
    void SetScissorTest(bool on);
    void SetAmbientLight(float r, float g, float b, float a); // the light model's ambient colour
    // Array and element buffer bindings back to 0 (client-side arrays).
    void UnbindBuffers();

    // Texture units. Binds frame `frame` of tex on unit (0..7): the frame is
    // clamped to the texture's frames, a null texture or one without GL names
    // binds 0. With m_bTexBindCache set an unchanged bind is skipped.
    void EnableTexMap(int unit, Texture* tex, int frame);
    void DisableTexMap(int unit);
    // first 0: units 1 and 0; first 1: unit 1; first >= 2: nothing.
    void DisableUnusedTexMap(int first);
    void EnableTexture2D();
    // Binds a GL name on unit 0 directly (texture uploads); forgets unit 0's bind.
    void TempBindTexture2D(int glName);
    // For code that calls glActiveTexture itself: the next EnableTexMap then
    // selects its unit (and enables texturing on it) again.
    void ForgetActiveTexUnit() { m_nActiveTexUnit = -1; }
    // For code that binds textures itself: every unit's remembered bind and the
    // active unit are forgotten, so the next EnableTexMap binds again.
    void ForgetTexBindings();
    // For code that calls glMaterialfv itself: the next SetAmbClr / SetMtlClr
    // reach GL whatever their colour.
    void ForgetMaterialColors();
    // Binds tex on unit 0, then clears colour and depth (GX_TF_I8, after
    // glFinish) or depth only (GX_TF_Z8); nothing is copied.
    void CopyTexFromEFB(Texture* tex, int, int, _GXTexFmt fmt);
    // Reads the frame buffer's rectangle (x, y from the bottom-left corner, w x
    // h pixels) as RGB bytes into rgb (w x h x 3 bytes): rows tightly packed,
    // bottom row first. False for an empty rectangle or a GL error (rgb then
    // holds nothing useful). Needs a current context; changes no cached state.
    bool ReadPixels(int x, int y, int w, int h, uint8_t* rgb);
    // True when the GL extension string holds name as a whole word; an empty
    // name or one with a space is never supported. Without a current context
    // the answer is false and nothing is remembered. On Mesa's software
    // rasteriser (llvmpipe) "GL_EXT_texture_filter_anisotropic" counts as
    // absent unless s_bSoftwareAnisotropy is set: its anisotropic sampling
    // (Mesa 22.3) can spin for tens of seconds on one screen tile, which stalls
    // the race for good.
    static bool gltIsExtSupported(const char* name);

    // Client arrays (cached, except the texture-coordinate array).
    void EnableClientStateVertexArray(bool on);
    void EnableClientStateColorArray(bool on);
    void EnableClientStateNormalArray(bool on);
    void EnableClientStateTextureCoordArray(bool on);
    void SetClientActiveTextureARB(int unit); // 0..7

    // Material colours, index 0 front faces, any other index back faces (GL
    // takes them for both faces here).
    void SetAmbClr(int index, GXColor& c);
    void SetMtlClr(int index, GXColor& c);

    // Light direction in the object space of world, mapped to 0..1 per component.
    Vector3d ComputeDOT3Light(Matrix* world, Vector3d lightDir);

    // --- matrices ---
    // 0 modelview (position stack 0), 1 projection; other values are only stored.
    void SetMatrixMode(int mode);
    int GetMatrixMode() const { return m_nMatrixMode; }
    void GetModelViewMatrix(Matrix& out);  // leaves mode 0
    void GetProjectionMatrix(Matrix& out); // leaves mode 0
    // palette true: stores m as CPU palette matrix index (0..11) for the
    // skinning, and also loads the GL palette when the extension string reports
    // GL_OES_matrix_palette. palette false: loads the transposed m into the
    // current GL matrix mode when index is 0, else nothing.
    void SetPaletteMtx(int index, Matrix* m, bool palette);
    const Matrix* GetPaletteMtx(int index) const; // null outside 0..11
    // Texture matrix of a unit (left in GL_MODELVIEW matrix mode afterwards).
    void RestoreTexMatrix(int unit);
    void TranslateTexMatrix(float x, float y, float z, int unit);
    void RotateTexMatrix(float, float, float degrees, int unit); // about the texture centre
    // Keeps m's upper-left 3 x 3 (x scale when scale < 0.9999); no GL effect.
    void SetNormalMtx(int index, Matrix* m, float scale);
    const Matrix* GetNormalMtx(int index) const; // null outside 0..11
    void SetPostTexMatrix(int index, Matrix* m); // index 0..9
    // For the GX ids 64, 67, ..., 91; another id logs a failed check and gives
    // post-transform matrix 0.
    Matrix* GetPostTexMatrix(int id);
    // 16 floats copied and the shear switched on; null switches it off.
    void SetShearMatrixFloat(float* m);
    bool IsShearOn() const { return m_bShear != 0; }
    const Matrix& GetShearMatrix() const { return m_shearMatrix; }
    ProjMtxStack& GetProjStack() { return m_projStack; }
    PosMtxStack& GetPosStack(int i) { return m_posStacks[i]; }    // 0..11
    TexMtxStack& GetTexMtxStack(int i) { return m_texStacks[i]; } // 0..9

    // --- vertex formats ---
    // Id (1..7) of a registered format of which list is a sub-format, else the
    // list goes into the next slot. 0 with a failed check when the registry is
    // full or the list has no terminator within 28 attributes.
    int RegisterVtxFmt(GXVtxAttrFmtList* list);
    // Every attribute of a occurs in b with the same count, type and fraction.
    static bool IsVtxSubFormat(const GXVtxAttrFmtList* a, const GXVtxAttrFmtList* b);
    // Writes the non-null outputs for attr of format id; an absent attribute
    // leaves them untouched; an unregistered id logs a failed check.
    void GetVtxAttrFmt(GXVtxFmt id, _GXAttr attr, _GXCompCnt* cnt, _GXCompType* type, unsigned char* frac);
    int GetVtxFmtCount() const { return m_nVtxFmts; }
    int Get2DVtxFmt() const { return m_n2DVtxFmt; }
    int GetBillboardVtxFmt() const { return m_nBillboardVtxFmt; }

    // --- 2D batch (screen pixels from the top-left corner) ---
    void setColor(unsigned argb) { m_n2DColor = argb; } // 0xAARRGGBB
    // Texture key (texId << 8) | frame; a change flushes the pending quads.
    void Set2DTexture(int texId, int frame);
    void fillRect(int x, int y, int w, int h); // untextured, current colour
    // Textured with the key of Set2DTexture: uv holds 4 (s, t) pairs in corner
    // order top-left, top-right, bottom-right, bottom-left; colour rgb (low 24
    // bits), alpha 255 - flags bits 16..23.
    void paint2DModule(int x, int y, int w, int h, int flags, float* uv, int rgb);
    // The same with 4 corner positions (x, y pairs) and white.
    void paint2DModuleCoords(float* pos, int flags, float* uv);
    void draw2DLine(int x1, int y1, int x2, int y2); // 3-pixel band, current colour
    void draw2DRect(int x, int y, int w, int h);     // four lines
    void fill2DQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    // Elliptic sector from a0 to a1 (radians, counter-clockwise on screen) in n
    // steps (rounded down to even); a long arc flushes and goes on in a new batch.
    void fillArc(int cx, int cy, int rx, int ry, float a0, float a1, int n);
    // Draws and empties the batch with a preset index, or -1 for the default
    // (11 untextured, 12 textured; a forced preset wins); always ends with
    // culling off.
    void Flush2D(int preset);
    // Screen space: orthographic projection and the orientation-turned
    // identity modelview. Nothing while m_bLock2D is set.
    void Begin2DRendering();
    void End2DRendering();
    void ReInit() { m_n2DQuads = 0; } // empties the 2D batch
    int Pending2DQuads() const { return m_n2DQuads; }
    int Get2DTextureKey() const { return m_n2DTexKey; }

    // --- vertex-coloured strips ---
    // One untextured triangle strip of count vertices (xyz floats, rgba bytes
    // per vertex) in the current modelview and projection: texturing on unit 0
    // is switched off, the vertex and colour arrays are left enabled, the
    // texture-coordinate and normal arrays disabled. Fewer than 3 vertices draw
    // nothing. Counts one draw call, count vertices and count - 2 triangles.
    void DrawColoredStrip(const float* positions, const uint8_t* colours, int count);
    // One textured triangle list of count vertices (x, y, z, u, v floats, 20
    // bytes apart) in one colour (r, g, b, a, 0..1) in the current modelview
    // and projection, with the texture the caller bound on unit 0; the vertex
    // and texture-coordinate arrays are left disabled, the colour and normal
    // arrays too; the current preset is forgotten (the colour replaced its
    // colour). Fewer than 3 vertices draw nothing. Counts one draw call, count
    // vertices and count / 3 triangles.
    void DrawTexturedTriangles(const float* vertices, int count, const float* rgba);

    // --- billboards ---
    // One camera-facing quad around centre (w x h cm, times the camera
    // distance when scaleWithDistance), texture rectangle (s0, t0)-(s1, t1).
    // Skipped when the camera sits on the centre; a 21st logs a failed check.
    void drawBillboard(GXColor c, Vector3d& centre, float w, float h, bool scaleWithDistance, float s0,
                       float t0, float s1, float t1, float);
    // Draws the pending billboards with the texture, preset and matrices the
    // caller has set, and empties the batch.
    void flushBillboard();
    int PendingBillboards() const { return m_nBillboards; }

    // Class-wide copy of the GL extension string, fetched on first use; null
    // makes the next gltIsExtSupported fetch it again.
    static const char* m_pSupportedExtensions;
    // 1: the anisotropic extension stays listed on the software rasteriser
    // too (tests of that path); takes effect when the list is next fetched.
    static uint8_t s_bSoftwareAnisotropy;

    // Where Flush2D finds the slot of a texture id; null = the texture library
    // (g_pTexLib). Tools and tests hand in their own textures through it.
    Texture** (*m_pfnFind2DTexture)(unsigned short id) = nullptr;
    GenericMtxStack* m_pCrtMtxStack = nullptr; // projection or position stack 0, by SetMatrixMode
    ShaderMgr* m_pShaderMgr = nullptr;         // owned, created by Init3D
    int m_nForcedShader = -1;                  // preset overriding the drawers' choice, -1 none
    float m_fFOV = 50.f;                       // vertical field of view in degrees
    float m_fAspect = 1.f;                     // screen width / height
    // The 2D lock, also the Flash-drawing byte: set by callers (the SWF movies'
    // drawing) that already set up screen space; while set Begin2DRendering and
    // End2DRendering do nothing.
    uint8_t m_bLock2D = 0;
    float m_fNearClip = 32.f;                        // cm
    float m_fFarClip = 0.f;                          // cm, DeviceConfig::s_FarClip at construction
    CCamera* m_pCamera = nullptr;                    // owned; its view matrix is the scene's modelview
    Texture* m_pOverrideTex[kOverrideTextures] = {}; // not owned; null = none
    int m_nSkyPass = 0;                              // 0 every group, 1 skip preset 17, 2 only preset 17
    uint8_t m_bScene2D = 0;                          // set while the race scene draws its 2D overlays
    float m_fReflectionAlpha = 0.3f;
    float m_fReflectionAlphaApplied = 0.3f;
    uint8_t m_bTexBindCache = 0; // set: unchanged binds are skipped
    int m_nDrawCalls = 0;        // per frame, zeroed by BeginRendering
    int m_nPolys = 0;
    int m_nVerts = 0;
    int m_nBatchDraws = 0;   // 2D and billboard draw calls since BeginRendering
    uint32_t m_nGLCalls = 0; // GL calls issued by the cached setters and binds (never reset)

  private:
    void Add2DQuad(const float* pos, const float* uv, const uint8_t* rgba);
    void Add2DTriangles(const float* pos); // 6 untextured vertices, current colour
    void ForceClientArray(int index, bool on);
    void Register2DVtxFmt();
    void RegisterBillboardFmt();
    void LoadMatrix(const Matrix& m); // transposed, into the current GL matrix mode
    bool HasMatrixPaletteExt();
    void Free2DArrays();

    LibEffects* m_pEffects = nullptr; // owned; null until PostProcess
    int m_nRenderTargetW = 0;         // pixels, by SynchronizeRenderTargetDimensions
    int m_nRenderTargetH = 0;
    GXVtxAttrFmtList m_vtxFmts[kVtxFmtSlots][kVtxFmtEntries] = {};
    int m_nVtxFmts = 1;  // slots in use, slot 0 included
    int m_n2DVtxFmt = 0; // ids of the formats Init3D registers
    int m_nBillboardVtxFmt = 0;
    uint8_t m_clientArrays[4] = {}; // vertex, colour, normal, texture-coordinate; 0xFF unknown
    int m_nClientActiveTexture = 0; // client texture unit last selected, -1 unknown
    ProjMtxStack m_projStack;
    int m_nMatrixMode = 0; // 0 modelview, 1 projection
    Matrix m_normalMtx[kNormalMatrices];
    PosMtxStack m_posStacks[kPosStacks];
    TexMtxStack m_texStacks[kTexMtxStacks];
    Matrix m_postTexMtx[kPostTexMatrices];
    Matrix m_palette[kPaletteMatrices];
    Matrix m_shearMatrix;
    uint8_t m_bShear = 0;
    int m_nMatrixPaletteExt = -1; // 1 reported, 0 not, -1 not asked yet
    GXColor m_ambCache[2] = {};   // front, back
    GXColor m_mtlCache[2] = {};
    uint8_t m_ambKnown[2] = {}; // 0: the next SetAmbClr of that index reaches GL
    uint8_t m_mtlKnown[2] = {};
    int m_nActiveTexUnit = -1;            // unit last made active by EnableTexMap, -1 none
    Texture* m_pBoundTex[kTexUnits] = {}; // not owned; null = nothing remembered
    unsigned m_boundTexName[kTexUnits] = {};
    float m_fFOVRad = 0.f;
    float m_lrNormal[3] = {}; // left/right plane normal (a, 0, b)
    float m_tbNormal[3] = {}; // top/bottom plane normal (0, d, e)
    unsigned m_n2DColor = 0;  // 0xAARRGGBB
    int m_n2DQuads = 0;       // 0..kMax2DQuads pending
    int m_n2DTexKey = k2DKeyUntextured;
    float* m_p2DPos = nullptr;       // owned, kMax2DQuads x 6 x 2 floats
    uint8_t* m_p2DColors = nullptr;  // owned, kMax2DQuads x 6 x 4 bytes
    float* m_p2DTexCoords = nullptr; // owned, kMax2DQuads x 6 x 2 floats
    float m_bbPos[kMaxBillboards * kVertsPerQuad * 3] = {};
    uint8_t m_bbColors[kMaxBillboards * kVertsPerQuad * 4] = {};
    float m_bbTexCoords[kMaxBillboards * kVertsPerQuad * 2] = {};
    int m_nBillboards = 0;   // 0..kMaxBillboards pending
    unsigned m_clip[4] = {}; // x, y, w, h as last given to SetClip
    uint8_t m_bUseFog = 0;
    int m_nFogType = GX_FOG_NONE;
    uint8_t m_fogColor[3] = {};
    float m_fFogStart = 0.f; // fractions of the device far clip
    float m_fFogEnd = 0.f;
    int m_depthCache[3] = {}; // test enabled, function, write mask
    int m_blendCache[3] = {}; // GX mode, source, destination
    int m_nAlphaFuncCache = 0;
    unsigned char m_alphaRefCache = 0;
    int m_nCullCache = 0;
    int m_texEnvCache[2] = {};       // per unit
    uint32_t m_nClearColorCache = 0; // r | g << 8 | b << 16 | a << 24
};

// Created by Game::InitAppData, destroyed by Game::FreeAppData.
extern Lib3D* g_pLib3D;

// DeviceConfig::s_FarClip x 0.25 and x 0.75.
float g_far_clip_reflection();
float g_far_clip_transparent();
