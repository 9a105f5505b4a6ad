// Builder of movies made of named clips, the way the game's menu movies are
// laid out: the root places each clip by instance name; a clip is a sprite
// holding a filled panel (when it has a size) and its own named clips, or an
// edit-text field. A sprite may run ActionScript on its frame (a button sets
// its handlers there). Used by the demo menus and the tests that look clips up.
#pragma once

#include "SwfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// The device font of every text field of these movies (a font without glyphs
// of that name, as the player's own default font is called).
constexpr const char* kClipMovieDeviceFont = "_sans";

struct SwfClipSpec
{
    std::string name;  // instance name
    SwfRect bounds;    // twips in the parent's space; an empty rectangle draws no panel
    SwfRgba colour;    // of the panel, or of the text
    bool text = false; // a read-only edit-text field in the device font instead of a sprite
    std::string initialText;
    int textHeight = 0; // pixels; 0: three quarters of the field's height, at most kClipTextHeight
    std::vector<SwfClipSpec> children; // sprites only
    std::vector<uint8_t> actions;      // sprites only: Avm1Assembler code of the clip's frame
};

constexpr int kClipTextHeight = 16; // pixels

// A sprite clip with a panel.
SwfClipSpec PanelClip(const std::string& name, const SwfRect& bounds, SwfRgba colour,
                      std::vector<SwfClipSpec> children = {});
// An edit-text clip.
SwfClipSpec TextClip(const std::string& name, const SwfRect& bounds, SwfRgba colour,
                     const std::string& initialText = "");

// A movie (version 8, 30 frames per second, one frame) of the stage size and
// background with the clips on its root, each at its own depth in order. Id 1
// is the device font.
std::vector<uint8_t> WriteClipMovie(const SwfRect& stage, const SwfRgba& background,
                                    const std::vector<SwfClipSpec>& clips);

} // namespace tools
