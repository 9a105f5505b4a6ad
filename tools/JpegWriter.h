// Writer of baseline JPEG images (libjpeg) for the SWF player's tests and
// seeds: a whole file, or its tables and its image apart (the JPEGTables and
// DefineBits split of SWF movies).
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

struct JpegImage
{
    int width = 1;
    int height = 1;
    std::vector<uint8_t> rgb; // width x height x 3 bytes, rows top first
    int quality = 95;
};

// A whole JPEG file (start marker, tables, frame, scan, end marker).
std::vector<uint8_t> WriteJpeg(const JpegImage& image);
// The tables alone (start, quantisation and Huffman tables, end) and the
// image without them, as DefineBits and JPEGTables hold them.
struct JpegParts
{
    std::vector<uint8_t> tables;
    std::vector<uint8_t> image;
};
JpegParts WriteJpegParts(const JpegImage& image);

// A picture of one colour.
JpegImage SolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b);

} // namespace tools
