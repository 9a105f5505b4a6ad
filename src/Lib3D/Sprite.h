// A 2D image asset: one texture cut into modules, modules placed into frames,
// frames timed into animations. Logos, flags, loading animations and the bitmap
// fonts are sprites. A sprite draws only through the render core's 2D batch.
#pragma once

#include <bitset>
#include <cstdint>

class BaseFile;
class Lib3D;

class Sprite
{
  public:
    static constexpr int kAnimSlots = 40;
    static constexpr int kMaxNesting = 8; // nested frames painted at most this deep
    // Frame modules one paint call visits at most (nested frames included), so a
    // damaged record with wide nesting cannot stall a frame.
    static constexpr int kMaxPaintedModules = 4096;
    static constexpr int kLoopForever = 255;
    static constexpr int kNoQueued = -2;

    // Load results besides 0.
    static constexpr int kErrNoModules = -1;
    static constexpr int kErrBadRecord = -14; // truncated record or an index out of range
    static constexpr int kErrNoSizes = -13;
    static constexpr int kErrNoArchive = -15; // "sprites.bar" missing, its index unreadable or no such entry

    // Colour-code table of the bitmap fonts (codes 0-3; 4 and 5 are white).
    static constexpr uint32_t kFontColors[4] = {0xFFFFFFFF, 0xFFFF0000, 0xFFFD6500, 0xFFA0A0A0};
    static constexpr int kAnchorHCenter = 0x1;
    static constexpr int kAnchorRight = 0x2;
    static constexpr int kAnchorVCenter = 0x10;
    static constexpr int kAnchorBottom = 0x20;

    // Wrap tables (WrapText): s16 entries, entry 0 the line count, then per line
    // its end index (low 12 bits used) and its width in pixels.
    static constexpr int kWrapEndMask = 0xFFF;
    static constexpr int WrapTableEntries(int lines) { return 1 + 2 * lines; }
    static constexpr int kWrappedPageEntries = 40; // DrawWrappedPage's table: 19 lines

    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Clears the counts, arrays, spacing and flags, colour white, render core
    // g_pLib3D; the play slots and the remembered file position stay.
    void InitSprite();
    // Reads one sprite record from the file's current position (or, on a reload,
    // from the remembered record start): 0, or a negative code.
    int loadSprite(BaseFile* file, int archiveIndex);
    // Loads entry index of the interface sprite archive "sprites.bar" of the
    // asset folder (archive index = index) and closes the file again: 0, a code
    // of the form above, or kErrNoArchive when the archive cannot be opened, its
    // index is unreadable or it has no entry index. A sprite that loaded once
    // re-reads its remembered record start, as every reload does.
    int loadSprite(int index);
    // Frees the arrays and releases the texture reference (once per load).
    void FreeSprite();
    // Memory the arrays of the next load are carved from (bytes long, not
    // owned; it must outlive the arrays), each piece padded to 4 bytes and
    // zero-filled; a load that does not fit fails with the code of the first
    // array left without room. Null, or a base that is not 4-byte aligned: the
    // heap (also the state after InitSprite).
    void SetArena(void* arena, int bytes);

    // --- geometry ---
    int GetFrameModuleX(int f, int k) const;
    int GetFrameModuleY(int f, int k) const;
    int GetFrameModuleWidth(int f, int k) const;
    int GetFrameModuleHeight(int f, int k) const;
    int GetFrameWidth(int f) const;
    int GetFrameHeight(int f) const;
    void GetFrameRect(int* rect, int f) const; // left, top, right, bottom
    int getModuleW(int m) const;
    int getModuleH(int m) const;
    // Module m placed at (x, y): x, y, x + width, y + height; zeros for a module
    // the sprite lacks.
    void GetModuleRect(int* rect, int m, int x, int y) const;
    // Frame module k of frame f: its own x, y moved by (x, y), plus the size of
    // its module; zeros for an entry the frame lacks.
    void GetFModuleRect(int* rect, int f, int k, int x = 0, int y = 0) const;
    // Bounding box of frame f's modules (left, top, right, bottom) starting from
    // (1000, 1000, -1000, -1000), mirrored about 0 by flags 1 (x) and 2 (y),
    // x and y swapped by flag 4, then moved to (x - dx, y - dy). A null rect or
    // a frame the sprite lacks logs the failed check (rect keeps the start box).
    void ComputeFrameRect(int* rect, int f, int x, int y, unsigned flags, int dx, int dy) const;
    static constexpr int kMaxFrameModules = 255; // a frame's module count is one byte
    // The x and y of each frame module of f into xs and ys, which hold at least
    // kMaxFrameModules entries; *count = the frame's module count (0 for a frame
    // the sprite lacks).
    void FillCurveWithFModules(int f, int* xs, int* ys, int* count) const;

    // --- painting (480x320 screen pixels). flags: 0x1 flip horizontally, 0x2
    // vertically, 0x4 rotate 90 degrees, 0x20 apply animation offsets, bits 16-23
    // transparency ---
    void PaintModule(int m, int x, int y, int, int, unsigned flags);
    void PaintFModule(int f, int k, int x, int y, unsigned flags, int = 0, int = 0);
    void PaintScaledFModule(int f, int k, int x, int y, unsigned flags, float scale);
    void PaintFrame(int f, int x, int y, unsigned flags);
    void PaintScaledFrame(int f, int x, int y, unsigned flags, float scale);
    void PaintAFrame(int a, int i, int x, int y, unsigned flags, int dx, int dy);
    void PaintScaledAFrame(int a, int i, int x, int y, unsigned flags, int dx, int dy, float scale);
    int PaintCurrentAnimation(int slot, int x, int y, unsigned flags);
    int PaintCurrentScaledAnimation(int slot, int x, int y, unsigned flags, float scale);
    int PaintAndUpdateCurrentAnimation(int slot, int x, int y, unsigned flags);
    int PaintAndUpdateCurrentScaledAnimation(int slot, int x, int y, unsigned flags, float scale);
    // Module m at (x * sx, y * sy) sized (width * sx, height * sy), white, texture
    // corners unflipped (flags give only the transparency).
    void PaintStretchedModule(int m, int x, int y, float sx, float sy, unsigned flags);
    // Module m on four corner points (x, y pairs: top-left, top-right,
    // bottom-right, bottom-left), white; flags flip and turn the texture corners
    // as for a frame module.
    void PaintModuleSkewed(int m, const float* corners, unsigned flags);
    // Module m centred on (x, y), turned by angle (radians, counter-clockwise on
    // screen), white.
    void PaintRotatedModule(int m, int x, int y, float angle);
    // Module m turned by angle about the point (px, py) given relative to its
    // centre; that point lands on (x, y).
    void PaintRotatedModuleAtPivot(int m, int x, int y, int px, int py, float angle);

    // --- animation slots 0..39 ---
    void SetCurrentAnimation(int slot, int a, bool loop);
    void SetCurrentAnimation(int slot, int a, int plays);
    void ChangeCurrentAnimation(int slot, int a, bool loop);
    void ChangeCurrentAnimation(int slot, int a, int plays);
    int UpdateAnimation(int slot);
    int GetCurrentAnimation(int slot) const;
    int GetCurrentAnimationFrame(int slot) const;
    int GetCurrentAnimationFrameId(int slot) const;
    int GetAnimationLength(int a) const;
    int GetCurrentAnimationPos(int slot) const;
    bool IsAnimationDone(int slot) const;

    // --- bitmap font ---
    int GetModuleByChar(int code) const;
    void GetStringSize(const unsigned short* text, int* width, int* height, int first, int last) const;
    void GetStringSize(const char* text, int* width, int* height, int first, int last) const;
    void GetStringSize(const unsigned short* text, int* width, int* height) const;
    void GetStringSize(const char* text, int* width, int* height) const;
    void GetStringSize(int textId, int* width, int* height) const;
    // Characters first .. last of text textId (the UTF-16 text GetString and
    // GetStringShort both point at, measured as UTF-16).
    void GetStringSize(int textId, int* width, int* height, int first, int last) const;
    void DrawString(const unsigned short* text, int x, int y, int anchor, int first, int last, unsigned flags);
    void DrawString(const char* text, int x, int y, int anchor, int first, int last, unsigned flags);
    void DrawString(const unsigned short* text, int x, int y, int anchor, unsigned flags = 0);
    void DrawString(const char* text, int x, int y, int anchor, unsigned flags = 0);
    void DrawString(int textId, int x, int y, int anchor, unsigned flags = 0);
    void DrawPage(const unsigned short* text, int x, int y, int anchor, unsigned flags = 0);
    void DrawPage(const char* text, int x, int y, int anchor, unsigned flags = 0);
    void DrawPage(int textId, int x, int y, int anchor, unsigned flags = 0);
    // Breaks text into lines of at most maxWidth pixels at spaces (and "|" in a
    // wide font) and at codes 10, into lineTable of tableEntries s16 entries.
    // A word wider than maxWidth stays whole on its own line. Lines that do not
    // fit the table are dropped (entry 0 counts the stored ones); a table of
    // fewer than WrapTableEntries(1) entries only gets entry 0 (when it has it).
    // Returns the text length. The UTF-16 form reads whole units in languages
    // 6 and 7 and low bytes otherwise.
    int WrapText(const char* text, short* lineTable, int maxWidth, int tableEntries);
    int WrapText(const unsigned short* text, short* lineTable, int maxWidth, int tableEntries);
    // Draws lines firstLine .. firstLine + lineCount - 1 of a WrapText table
    // (lineCount -1 or past the table: to the last line), each aligned by the
    // anchor with the table's width. Colour codes carry from line to line; the
    // colour at entry is restored at the end. Returns the height of the lines
    // drawn (lines x (line height + line spacing)), or the line height when
    // firstLine is not below the line count (nothing drawn).
    int DrawWrap(const char* text, const short* lineTable, int x, int y, int firstLine, int lineCount, int anchor,
                 unsigned flags);
    int DrawWrap(const unsigned short* text, const short* lineTable, int x, int y, int firstLine, int lineCount,
                 int anchor, unsigned flags);
    // Characters start .. end - 1 (clamped to the text) as DrawString draws a
    // range, except that colour codes outlive the call.
    void DrawSubString(const char* text, int x, int y, int anchor, int start, int end, unsigned flags);
    void DrawSubString(const unsigned short* text, int x, int y, int anchor, int start, int end, unsigned flags);
    // Wraps text into kWrappedPageEntries entries (19 lines; further lines are
    // not drawn) and draws every line with paint flags 0.
    void DrawWrappedPage(const char* text, int x, int y, int maxWidth, int anchor);
    bool FontHasCharacter(unsigned char code) const;
    // Sets bit 0 and, per glyph-bearing byte of text, the bit of the module its
    // glyph uses (a glyph the font lacks counts as "?"). Returns the text length.
    int FillUsedChars(std::bitset<256>& used, const char* text) const;

    void SetModuleSpacing(int pixels) { m_nModuleSpacing = pixels; }
    void SetLineSpacing(int pixels) { m_nLineSpacing = pixels; }
    void SetWideFont(bool wide) { m_bWideFont = wide ? 1 : 0; }
    void SetColor(uint32_t argb) { m_nColor = argb; }
    uint32_t GetColor() const { return m_nColor; }
    int GetFrameCount() const { return m_nFrames; }
    int GetModuleCount() const { return m_nModules; }
    int GetAnimationCount() const { return m_nAnims; }
    int GetTextureId() const { return m_nTextureId; }

  private:
    struct Slot
    {
        int anim = -1;   // negative = none
        int frame = 0;   // animation-frame index within the animation
        int updates = 0; // updates spent in that frame
        int queued = kNoQueued;
        int queuedPlays = 0;
        uint8_t loop = 0; // 255 forever, 0 once, n: n more passes
    };

    // Frame-module record fields (6-byte raw records).
    int FmIndex(int e) const;
    int FmX(int e) const;
    int FmY(int e) const;
    int FmFlags(int e) const { return m_pFModules[e * 6 + 5]; }
    int AfDuration(int r) const { return m_pAFrames[r * 5 + 1]; }
    int AfFrame(int r) const { return m_pAFrames[r * 5] + 256 * (m_pAFrames[r * 5 + 4] >> 6); }
    bool ValidFModule(int f, int k) const;
    bool ValidSlot(int slot) const { return slot >= 0 && slot < kAnimSlots && m_slots[slot].anim >= 0; }
    int ValidateRecord() const;
    void SelectTexture();
    void PaintQuad(int m, int x, int y, int w, int h, unsigned flags, bool ignoreFlipsWhenRotated);
    // Texture corners of module m (top-left, top-right, bottom-right,
    // bottom-left) for paint flags bits 0-2.
    void ModuleCorners(int m, unsigned f, float* uv) const;
    void PaintCorners(int m, const float* corners, unsigned flags);
    void PaintFrameAt(int f, float x, float y, unsigned flags, float scale, int depth, int& budget);
    // Font helpers: glyph of a code (replacement when the font lacks it), its
    // advance, and the shared measuring / drawing over either string kind.
    int CheckedGlyph(int g, int* module) const;
    // wideGlyph: a UTF-16 string in a wide font, whose glyph g takes the width
    // of module g.
    int GlyphAdvance(int g, int module, bool wideGlyph) const;
    int SpaceAdvance() const;
    template <typename Ch> void MeasureRange(const Ch* text, int len, int first, int last, bool utf16, int* w, int* h) const;
    template <typename Ch>
    void DrawRange(const Ch* text, int len, int x, int y, int anchor, int first, int last, unsigned flags, bool utf16,
                   bool restoreColour = true);
    template <typename Ch> int WrapImpl(const Ch* text, short* table, int maxWidth, int entries, bool wholeUnits);
    template <typename Ch>
    int DrawWrapImpl(const Ch* text, const short* table, int x, int y, int firstLine, int lineCount, int anchor,
                     unsigned flags, bool utf16);
    template <typename Ch>
    void DrawSubImpl(const Ch* text, int len, int x, int y, int anchor, int start, int end, unsigned flags,
                     bool utf16);
    int LineStep() const;
    template <typename Ch> void DrawPageImpl(const Ch* text, int x, int y, int anchor, unsigned flags, bool utf16);
    void Release();
    template <typename T> T* Alloc(int n);

    uint8_t* m_pArena = nullptr; // not owned; null: arrays come from the heap
    int m_nArenaBytes = 0;
    int m_nArenaUsed = 0;        // bytes carved by the current load
    bool m_bArenaArrays = false; // the current arrays lie in the arena (never freed piecewise)
    int m_nModules = 0;
    uint16_t* m_pModuleW = nullptr; // owned, per module
    uint16_t* m_pModuleH = nullptr;
    float* m_pUL = nullptr; // owned, per module texture coordinates (v from the bottom)
    float* m_pVT = nullptr;
    float* m_pDU = nullptr;
    float* m_pDV = nullptr;
    int m_nFrames = 0;
    uint8_t* m_pFrameCount = nullptr; // owned, frame modules per frame
    uint16_t* m_pFrameFirst = nullptr;
    int m_nFrameModules = 0;
    uint8_t* m_pFModules = nullptr; // owned, 6-byte raw records
    int m_nAnims = 0;
    uint8_t* m_pAnimCount = nullptr; // owned, frames per animation
    uint16_t* m_pAnimFirst = nullptr;
    int m_nAnimFrames = 0;
    uint8_t* m_pAFrames = nullptr;      // owned, 5-byte raw records
    uint32_t m_nColor = 0xFFFFFFFF;     // 0xAARRGGBB, RGB used
    uint32_t m_nPrevColor = 0xFFFFFFFF; // restored by font colour code 255
    int m_nLineSpacing = 0;             // extra pixels between text lines
    int m_nModuleSpacing = 0;           // extra pixels between glyphs
    uint8_t m_bWideFont = 0;
    uint8_t m_n2DBatchMode = 0; // passed with the texture id to Lib3D::Set2DTexture
    int m_nTextureId = 0;       // archive id of the sprite's texture
    int m_nArchiveIndex = 0;    // index the loader was given
    Lib3D* m_pLib3D = nullptr;  // render core, not owned
    int m_nTexWidth = 0;        // pixels, 0 = no texture
    int m_nTexHeight = 0;
    bool m_bTextureHeld = false; // a texture reference is held for this load
    Slot m_slots[kAnimSlots];
    int m_nFilePosition = -1; // start of the record in its file, -1 none
};

// True for codes below 256 that are a space, digit, Latin letter, "-", ".",
// "@", "_" or "'".
bool IsCharacterSupported(int code);

// Divisor of every sprite position (and of PaintScaledFModule's scale) before
// painting; 1.0, and nothing in the game changes it. Game thread only.
extern float g_screenScaleFactor;
