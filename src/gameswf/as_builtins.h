// The built-in classes and functions of the player's ActionScript, one
// initialiser per class file; init_builtins (as_global.cpp) calls them in order.
#pragma once

namespace gameswf
{

class as_global;
struct fn_call;

void init_object_class(as_global& g);      // Object, Function, ASSetPropFlags, AsBroadcaster
void init_primitive_classes(as_global& g); // Number, Boolean
void init_string_class(as_global& g);
void init_array_class(as_global& g);
void init_math(as_global& g);
void init_global_functions(as_global& g); // parseInt, isNaN, escape, setInterval...
void init_date_class(as_global& g);
void init_error_class(as_global& g);
void init_input_classes(as_global& g);   // Key, Mouse
void init_system_classes(as_global& g);  // Stage, System
void init_offline_classes(as_global& g); // XML, LoadVars, SharedObject without a network
void init_movieclip_class(as_global& g);
class as_object;
// The drawing API, setMask, getSWFVersion on MovieClip.prototype.
void init_movieclip_drawing(as_global& g, as_object* proto);
void init_textfield_class(as_global& g); // TextField, TextFormat, TextSnapshot
void init_button_class(as_global& g);
void init_color_class(as_global& g);
void init_sound_classes(as_global& g); // Sound (plays nothing)
void init_selection_class(as_global& g);

// Gives o _listeners, addListener, removeListener and broadcastMessage.
void make_broadcaster(as_global& g, as_object* o);

} // namespace gameswf
