// The AVM1 interpreter: every action of SWF 3 to 7 (the stack, variables and
// members with target paths and scope chains, functions with their own
// registers, closures, objects and prototypes, with, try / throw, the
// timeline, strings and arithmetic as the movie's SWF version gives them).
// Each script and each function call has its own operand stack region and
// registers. Malformed records stop the script they are in; runaway scripts
// stop at the limits below.
#pragma once

#include "gameswf/as_value.h"
#include "gameswf/tu_string.h"

#include <cstddef>
#include <cstdint>

namespace gameswf
{

class action_buffer;
class as_function;
class as_object;
class as_script_function;
class character;
class sprite_instance;
struct fn_call;

class action_interpreter
{
public:
    // Runs action records on a timeline (frame actions, clip and button
    // actions): target is the timeline and "this". The records are copied
    // (functions defined in them keep the copy).
    static void execute(sprite_instance* target, const uint8_t* code, size_t size);
    // Runs records of a shared buffer; this_object defaults to the target.
    static void execute(sprite_instance* target, action_buffer* code, size_t start, size_t length,
                        as_object* this_object = nullptr);
    // Calls a function (movie-defined or built-in) with this_object as "this".
    static as_value call_function(as_function* function, as_object* this_object, const as_value* args,
                                  int arg_count);
    // Calls the member function of object named name, or else its native method
    // of that name; false when it has neither.
    static bool call_method(as_object* object, const tu_string& name, const as_value* args, int arg_count,
                            as_value* result);
    // The body of a movie-defined function (as_script_function::call).
    static void call_script_function(as_script_function& function, const fn_call& fn);
    // A target path from a clip: "_root", "_parent", "this", "_level0", child
    // names joined by "." or "/", ".." (slash form), "/" for the root.
    static character* resolve_target(character* from, const tu_string& path);

    static constexpr int kMaxCallDepth = 256;
    // Nested runs of any kind (frame code through ActionCall, calls from C++
    // and built-ins such as toString of an array that holds itself).
    static constexpr int kMaxNesting = 2 * kMaxCallDepth + 16;
    static constexpr long kMaxActionsPerRun = 1000000; // a script still running after this many is stopped
    // The action limit in force (kMaxActionsPerRun unless set; the fuzzer
    // lowers it to spend its time on other inputs than endless loops).
    static long get_max_actions_per_run();
    static void set_max_actions_per_run(long limit);
};

} // namespace gameswf
