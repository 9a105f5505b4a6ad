// PNG decoding of the promotion module (libpng). Every picture becomes 8-bit
// RGB or RGBA: palettes become RGB, grey becomes RGB (low bit depths widened
// to 8 bits), a transparency chunk becomes alpha and 16-bit channels keep
// their high byte. The pixels fill the top-left corner of a zeroed block of
// the power-of-two texture size (UIImage).
//
// Pictures wider or higher than 2,048 pixels, or than the context's
// GL_MAX_TEXTURE_SIZE when a context is current, are refused. A picture that
// cannot be decoded gives none, with one log line under "XPR": "LOAD PNG:
// can't read file" (missing or fewer than 8 bytes), "LOAD PNG: not really a
// png" (wrong signature), the three "LOAD PNG: Internal PNG create ..."
// failures, or "PNG FATAL ERROR" for an error inside the data (a cut or
// corrupt stream, a refused size). Nothing decoded is uploaded here.
#pragma once

#include <cstdint>

namespace xpr
{

class UIImage;
class XPRLZMAFile;

constexpr int kMaxPictureSide = 2048; // pixels, the largest picture side

// The PNG of length bytes at the file position, decoded into a new image with
// pixels (no texture); libpng reads no byte beyond those length bytes. When
// the length lies inside the file the stream then stands at the start plus
// length, whether the picture decoded or not; a length outside 0 .. remaining
// gives none and leaves the stream where it was.
UIImage* getPNG(XPRLZMAFile& file, int length);
// The same over the rest of the file.
UIImage* getPNG(XPRLZMAFile& file);

// What getPng2Raw gives besides the pixels.
struct PngRawInfo
{
    int texWidth = 0; // powers of two not below the picture size
    int texHeight = 0;
    int width = 0; // picture size in pixels
    int height = 0;
    bool hasAlpha = false; // 4 bytes per pixel, else 3
};
// A decoded PNG as a bare block of texHeight x texWidth x (3 or 4) bytes
// (new[], freed with delete[] by the caller); null when it cannot be decoded
// (info is then zero). The path is a full path (after GLOBAL_FILE_PATH).
uint8_t* getPng2Raw(const char* path, PngRawInfo& info);
// The same from the file position to its end.
uint8_t* getPng2Raw(XPRLZMAFile& file, PngRawInfo& info);

} // namespace xpr
