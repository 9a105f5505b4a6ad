// Builder of menu-screen movies for the tests: a clip tree described in a few
// lines (screens, containers, buttons with a plate, text fields in a device
// font) written as a SWF movie. Every clip with labels gets a timeline: frame
// 0 is its rest frame (it stops there), then one segment per label of a few
// frames whose last frame stops the clip (or, for a segment that never ends,
// goes back to its label and plays on). So a clip told to play "released"
// stops two frames later, as a button animation of the game's movies does.
//
//     tools::ScreenMovie movie;
//     tools::ScreenClip& menu = movie.Screen("MainMenu");   // show, hide, focus_in, focus_out
//     menu.Button("btnPlay", 40, 100).Label("released");
//     menu.Text("txtTitle", 10, 10, "Title");
//     std::vector<uint8_t> swf = tools::WriteScreenMovie(movie);
#pragma once

#include "SwfWriter.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tools
{

// One animation segment of a clip's timeline.
struct ScreenLabel
{
    std::string name;
    int frames = 3;                   // frames of the segment (2 at least)
    bool stops = true;                // false: the last frame goes back to the label (never stops)
    std::vector<uint8_t> actions;     // Avm1Assembler code run on the last frame, before the stop
    std::vector<uint8_t> firstActions; // Avm1Assembler code run on the label's first frame
    std::vector<std::string> removes; // children taken off at the label's first frame
};

struct ScreenClip
{
    enum Kind
    {
        kClip,   // a sprite; with plate set it draws a rectangle under its children
        kButton, // a sprite with a plate (its hit area)
        kText,   // an edit-text field
    };

    Kind kind = kClip;
    std::string name;                // instance name; empty: unnamed
    int x = 0, y = 0;                // pixels in the parent
    int width = 40, height = 20;     // pixels: the plate, or the field's box
    bool plate = false;              // clips: draw the plate
    SwfRgba color{200, 40, 40, 255}; // the plate's, or the text's colour
    // A plate with a frame this many pixels wide in frameColor: drawn as a
    // small framed square with a scaling grid at the frame's inner edge and
    // scaled to the plate's size, so the frame keeps its width. 0: none.
    int frameWidth = 0;
    SwfRgba frameColor{255, 255, 255, 255};
    bool visible = true;
    std::vector<ScreenLabel> labels;
    std::vector<ScreenClip> children;
    std::vector<uint8_t> firstFrameActions; // Avm1Assembler code of frame 0
    std::string text;                       // text fields: initial text
    int textHeight = 16;                    // pixels
    bool html = false;
    bool multiline = false;       // text fields: several lines, words wrapped at the width
    std::string variable;         // text fields: bound variable, empty for none
    std::vector<uint8_t> filters; // a whole FILTERLIST (SwfFilterListWriter); placed with PlaceObject3
    // Clips: frame i shows a field (width x height, textHeight, textColor)
    // holding entry i, over the children; frame 0 stops. The labels follow
    // these frames, so a clip has either these or labels.
    std::vector<std::string> frameTexts;
    SwfRgba textColor{255, 255, 255, 255}; // of the frame texts (color stays the plate's)

    // The child added (references stay valid until the next child of the
    // same parent is added).
    ScreenClip& Clip(const std::string& childName, int px = 0, int py = 0);
    ScreenClip& Button(const std::string& childName, int px, int py, int w = 40, int h = 20);
    ScreenClip& Text(const std::string& childName, int px, int py, const std::string& initial);
    // Labels of this clip; each returns this clip.
    ScreenClip& Label(const std::string& label, int frames = 3, bool stops = true);
    ScreenClip& Labels(std::initializer_list<const char*> names);
    // The label last added, to give it actions or removals.
    ScreenLabel& LastLabel() { return labels.back(); }
    // The first child of that name below this clip (depth-first), or null.
    ScreenClip* FindChild(const std::string& childName);
    // Removes the clip at a dotted path of names below this clip (each name
    // found depth-first below the one before it); false when there is none.
    bool RemovePath(const std::string& path);
};

struct ScreenMovie
{
    int width = 480, height = 320; // pixels
    float frameRate = 30.f;
    SwfRgba background{0, 0, 0, 255};
    std::string fontName = "Sans"; // the device font of every text field
    ScreenClip root;               // its children are placed on the main timeline

    // A screen clip at the stage origin, labelled "show", "hide", "focus_in"
    // and "focus_out" (one segment each).
    ScreenClip& Screen(const std::string& name);
};

// The movie (SWF 8, uncompressed). Ids: 1 the font, then shapes, fields and
// sprites in the order of the tree, children before their parents.
std::vector<uint8_t> WriteScreenMovie(const ScreenMovie& movie);

} // namespace tools
