// The ActionScript world of one playing movie: the _global object with every
// built-in class and function, the prototypes the player gives its own
// objects (clips, text fields, buttons, strings), the classes registered for
// exported symbols, interval timers, key state and listeners, the player
// clock and random numbers, and the interpreter's operand stack and limits.
// Owned by the root (root.h); the movie's SWF version decides conversions.
#pragma once

#include "gameswf/array.h"
#include "gameswf/as_function.h"
#include "gameswf/as_object.h"
#include "gameswf/smart_ptr.h"
#include "gameswf/value_stack.h"

#include <cstdint>
#include <map>
#include <random>

namespace gameswf
{

class character;
class root;

enum builtin_proto
{
    PROTO_OBJECT,
    PROTO_FUNCTION,
    PROTO_ARRAY,
    PROTO_STRING,
    PROTO_NUMBER,
    PROTO_BOOLEAN,
    PROTO_DATE,
    PROTO_ERROR,
    PROTO_MOVIECLIP,
    PROTO_TEXTFIELD,
    PROTO_BUTTON,
    PROTO_TEXTFORMAT,
    PROTO_COLOR,
    PROTO_XML,
    PROTO_LOADVARS,
    PROTO_SOUND,
    PROTO_POINT,
    PROTO_RECTANGLE,
    PROTO_MATRIX,
    PROTO_COLOR_TRANSFORM,
    PROTO_TRANSFORM,
    PROTO_BITMAP_DATA,
    PROTO_XML_NODE,
    PROTO_STYLE_SHEET,
    PROTO_COUNT,
};

class as_global : public as_object
{
public:
    as_global(root* owner, int version);
    ~as_global() override;

    int get_version() const { return m_version; }
    root* get_root() const { return m_root; }
    void detach_root() { m_root = nullptr; } // the root is going

    as_object* get_builtin_proto(builtin_proto which) const { return m_protos[which].get_ptr(); }
    void set_builtin_proto(builtin_proto which, as_object* proto) { m_protos[which] = proto; }
    as_object* get_object_proto() const { return get_builtin_proto(PROTO_OBJECT); }
    as_object* get_function_proto() const { return get_builtin_proto(PROTO_FUNCTION); }

    // A native function stored as a member of target (not enumerable), which
    // holds it.
    as_native_function* add_function(as_object* target, const char* name, native_function_ptr function,
                                     uint8_t flags = PROP_DONT_ENUM);
    // A class: constructor named name on _global with a prototype whose
    // __proto__ is parent (Object.prototype when null), stored as which
    // (PROTO_COUNT: a prototype of its own, kept by the class alone).
    as_native_function* add_class(const char* name, native_function_ptr constructor,
                                  native_factory_ptr factory, builtin_proto which,
                                  as_object* parent = nullptr);
    // The same class stored in package (an object such as flash.geom) in
    // place of _global.
    as_native_function* add_class_to(as_object* package, const char* name, native_function_ptr constructor,
                                     native_factory_ptr factory, builtin_proto which,
                                     as_object* parent = nullptr);
    // The package object of a dotted path below _global ("flash.geom"), made
    // (not enumerable) where missing.
    as_object* get_package(const char* path);

    // Object.registerClass: the constructor of clips made from an exported
    // symbol; undefined when none.
    void register_class(const tu_string& symbol, const as_value& constructor);
    as_value get_registered_class(const tu_string& symbol) const;

    // Player clock (ms), advanced by the root with the movie's time.
    double get_time_ms() const { return m_time_ms; }
    void advance_time(double ms);

    // setInterval / setTimeout: a function with this, or a method of an object.
    struct timer
    {
        int m_id = 0;
        as_value m_function; // a function, or the object whose method is called
        tu_string m_method;  // empty: m_function is the function
        array<as_value> m_args;
        double m_interval = 0.0; // ms
        double m_next = 0.0;     // ms on the player clock
        bool m_once = false;     // setTimeout
    };
    int add_timer(timer t); // answers the id (from 1)
    bool clear_timer(int id);
    // Calls what is due; each timer fires at most kMaxTimerCatchUp times per call.
    void run_timers();
    static constexpr int kMaxTimerCatchUp = 4;
    static constexpr double kMinTimerInterval = 10.0; // ms

    // Keys (Key class): codes held down, the last key and character.
    void set_key_state(int code, int ascii, bool down);
    bool is_key_down(int code) const;
    int get_last_key() const { return m_last_key; }
    int get_last_ascii() const { return m_last_ascii; }

    // Broadcast of an event to the listeners of a source object (Key, Mouse,
    // objects made with AsBroadcaster): calls listener[method](args).
    void broadcast(as_object* source, const char* method, const as_value* args = nullptr, int nargs = 0);

    // Stage.scaleMode ("showAll", "noScale", "exactFit", "noBorder") and
    // Stage.align (the letters of "LTRB" it holds, in that order).
    const tu_string& get_scale_mode() const { return m_scale_mode; }
    void set_scale_mode(const tu_string& mode) { m_scale_mode = mode; }
    const tu_string& get_stage_align() const { return m_stage_align; }
    void set_stage_align(const tu_string& align) { m_stage_align = align; }

    // The clip or text field holding the focus (Selection); null when none.
    character* get_focus() const { return m_focus.to_character(); }
    void set_focus(character* focus);

    // Uniform in [0, 1).
    double random();

    // The interpreter's state for this player.
    value_stack m_stack;     // operands of every running script, one region per run
    value_stack m_registers; // registers of every running script, one region per run
    int m_call_depth = 0;    // nested function calls
    int m_run_depth = 0;     // nested runs of any kind
    long m_action_count = 0; // actions since the outermost run began
    bool m_aborting = false; // a limit was hit: every run of this script stops
    bool m_throwing = false; // an exception is on its way out
    as_value m_exception;

    void visit_refs(gc_visitor& visitor) override;
    void clear_refs() override;

private:
    root* m_root; // not owned; null once the root has gone
    int m_version;
    smart_ptr<as_object> m_protos[PROTO_COUNT];
    std::map<tu_string, as_value> m_registered_classes;
    array<timer> m_timers;
    int m_next_timer_id = 1;
    double m_time_ms = 0.0;
    uint8_t m_keys_down[256] = {};
    int m_last_key = 0, m_last_ascii = 0;
    tu_string m_scale_mode = "showAll";
    as_value m_focus; // a clip, held weakly
    tu_string m_stage_align;
    std::mt19937 m_random;
};

// Builds every built-in of g (as_builtins.cpp and the class files).
void init_builtins(as_global& g);

} // namespace gameswf
