// The registry of tag loaders by SWF tag code, and the standard loaders of the
// definition and control tags the game's movies use (shapes, sprites,
// buttons, texts, fonts, bitmaps with the image tag 200, exports, DoAction and
// DoInitAction).
#pragma once

namespace gameswf
{

class movie_definition;
class sprite_definition;
class stream;

// Reads one open tag: definitions go into movie's dictionary, control tags into
// timeline (the movie itself or the sprite being read). False on a corrupt tag.
using loader_function = bool (*)(stream& in, int tag_type, movie_definition& movie,
                                 sprite_definition& timeline);

// Replaces the loader of a tag code; null removes it.
void register_tag_loader(int tag_type, loader_function loader);
loader_function get_tag_loader(int tag_type); // null when none
// Removes every loader; the next movie load registers the standard ones again.
void clear_tag_loaders();
// Registers the standard loaders once (kept loaders of other codes stay).
void register_standard_tag_loaders();
// Tags a DefineSprite may hold (ShowFrame, PlaceObject, RemoveObject, FrameLabel, DoAction).
bool is_control_tag(int tag_type);

// The standard loader of tag 200 (a native image), for fuzzing and tests.
bool native_image_loader(stream& in, int tag_type, movie_definition& movie, sprite_definition& timeline);

} // namespace gameswf
