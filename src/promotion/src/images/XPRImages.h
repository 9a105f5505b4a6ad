// Image records and the texts of a game record, and the loaders of the
// module's stand-alone PNG files.
//
// Image record, at the stream position:
//   flag (1 byte) 0: length (int32) and a complete PNG of that many bytes;
//   not 0: offset (int32), the absolute file offset of the shared image
//   record, whose own flag must be 0.
// Text: length (int32, bytes) and UTF-16LE characters without terminator.
//
// Every length and offset is checked against the file before it is used. A
// length outside the file means the record is cut: the stream moves to the
// end with the short-read flag set, so the fields after it read as none. A
// PNG that does not decode, and a refused reference, give none, and the
// stream still stands at the next field.
#pragma once

#include <cstdint>

namespace xpr
{

class UIImage;
class XPRLZMAFile;
class XPRTexture;

// What the readers do with a decoded picture: upload it as a texture (the
// module) or keep only the decode (checks of a record, fuzzing; no context
// needed, and no pixels are kept).
enum class ImageUse
{
    Upload,
    DecodeOnly,
};

// One image record at the position, decoded (a reference is followed: the
// stream then stands just after the reference's 5 bytes). With Upload a new
// image with its texture and no pixels; with DecodeOnly a new image without
// texture or pixels that tells the sizes. Null when there is no usable
// picture. The caller owns the image (release).
UIImage* readImageRecord(XPRLZMAFile& file, ImageUse use);
// readImageRecord with Upload.
UIImage* loadImage(XPRLZMAFile& file);
// Passes over one image record.
void skipTexture(XPRLZMAFile& file);
// Reads a text's length and then its bytes into buffer (capacity bytes, the
// controller's scratch buffer); true with length set when they were read. A
// length above the capacity reads nothing but passes over the bytes (the
// record goes on); false, with length 0, also for a cut record.
bool bufferFromFile(XPRLZMAFile& file, uint8_t* buffer, int capacity, int& length);
// Passes over one text (length and bytes).
void skipText(XPRLZMAFile& file);
// A cover from the image record at the position (null when the picture gives
// none); orientation 1 marks a landscape cover (the module passes 0). The
// scratch buffer is not needed: the PNG is read straight from the file.
XPRTexture* loadTexture(XPRLZMAFile& file, uint8_t* scratch, int orientation,
                        ImageUse use = ImageUse::Upload);

// The demo's icon "<demo>_icon.png" in the data folder, decoded and uploaded;
// null for a missing or bad file or a demo code that cannot name one.
UIImage* loadDemoIcon(const char* demoCode);
// The PNG file at the full path (sprite images), decoded and uploaded; null
// for a missing or bad file.
UIImage* loadImageFromFile(const char* path);

} // namespace xpr
