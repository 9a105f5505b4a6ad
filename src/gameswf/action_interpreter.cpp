#include "gameswf/action_interpreter.h"

#include "gameswf/action_buffer.h"
#include "gameswf/array.h"
#include "gameswf/as_array.h"
#include "gameswf/as_function.h"
#include "gameswf/as_global.h"
#include "gameswf/as_object.h"
#include "gameswf/as_primitive.h"
#include "gameswf/builtins/as_loading.h"
#include "gameswf/character.h"
#include "gameswf/gc.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/utf8.h"
#include "gameswf/vm_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>

namespace gameswf
{

namespace
{

enum action_code
{
    ACTION_END = 0x00,
    ACTION_NEXT_FRAME = 0x04,
    ACTION_PREV_FRAME = 0x05,
    ACTION_PLAY = 0x06,
    ACTION_STOP = 0x07,
    ACTION_TOGGLE_QUALITY = 0x08,
    ACTION_STOP_SOUNDS = 0x09,
    ACTION_ADD = 0x0A,
    ACTION_SUBTRACT = 0x0B,
    ACTION_MULTIPLY = 0x0C,
    ACTION_DIVIDE = 0x0D,
    ACTION_EQUALS = 0x0E,
    ACTION_LESS = 0x0F,
    ACTION_AND = 0x10,
    ACTION_OR = 0x11,
    ACTION_NOT = 0x12,
    ACTION_STRING_EQUALS = 0x13,
    ACTION_STRING_LENGTH = 0x14,
    ACTION_STRING_EXTRACT = 0x15,
    ACTION_POP = 0x17,
    ACTION_TO_INTEGER = 0x18,
    ACTION_GET_VARIABLE = 0x1C,
    ACTION_SET_VARIABLE = 0x1D,
    ACTION_SET_TARGET2 = 0x20,
    ACTION_STRING_ADD = 0x21,
    ACTION_GET_PROPERTY = 0x22,
    ACTION_SET_PROPERTY = 0x23,
    ACTION_CLONE_SPRITE = 0x24,
    ACTION_REMOVE_SPRITE = 0x25,
    ACTION_TRACE = 0x26,
    ACTION_START_DRAG = 0x27,
    ACTION_END_DRAG = 0x28,
    ACTION_STRING_LESS = 0x29,
    ACTION_THROW = 0x2A,
    ACTION_CAST_OP = 0x2B,
    ACTION_IMPLEMENTS_OP = 0x2C,
    ACTION_RANDOM_NUMBER = 0x30,
    ACTION_MB_STRING_LENGTH = 0x31,
    ACTION_CHAR_TO_ASCII = 0x32,
    ACTION_ASCII_TO_CHAR = 0x33,
    ACTION_GET_TIME = 0x34,
    ACTION_MB_STRING_EXTRACT = 0x35,
    ACTION_MB_CHAR_TO_ASCII = 0x36,
    ACTION_MB_ASCII_TO_CHAR = 0x37,
    ACTION_DELETE = 0x3A,
    ACTION_DELETE2 = 0x3B,
    ACTION_DEFINE_LOCAL = 0x3C,
    ACTION_CALL_FUNCTION = 0x3D,
    ACTION_RETURN = 0x3E,
    ACTION_MODULO = 0x3F,
    ACTION_NEW_OBJECT = 0x40,
    ACTION_DEFINE_LOCAL2 = 0x41,
    ACTION_INIT_ARRAY = 0x42,
    ACTION_INIT_OBJECT = 0x43,
    ACTION_TYPE_OF = 0x44,
    ACTION_TARGET_PATH = 0x45,
    ACTION_ENUMERATE = 0x46,
    ACTION_ADD2 = 0x47,
    ACTION_LESS2 = 0x48,
    ACTION_EQUALS2 = 0x49,
    ACTION_TO_NUMBER = 0x4A,
    ACTION_TO_STRING = 0x4B,
    ACTION_PUSH_DUPLICATE = 0x4C,
    ACTION_STACK_SWAP = 0x4D,
    ACTION_GET_MEMBER = 0x4E,
    ACTION_SET_MEMBER = 0x4F,
    ACTION_INCREMENT = 0x50,
    ACTION_DECREMENT = 0x51,
    ACTION_CALL_METHOD = 0x52,
    ACTION_NEW_METHOD = 0x53,
    ACTION_INSTANCE_OF = 0x54,
    ACTION_ENUMERATE2 = 0x55,
    ACTION_BIT_AND = 0x60,
    ACTION_BIT_OR = 0x61,
    ACTION_BIT_XOR = 0x62,
    ACTION_BIT_LSHIFT = 0x63,
    ACTION_BIT_RSHIFT = 0x64,
    ACTION_BIT_URSHIFT = 0x65,
    ACTION_STRICT_EQUALS = 0x66,
    ACTION_GREATER = 0x67,
    ACTION_STRING_GREATER = 0x68,
    ACTION_EXTENDS = 0x69,
    ACTION_GOTO_FRAME = 0x81,
    ACTION_GET_URL = 0x83,
    ACTION_STORE_REGISTER = 0x87,
    ACTION_CONSTANT_POOL = 0x88,
    ACTION_WAIT_FOR_FRAME = 0x8A,
    ACTION_SET_TARGET = 0x8B,
    ACTION_GOTO_LABEL = 0x8C,
    ACTION_WAIT_FOR_FRAME2 = 0x8D,
    ACTION_DEFINE_FUNCTION2 = 0x8E,
    ACTION_TRY = 0x8F,
    ACTION_WITH = 0x94,
    ACTION_PUSH = 0x96,
    ACTION_JUMP = 0x99,
    ACTION_GET_URL2 = 0x9A,
    ACTION_DEFINE_FUNCTION = 0x9B,
    ACTION_IF = 0x9D,
    ACTION_CALL = 0x9E,
    ACTION_GOTO_FRAME2 = 0x9F,
};

enum function2_flags
{
    PRELOAD_THIS = 0x0001,
    SUPPRESS_THIS = 0x0002,
    PRELOAD_ARGUMENTS = 0x0004,
    SUPPRESS_ARGUMENTS = 0x0008,
    PRELOAD_SUPER = 0x0010,
    SUPPRESS_SUPER = 0x0020,
    PRELOAD_ROOT = 0x0040,
    PRELOAD_PARENT = 0x0080,
    PRELOAD_GLOBAL = 0x0100,
};

constexpr int kFrameRegisterCount = 4;
long s_max_actions = action_interpreter::kMaxActionsPerRun;
int s_nesting = 0; // nested runs of any kind, of every player

// Counts one nested run; false (logged once) when there are too many.
class nesting_guard
{
public:
    nesting_guard() : m_entered(s_nesting < action_interpreter::kMaxNesting)
    {
        if (m_entered)
            ++s_nesting;
        else if (!s_reported)
        {
            s_reported = true;
            log_msg("error: ActionScript runs nested deeper than %d, stopped\n",
                    action_interpreter::kMaxNesting);
        }
    }
    ~nesting_guard()
    {
        if (m_entered && --s_nesting == 0)
            s_reported = false;
    }
    bool entered() const { return m_entered; }

private:
    bool m_entered;
    inline static bool s_reported = false;
};
constexpr size_t kMaxStackSize = 1u << 20; // values; a script pushing more is stopped
constexpr int kMaxInitCount = 1 << 16;     // elements of InitArray / InitObject
constexpr char kFsCommandPrefix[] = "FSCommand:";

// The display properties by GetProperty / SetProperty index.
const char* const kPropertyNames[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse",
};
constexpr int kPropertyCount = static_cast<int>(sizeof(kPropertyNames) / sizeof(kPropertyNames[0]));

enum status
{
    STATUS_NORMAL, // the block ran to its end (or an End action)
    STATUS_RETURN,
    STATUS_THROW,
    STATUS_BRANCH, // a branch left the block (to ctx.m_branch_target)
    STATUS_STOP,   // a malformed record or a limit: the script stops
};

// Reads the payload of one action record. Strings of movies before SWF 6
// (legacy) are in the author's code page: read as Latin-1 where they are not UTF-8.
class record_reader
{
public:
    record_reader(const uint8_t* data, size_t size, bool legacy = false)
        : m_data(data), m_size(size), m_legacy(legacy)
    {
    }
    bool ok() const { return !m_failed; }
    size_t remaining() const { return m_failed ? 0 : m_size - m_pos; }
    uint8_t u8()
    {
        if (!need(1))
            return 0;
        return m_data[m_pos++];
    }
    uint16_t u16()
    {
        if (!need(2))
            return 0;
        const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
        m_pos += 2;
        return v;
    }
    uint32_t u32()
    {
        if (!need(4))
            return 0;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | m_data[m_pos + i];
        m_pos += 4;
        return v;
    }
    tu_string string()
    {
        const void* end = m_failed ? nullptr : std::memchr(m_data + m_pos, 0, m_size - m_pos);
        if (!end)
        {
            m_failed = true;
            return tu_string();
        }
        const size_t len = static_cast<const uint8_t*>(end) - (m_data + m_pos);
        tu_string s(reinterpret_cast<const char*>(m_data + m_pos), len);
        m_pos += len + 1;
        return m_legacy ? legacy_text_to_utf8(s) : s;
    }

private:
    bool need(size_t n)
    {
        if (m_failed || m_size - m_pos < n)
        {
            m_failed = true;
            return false;
        }
        return true;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
    bool m_legacy;
};

// "super" inside a method: members are looked up above the prototype the
// running method came from, with the caller's "this"; calling it runs the
// superclass constructor.
class as_super : public as_object
{
public:
    as_super(const as_value& this_value, as_object* home) : m_this(this_value), m_home(home) {}

    bool get_member(const as_name& name, as_value* out) override
    {
        as_object* start = m_home ? m_home->get_proto() : nullptr;
        as_object* self = m_this.to_object();
        for (int steps = 0; start && steps < kMaxChainLength; start = start->get_proto(), ++steps)
        {
            if (as_property* p = start->find_own(name))
            {
                *out = p->is_accessor() ? call_accessor(p->m_getter.get_ptr(), self, nullptr) : p->m_value;
                m_found_in = start;
                return true;
            }
        }
        return false;
    }
    // Where the last member was found (the home of a super method call).
    as_object* found_in() const { return m_found_in.get_ptr(); }
    as_object* get_home() const { return m_home.get_ptr(); }
    const as_value& get_this() const { return m_this; }
    // The superclass constructor: __constructor__ of the home prototype.
    as_function* get_constructor()
    {
        as_value ctor;
        if (m_home && m_home->get_own_value("__constructor__", &ctor) && ctor.to_function())
            return ctor.to_function();
        as_object* up = m_home ? m_home->get_proto() : nullptr;
        if (up && up->get_member("constructor", &ctor))
            return ctor.to_function();
        return nullptr;
    }

    void visit_refs(gc_visitor& visitor) override
    {
        as_object::visit_refs(visitor);
        m_this.visit(visitor);
        if (m_home)
            visitor.visit(m_home.get_ptr());
        if (m_found_in)
            visitor.visit(m_found_in.get_ptr());
    }
    void clear_refs() override
    {
        as_object::clear_refs();
        m_this = as_value();
        m_home = nullptr;
        m_found_in = nullptr;
    }

private:
    as_value m_this;
    smart_ptr<as_object> m_home;
    smart_ptr<as_object> m_found_in;
};

// One running script or function call. The scope chain, innermost last:
// the function's defining chain (m_outer), its activation, the with-objects.
struct frame_context
{
    as_global* m_global = nullptr;
    value_stack* m_stack = nullptr; // the global's operand stack
    int m_version = kDefaultVersion;
    action_buffer* m_code = nullptr;          // held by the run's caller or the running function
    constant_pool* m_pool = nullptr;          // held by the running function or by m_own_pool
    smart_ptr<constant_pool> m_own_pool;      // what this run's ConstantPool made
    const array<as_value>* m_outer = nullptr; // the running function's chain (it is held); null in frame code
    array<as_value> m_with;                   // with-objects, outermost first
    bool m_is_function = false;
    as_value m_target;          // what the timeline actions act on (SetTarget changes it)
    as_value m_original_target; // the target at entry once SetTarget has changed it
    bool m_target_changed = false;
    as_value m_this;
    // A function's locals, made when the first one is defined or a closure
    // captures them (an object without members finds nothing in the chain);
    // always null in frame code.
    smart_ptr<as_object> m_activation;
    size_t m_register_base = 0; // this run's registers in the global's register file
    size_t m_register_count = 0;
    as_script_function* m_function = nullptr;
    as_object* m_home = nullptr; // where the running method was found (super starts above it)
    as_value m_return;
    size_t m_stack_base = 0;
    size_t m_branch_target = 0;
    bool m_reported_unknown = false;

    [[gnu::always_inline]] ~frame_context() = default;
};

// ---- stack ----

[[gnu::always_inline]] inline void push(frame_context& ctx, const as_value& v)
{
    ctx.m_stack->push_back(v);
}

[[gnu::always_inline]] inline void push(frame_context& ctx, as_value&& v)
{
    ctx.m_stack->push_back(std::move(v));
}

[[gnu::always_inline]] inline as_value pop(frame_context& ctx)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() <= ctx.m_stack_base)
        return as_value();
    as_value v = std::move(stack.back());
    stack.pop_back();
    return v;
}

// Drops the top value.
[[gnu::always_inline]] inline void drop(frame_context& ctx)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() > ctx.m_stack_base)
        stack.pop_back();
}

[[gnu::always_inline]] inline as_value& top(frame_context& ctx)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() <= ctx.m_stack_base)
        stack.emplace_back();
    return stack.back();
}

// The two top values in place (b under a) when the stack holds them; null
// when it does not (the slow path pops undefined for what is missing).
[[gnu::always_inline]] inline bool top_two(frame_context& ctx, as_value** a, as_value** b)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() < ctx.m_stack_base + 2)
        return false;
    *a = &stack.back();
    *b = *a - 1;
    return true;
}

// ---- registers ----

// Register r of this run; null when the run has no such register.
[[gnu::always_inline]] inline as_value* get_register(frame_context& ctx, size_t r)
{
    if (r >= ctx.m_register_count)
        return nullptr;
    return &ctx.m_global->m_registers[ctx.m_register_base + r];
}

// Takes count registers (undefined) from the global's register file.
void open_registers(frame_context& ctx, size_t count)
{
    value_stack& file = ctx.m_global->m_registers;
    ctx.m_register_base = file.size();
    ctx.m_register_count = count;
    file.grow_by(count);
}

// Gives the run's registers back (what they held is released).
void close_registers(frame_context& ctx)
{
    value_stack& file = ctx.m_global->m_registers;
    if (file.size() >= ctx.m_register_base)
        file.resize(ctx.m_register_base);
    ctx.m_register_count = 0;
}

// ---- scope chain ----

// The activation of a function run, made on first use.
as_object* activation_of(frame_context& ctx)
{
    if (!ctx.m_activation)
        ctx.m_activation = new as_object();
    return ctx.m_activation.get_ptr();
}

// Calls visit(o) for each object of the scope chain, innermost first, until
// one answers true; whether one did.
template <class F> bool walk_scope(frame_context& ctx, F&& visit)
{
    for (size_t i = ctx.m_with.size(); i-- > 0;)
    {
        as_object* o = ctx.m_with[i].to_object();
        if (o && visit(o))
            return true;
    }
    if (ctx.m_activation && visit(ctx.m_activation.get_ptr()))
        return true;
    if (ctx.m_outer)
        for (size_t i = ctx.m_outer->size(); i-- > 0;)
        {
            as_object* o = (*ctx.m_outer)[i].to_object();
            if (o && visit(o))
                return true;
        }
    return false;
}

// The whole chain, outermost first (what a function defined here keeps).
array<as_value> capture_scope(frame_context& ctx)
{
    array<as_value> chain;
    if (ctx.m_is_function)
    {
        activation_of(ctx);
        chain.reserve((ctx.m_outer ? ctx.m_outer->size() : 0) + 1 + ctx.m_with.size());
        if (ctx.m_outer)
            chain.insert(chain.end(), ctx.m_outer->begin(), ctx.m_outer->end());
        chain.push_back(as_value(ctx.m_activation.get_ptr()));
    }
    else
    {
        chain.reserve(1 + ctx.m_with.size());
        chain.push_back(ctx.m_target);
    }
    chain.insert(chain.end(), ctx.m_with.begin(), ctx.m_with.end());
    return chain;
}

// n clamped to limit and to the available values; 0 for no positive number.
[[gnu::always_inline]] inline int clamp_count(double n, int limit, size_t available)
{
    if (!(n > 0))
        return 0;
    // n is no NaN here: std::min gives what fmin would.
    double c = std::min(n, static_cast<double>(limit));
    c = std::min(c, static_cast<double>(available));
    return static_cast<int>(c);
}

// pop_count of a count that is no number on the stack (its conversion may run script).
[[gnu::noinline]] int pop_count_converted(frame_context& ctx, int limit)
{
    const double n = pop(ctx).to_number();
    return clamp_count(n, limit, ctx.m_stack->size() - ctx.m_stack_base);
}

// A count popped from the stack (arguments, elements): 0 for what is no
// positive number, at most what the stack holds.
[[gnu::always_inline]] inline int pop_count(frame_context& ctx, int limit)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() <= ctx.m_stack_base || !stack.back().is_number())
        return pop_count_converted(ctx, limit);
    const double n = stack.back().get_number();
    stack.pop_back();
    return clamp_count(n, limit, stack.size() - ctx.m_stack_base);
}

// The arguments of a call popped from the stack (the first on top): a few
// are kept in place, more on the heap.
class call_args
{
public:
    explicit call_args(frame_context& ctx) : call_args(ctx, pop_count(ctx, kMaxInitCount)) {}
    // The count already popped (count values lie above the stack base).
    call_args(frame_context& ctx, int count)
    {
        m_count = count;
        value_stack& stack = *ctx.m_stack;
        if (m_count > kInline)
        {
            m_heap.resize(static_cast<size_t>(m_count));
            for (int i = 0; i < m_count; ++i)
            {
                m_heap[static_cast<size_t>(i)] = std::move(stack.back());
                stack.pop_back();
            }
            m_data = m_heap.data();
            return;
        }
        // Only the values there are get made (and unmade) in place.
        as_value* out = inline_values();
        for (int i = 0; i < m_count; ++i)
        {
            new (&out[i]) as_value(std::move(stack.back()));
            stack.pop_back();
        }
        m_data = out;
    }
    ~call_args()
    {
        if (m_count <= kInline)
            for (int i = 0; i < m_count; ++i)
                inline_values()[i].~as_value();
    }
    call_args(const call_args&) = delete;
    call_args& operator=(const call_args&) = delete;

    const as_value* data() const { return m_data; }
    int size() const { return m_count; }
    as_value& operator[](int i) { return m_data[i]; }
    const as_value* begin() const { return m_data; }
    const as_value* end() const { return m_data + m_count; }

private:
    static constexpr int kInline = 8;
    as_value* inline_values() { return reinterpret_cast<as_value*>(m_inline); }
    alignas(as_value) unsigned char m_inline[kInline * sizeof(as_value)];
    array<as_value> m_heap;
    as_value* m_data = nullptr;
    int m_count = 0;
};

// ---- helpers ----

// The name a value gives as a member or variable name: a string's own text,
// or its conversion kept in scratch.
as_name name_of(const as_value& v, tu_string& scratch)
{
    if (v.is_string())
        return as_name(v.get_string_rep());
    scratch = v.to_string();
    return as_name(scratch);
}

// The text of a name (scratch keeps a copy when it has no shared text).
const tu_string& text_of(const as_name& name, tu_string& scratch)
{
    if (name.rep())
        return name.rep()->text();
    scratch = name.str();
    return scratch;
}

// Whether a name is a path ("." ":" "/") rather than a plain name.
bool is_path_name(const as_name& name)
{
    if (name.rep())
        return name.rep()->is_path();
    for (char c : name)
        if (c == '.' || c == ':' || c == '/')
            return true;
    return false;
}

sprite_instance* as_sprite(const as_value& v)
{
    character* ch = v.to_character();
    return ch ? ch->to_sprite() : nullptr;
}

character* root_movie_of(character* from)
{
    root* r = from ? from->get_root() : nullptr;
    return r ? r->get_root_movie() : nullptr;
}

as_value make_array(const call_args& items)
{
    smart_ptr<as_array> a = new_array();
    for (const as_value& v : items)
        a->push(v);
    return as_value(a.get_ptr());
}

// The object to look a member up on: objects as they are, strings, numbers
// and booleans through a wrapper with their class prototype.
smart_ptr<as_object> member_holder(frame_context& ctx, const as_value& v)
{
    (void)ctx;
    if (as_object* o = v.to_object())
        return o;
    return smart_ptr<as_object>(wrap_primitive(v));
}

bool get_member_of(frame_context& ctx, const as_value& object, const as_name& name, as_value* out)
{
    smart_ptr<as_object> o = member_holder(ctx, object);
    return o && o->get_member(name, out);
}

// The timeline base of the scope: the current target in frame code, the
// innermost clip of the chain in a function.
as_object* scope_base(frame_context& ctx)
{
    if (!ctx.m_is_function)
        return ctx.m_target.to_object();
    as_object* base = nullptr;
    walk_scope(ctx, [&](as_object* o) { return (base = o->to_character()) != nullptr; });
    return base ? base : ctx.m_target.to_object();
}

character* target_clip(frame_context& ctx)
{
    if (character* ch = ctx.m_target.to_character())
        return ch;
    return nullptr;
}

// ---- plain names ----
// A read or a write of a name without path characters first looks at what
// the objects of the look-up hold as they are: where the full look-up would
// take a plain member (or find nothing), that member is read or set in place.
// Whatever could run script or take another branch (a getter or setter, a
// clip property, a child clip, a watcher, a member still to be made, an
// object class of its own) is left to the full look-up. Looking runs
// nothing, so the full look-up then starts as if it had not.

const as_value s_undefined;

// How an object's get_member and set_member treat a name, by its exact class.
enum class member_rules
{
    clip,  // sprite_instance: clip properties, own members, children, the chain
    plain, // as_object's own (the global too): "__proto__", own members, the chain
    other,
};

member_rules rules_of(as_object* o)
{
    // The class itself: a class of its own may read its members its own way.
    const std::type_info* type = &typeid(*o);
    if (type == &typeid(sprite_instance))
        return member_rules::clip;
    if (type == &typeid(as_object) || type == &typeid(as_global))
        return member_rules::plain;
    return member_rules::other;
}

// Whether o's get_member and set_member take an own member of name first.
[[gnu::always_inline]] inline bool own_members_first(as_object* o, const as_name& name)
{
    switch (rules_of(o))
    {
    case member_rules::clip:
        return !may_be_clip_property(name);
    case member_rules::plain:
        return !is_proto_name(name);
    default:
        return false;
    }
}

enum class probe
{
    found,   // a plain value
    missing, // get_member answers false
    unsure,  // only get_member can tell
};

// What o->get_member(name) would give, where that is a plain value or nothing.
probe probe_member(as_object* o, const as_name& name, const as_value** out)
{
    if (!own_members_first(o, name))
        return probe::unsure;
    as_property* p = o->find_own(name);
    if (!p)
    {
        // A clip's children come before its chain.
        if (rules_of(o) == member_rules::clip && static_cast<sprite_instance*>(o)->get_child_by_name(name))
            return probe::unsure;
        p = o->find_on_protos(name);
    }
    if (!p)
        return probe::missing;
    if (p->is_accessor())
        return probe::unsure;
    *out = &p->m_value;
    return probe::found;
}

// The value get_variable gives a plain name, where no script runs to give
// it; null when unsure.
[[gnu::noinline]] const as_value* find_scope_variable(frame_context& ctx, const as_name& name)
{
    const string_rep* rep = name.rep();
    if (!rep || rep->is_path())
        return nullptr;
    const size_t size = name.size();
    if ((size == 4 && name == "this") || (size == 7 && name == "_global") ||
        (size == 5 && ctx.m_is_function && name == "super"))
        return nullptr;
    const as_value* v = nullptr;
    probe result = probe::missing;
    walk_scope(ctx,
               [&](as_object* o)
               {
                   result = probe_member(o, name, &v);
                   return result != probe::missing;
               });
    if (result == probe::missing && !ctx.m_is_function)
        if (as_object* t = ctx.m_target.to_object())
            result = probe_member(t, name, &v);
    if (result == probe::missing)
        result = probe_member(ctx.m_global, name, &v);
    if (result == probe::found)
        return v;
    // What nothing holds may still be _root, _levelN or _parent.
    if (result == probe::missing && name[0] != '_')
        return &s_undefined;
    return nullptr;
}

// Where set_variable stores a plain name's value and does nothing else (the
// member there is kept as it is but for its value); null when unsure.
[[gnu::noinline]] as_value* find_scope_store(frame_context& ctx, const as_name& name)
{
    const string_rep* rep = name.rep();
    if (!rep || rep->is_path())
        return nullptr;
    as_object* holder = nullptr;
    bool unsure = false;
    walk_scope(ctx,
               [&](as_object* o)
               {
                   // set_variable's choice: a timeline, or an object that has the name.
                   switch (rules_of(o))
                   {
                   case member_rules::clip:
                       holder = o;
                       break;
                   case member_rules::plain:
                       if (is_proto_name(name))
                           unsure = true;
                       else if (o->find_own(name))
                           holder = o;
                       else if (o != ctx.m_activation.get_ptr())
                           if (as_property* p = o->find_on_protos(name))
                           {
                               if (p->is_accessor())
                                   unsure = true; // its getter runs
                               else
                                   holder = o;
                           }
                       break;
                   default:
                       unsure = true;
                       break;
                   }
                   return unsure || holder;
               });
    if (unsure)
        return nullptr;
    if (!holder) // no timeline on the chain: scope_base gives the target
        holder = ctx.m_target.to_object();
    if (!holder)
        return nullptr;
    return own_members_first(holder, name) ? holder->find_plain_store(name) : nullptr;
}

// Frame code outside a with block reads and writes its clip's variables
// most: an own member of the target clip, of exactly this name, that only
// a variable can have, is tried first in place.
[[gnu::always_inline]] inline as_property* target_variable(frame_context& ctx, const string_rep* name,
                                                           as_object** holder)
{
    if (ctx.m_is_function || !ctx.m_with.empty() || !name->is_plain_name())
        return nullptr;
    as_object* target = ctx.m_target.to_object();
    if (!target || rules_of(target) != member_rules::clip)
        return nullptr;
    *holder = target;
    return target->find_own_exact(name);
}

// The value get_variable gives a plain name without running script; null
// when unsure.
[[gnu::always_inline]] inline const as_value* find_plain_variable(frame_context& ctx, const as_name& name)
{
    const string_rep* rep = name.rep();
    if (!rep)
        return nullptr;
    as_object* target;
    if (const as_property* p = target_variable(ctx, rep, &target))
        if (!p->is_accessor())
            return &p->m_value;
    return find_scope_variable(ctx, name);
}

as_value look_up_variable(frame_context& ctx, const as_name& name);

// A variable's value (undefined when there is none).
inline as_value get_variable(frame_context& ctx, const as_name& name)
{
    if (const as_value* v = find_plain_variable(ctx, name))
        return *v;
    return look_up_variable(ctx, name);
}

// A path with "." "/" or ":" read as a variable; false when it is none.
bool get_path_variable(frame_context& ctx, const tu_string& path, as_value* out)
{
    const size_t colon = path.rfind(':');
    if (colon != tu_string::npos)
    {
        character* from = target_clip(ctx);
        if (!from)
            from = scope_base(ctx) ? scope_base(ctx)->to_character() : nullptr;
        character* holder = action_interpreter::resolve_target(from, path.substr(0, colon));
        as_value v;
        if (holder && holder->get_member(path.substr(colon + 1), &v))
            *out = v;
        else
            *out = as_value();
        return true;
    }
    if (path.find('.') != tu_string::npos && path.find('/') == tu_string::npos &&
        path.compare(0, 2, "..") != 0)
    {
        // a.b.c: the first part is a variable, the rest members.
        size_t pos = path.find('.');
        as_value v = get_variable(ctx, path.substr(0, pos));
        while (pos != tu_string::npos)
        {
            const size_t next = path.find('.', pos + 1);
            const tu_string part =
                path.substr(pos + 1, next == tu_string::npos ? tu_string::npos : next - pos - 1);
            as_value child;
            if (!get_member_of(ctx, v, part, &child))
            {
                *out = as_value();
                return true;
            }
            v = child;
            pos = next;
        }
        *out = v;
        return true;
    }
    if (path.find('/') != tu_string::npos || path.compare(0, 2, "..") == 0)
    {
        character* from = target_clip(ctx);
        *out = as_value(static_cast<as_object*>(action_interpreter::resolve_target(from, path)));
        if (out->is_null())
            *out = as_value();
        return true;
    }
    return false;
}

as_value look_up_variable(frame_context& ctx, const as_name& name)
{
    as_value v;
    if (is_path_name(name))
    {
        tu_string scratch;
        if (get_path_variable(ctx, text_of(name, scratch), &v))
            return v;
    }
    if (name.size() == 4 && name == "this")
        return ctx.m_this;
    if (name.size() == 7 && name == "_global")
        return as_value(static_cast<as_object*>(ctx.m_global));
    if (name.size() == 5 && ctx.m_is_function && name == "super")
        return as_value(static_cast<as_object*>(new as_super(ctx.m_this, ctx.m_home)));
    if (walk_scope(ctx, [&](as_object* o) { return o->get_member(name, &v); }))
        return v;
    if (!ctx.m_is_function)
    {
        if (as_object* t = ctx.m_target.to_object())
            if (t->get_member(name, &v))
                return v;
    }
    if (ctx.m_global->get_member(name, &v))
        return v;
    character* from = target_clip(ctx);
    if (name == "_root" || name == "_level0")
        return as_value(static_cast<as_object*>(root_movie_of(from)));
    if (level_of_name(name) > 0)
    {
        root* r = from ? from->get_root() : ctx.m_global->get_root();
        sprite_instance* level = r ? r->get_level(level_of_name(name)) : nullptr;
        return level ? as_value(static_cast<as_object*>(level)) : as_value();
    }
    if (name == "_parent" && from && from->get_parent())
        return as_value(static_cast<as_object*>(from->get_parent()));
    return as_value();
}

// Splits a variable path into the clip or object holding its last part.
as_object* path_holder(frame_context& ctx, const tu_string& path, tu_string* member)
{
    const size_t colon = path.rfind(':');
    if (colon != tu_string::npos)
    {
        *member = path.substr(colon + 1);
        return action_interpreter::resolve_target(target_clip(ctx), path.substr(0, colon));
    }
    const size_t split = path.find_last_of("./");
    *member = path.substr(split + 1);
    const tu_string head = path.substr(0, split);
    if (head.empty())
        return root_movie_of(target_clip(ctx)); // "/x"
    if (path[split] == '/')
        return action_interpreter::resolve_target(target_clip(ctx), head);
    as_value holder;
    if (!get_path_variable(ctx, head, &holder))
        holder = get_variable(ctx, head);
    return holder.to_object();
}

void set_variable(frame_context& ctx, const as_name& name, const as_value& value)
{
    if (is_path_name(name))
    {
        tu_string scratch, member;
        smart_ptr<as_object> holder = path_holder(ctx, text_of(name, scratch), &member);
        if (holder)
            holder->set_member(member, value);
        return;
    }
    smart_ptr<as_object> holder; // the setter may drop the chain's last reference
    walk_scope(ctx,
               [&](as_object* o)
               {
                   // A timeline is the base of the chain; other objects take the
                   // name when they have it (the activation only as its own).
                   as_value existing;
                   if (o->to_character() || o->has_own_property(name) ||
                       (o != ctx.m_activation.get_ptr() && o->get_member(name, &existing)))
                       holder = o;
                   return holder.get_ptr() != nullptr;
               });
    if (!holder)
        holder = scope_base(ctx);
    if (holder)
        holder->set_member(name, value);
}

void define_local(frame_context& ctx, const as_name& name, const as_value& value)
{
    if (ctx.m_is_function)
        activation_of(ctx)->set_own(name, value);
    else if (as_object* base = scope_base(ctx))
        base->set_member(name, value);
}

bool delete_variable(frame_context& ctx, const as_name& name)
{
    as_object* holder = nullptr;
    const auto has_it = [&](as_object* o)
    {
        if (!o->has_own_property(name))
            return false;
        holder = o;
        return true;
    };
    if (walk_scope(ctx, has_it))
        return holder->delete_member(name);
    if (as_object* base = scope_base(ctx))
        if (base->has_own_property(name))
            return base->delete_member(name);
    if (ctx.m_global->has_own_property(name))
        return ctx.m_global->delete_member(name);
    return false;
}

// The function a call finds, with the object it was found on (its home).
struct callee
{
    as_value m_value;
    smart_ptr<as_object> m_home;
};

as_object* find_owner(as_object* o, const as_name& name)
{
    int steps = 0;
    for (as_object* p = o; p && steps < as_object::kMaxChainLength; p = p->get_proto(), ++steps)
        if (p->find_own(name))
            return p;
    return nullptr;
}

void report_throw_at_top(as_global& g)
{
    if (!g.m_throwing || g.m_run_depth > 0)
        return;
    g.m_throwing = false;
    vm_scope scope(&g, g.get_version());
    log_msg("error: uncaught exception: %s\n", g.m_exception.to_string().c_str());
    g.m_exception = as_value();
}

// Calls f: a fresh stack region and registers each time.
as_value invoke(frame_context* caller, const as_value& function, const as_value& this_value,
                const call_args& args, as_object* home, bool is_new = false)
{
    as_function* f = function.to_function();
    if (!f)
        return as_value();
    smart_ptr<as_function> hold(f);
    as_value hold_this = this_value;
    as_value result;
    fn_call call(&result, this_value.to_object(), args.data(), args.size());
    call.m_home = home;
    call.m_callee = f;
    call.m_is_new = is_new;
    call.m_caller = caller && caller->m_function ? caller->m_function : nullptr;
    f->call(call);
    return result;
}

smart_ptr<as_object> construct(frame_context& ctx, const as_value& ctor, const call_args& args)
{
    as_function* f = ctor.to_function();
    if (!f)
        return smart_ptr<as_object>();
    smart_ptr<as_function> hold(f);
    (void)ctx;
    const as_value made = f->construct(args.data(), args.size(), f->get_prototype());
    return made.to_object();
}

// GetURL2's flag byte.
constexpr int kLoadVariablesFlag = 0x80;
constexpr int kLoadTargetFlag = 0x40; // the target is a clip, not a window

// GetURL and GetURL2: FSCommands, and the loads loadMovie, loadMovieNum,
// unloadMovie and loadVariables are compiled to (a target "_levelN" or,
// with the target flag, a clip path).
void send_get_url(frame_context& ctx, const tu_string& url, const tu_string& target, int flags = 0)
{
    character* asking = target_clip(ctx);
    if (!asking)
        asking = scope_base(ctx) ? scope_base(ctx)->to_character() : nullptr;
    const bool to_level = level_of_name(target) >= 0;
    if (url.compare(0, sizeof(kFsCommandPrefix) - 1, kFsCommandPrefix) != 0)
    {
        if (flags & kLoadVariablesFlag)
            request_variables_load(asking, as_value(target), url);
        else if ((flags & kLoadTargetFlag) || to_level)
        {
            if (url.empty())
                unload_target(asking, as_value(target));
            else
                request_movie_load(asking, as_value(target), url, nullptr);
        }
        else
            log_msg("GetURL '%s' ignored: the player opens no pages\n", url.c_str()); // no network
        return;
    }
    smart_ptr<character> hold(asking); // the receiver may drop the clip
    call_fscommand(asking, url.c_str() + sizeof(kFsCommandPrefix) - 1, target.c_str());
}

// GotoFrame2 and friends: a frame number (1-based), a label, or "path:frame".
void goto_value(frame_context& ctx, const as_value& frame, bool play, int bias)
{
    smart_ptr<sprite_instance> sprite = as_sprite(ctx.m_target);
    as_value target = frame;
    if (frame.is_string())
    {
        const tu_string s = frame.get_string();
        const size_t colon = s.rfind(':');
        if (colon != tu_string::npos)
        {
            character* ch = action_interpreter::resolve_target(sprite.get_ptr(), s.substr(0, colon));
            sprite = ch ? ch->to_sprite() : nullptr;
            target = as_value(s.substr(colon + 1));
        }
    }
    if (!sprite)
        return;
    int number = 0;
    if (target.is_string())
    {
        if (sprite->get_labeled_frame(target.get_string().c_str(), &number))
        {
            sprite->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
            sprite->goto_frame(number);
            return;
        }
    }
    if (!sprite_instance::frame_from_number(target.to_number() + bias, &number))
        return;
    sprite->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
    sprite->goto_frame(number);
}

// ActionCall: the actions of another frame run here.
void call_frame(frame_context& ctx, const as_value& frame)
{
    sprite_instance* sprite = as_sprite(ctx.m_target);
    as_value target = frame;
    if (frame.is_string())
    {
        const tu_string s = frame.get_string();
        const size_t colon = s.rfind(':');
        if (colon != tu_string::npos)
        {
            character* ch = action_interpreter::resolve_target(sprite, s.substr(0, colon));
            sprite = ch ? ch->to_sprite() : nullptr;
            target = as_value(s.substr(colon + 1));
        }
    }
    if (!sprite)
        return;
    int number = 0;
    if (!(target.is_string() && sprite->get_labeled_frame(target.get_string().c_str(), &number)) &&
        !sprite_instance::frame_from_number(target.to_number(), &number))
        return;
    sprite->run_frame_actions(number);
}

double arithmetic(int code, double a, double b)
{
    switch (code)
    {
    case ACTION_ADD:
    case ACTION_ADD2:
        return b + a;
    case ACTION_SUBTRACT:
        return b - a;
    case ACTION_MULTIPLY:
        return b * a;
    case ACTION_DIVIDE:
        return b / a;
    default:
        return std::fmod(b, a);
    }
}

// a < b with the abstract relational rule: undefined when either is NaN.
as_value less_than(const as_value& a, const as_value& b)
{
    const as_value pa = a.to_primitive(), pb = b.to_primitive();
    if (pa.is_string() && pb.is_string())
        return as_value(pa.get_string() < pb.get_string());
    const double x = pa.to_number(), y = pb.to_number();
    if (std::isnan(x) || std::isnan(y))
        return as_value();
    return as_value(x < y);
}

// SWF 4 gives truth values as the numbers 1 and 0.
as_value truth(frame_context& ctx, bool v)
{
    return ctx.m_version < 5 ? as_value(v ? 1.0 : 0.0) : as_value(v);
}

bool instance_of(const as_value& v, const as_value& ctor)
{
    as_object* o = v.to_object();
    as_function* f = ctor.to_function();
    if (!o || !f)
        return false;
    as_object* proto = f->get_prototype();
    if (!proto)
        return false;
    int steps = 0;
    for (as_object* p = o->get_proto(); p && steps < as_object::kMaxChainLength; p = p->get_proto(), ++steps)
    {
        if (p == proto)
            return true;
        as_value interfaces;
        if (p->get_own_value("__interfaces__", &interfaces))
            if (as_array* list = dynamic_cast<as_array*>(interfaces.to_object()))
                for (const as_value& i : list->elements())
                    if (i.to_function() == f)
                        return true;
    }
    return false;
}

// The numbers of Push items: a float, and a double (its high word first).
double read_float(record_reader& in)
{
    const uint32_t bits = in.u32();
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return static_cast<double>(f);
}

double read_double(record_reader& in)
{
    const uint64_t high = in.u32();
    const uint64_t low = in.u32();
    const uint64_t bits = high << 32 | low;
    double d;
    std::memcpy(&d, &bits, sizeof(d));
    return d;
}

bool push_values(frame_context& ctx, record_reader& in)
{
    while (in.ok() && in.remaining() > 0)
    {
        const int type = in.u8();
        switch (type)
        {
        case 0:
            push(ctx, as_value(in.string()));
            break;
        case 1:
            push(ctx, as_value(read_float(in)));
            break;
        case 2:
            push(ctx, as_value::null_value());
            break;
        case 3:
            push(ctx, as_value());
            break;
        case 4:
        {
            const as_value* reg = get_register(ctx, in.u8());
            push(ctx, reg ? *reg : as_value());
            break;
        }
        case 5:
            push(ctx, as_value(in.u8() != 0));
            break;
        case 6:
            push(ctx, as_value(read_double(in)));
            break;
        case 7:
            push(ctx, as_value(static_cast<double>(static_cast<int32_t>(in.u32()))));
            break;
        case 8:
        case 9:
        {
            const size_t index = type == 8 ? in.u8() : in.u16();
            const array<as_value>* pool = ctx.m_pool ? &ctx.m_pool->m_strings : nullptr;
            push(ctx, pool && index < pool->size() ? (*pool)[index] : as_value());
            break;
        }
        default:
            return false;
        }
    }
    return in.ok();
}

// DefineFunction and DefineFunction2: the function keeps the scope it is
// defined in. next moves past its body.
bool define_function(frame_context& ctx, int op, record_reader& in, size_t code_end, size_t* next)
{
    smart_ptr<as_script_function> f = new as_script_function;
    f->m_name = in.string();
    const int params = in.u16();
    if (op == ACTION_DEFINE_FUNCTION2)
    {
        f->m_function2 = true;
        f->m_register_count = in.u8();
        f->m_flags = in.u16();
        for (int i = 0; i < params && in.ok(); ++i)
        {
            function_param p;
            p.m_register = in.u8();
            p.m_name = in.string();
            f->m_params.push_back(p);
        }
    }
    else
    {
        for (int i = 0; i < params && in.ok(); ++i)
        {
            function_param p;
            p.m_name = in.string();
            f->m_params.push_back(p);
        }
    }
    const size_t body = in.u16();
    if (!in.ok() || code_end - *next < body)
        return false;
    if (f->m_function2)
    {
        const uint16_t flags = f->m_flags;
        f->m_registers_only =
            !(flags & (PRELOAD_ARGUMENTS | PRELOAD_SUPER)) && (flags & SUPPRESS_ARGUMENTS) &&
            std::all_of(f->m_params.begin(), f->m_params.end(),
                        [&](const function_param& p)
                        { return p.m_register != 0 && p.m_register < f->m_register_count; });
    }
    f->m_code = ctx.m_code;
    f->m_start = *next;
    f->m_length = body;
    f->m_pool = ctx.m_pool;
    f->m_version = ctx.m_version;
    f->m_global = ctx.m_global;
    f->m_scope = capture_scope(ctx);
    f->m_target = ctx.m_is_function && ctx.m_function ? ctx.m_function->m_target : ctx.m_target;
    if (ctx.m_is_function && !f->m_target.to_character())
        f->m_target = ctx.m_target;
    *next += body;
    if (f->m_name.empty())
        push(ctx, as_value(static_cast<as_object*>(f.get_ptr())));
    else
        define_local(ctx, f->m_name, as_value(static_cast<as_object*>(f.get_ptr())));
    return true;
}

status run_block(frame_context& ctx, size_t start, size_t end);

// Runs a nested block; a branch out of it continues in the enclosing block
// when the target lies there.
status run_nested(frame_context& ctx, size_t start, size_t end, size_t outer_start, size_t outer_end,
                  size_t* next)
{
    status s = run_block(ctx, start, end);
    if (s == STATUS_BRANCH && ctx.m_branch_target >= outer_start && ctx.m_branch_target <= outer_end)
    {
        *next = ctx.m_branch_target;
        return STATUS_NORMAL;
    }
    return s;
}

status do_with(frame_context& ctx, record_reader& in, size_t block_start, size_t block_end, size_t* next)
{
    const size_t size = in.u16();
    if (!in.ok() || block_end - *next < size)
    {
        log_msg("error: bad With record\n");
        return STATUS_STOP;
    }
    const as_value object = pop(ctx);
    const size_t body = *next;
    *next = body + size;
    smart_ptr<as_object> holder = member_holder(ctx, object);
    if (!holder)
        return run_nested(ctx, body, body + size, block_start, block_end, next);
    ctx.m_with.push_back(as_value(holder.get_ptr()));
    const size_t depth = ctx.m_with.size();
    const status s = run_nested(ctx, body, body + size, block_start, block_end, next);
    if (ctx.m_with.size() >= depth)
        ctx.m_with.resize(depth - 1);
    return s;
}

status do_try(frame_context& ctx, record_reader& in, size_t block_start, size_t block_end, size_t* next)
{
    const int flags = in.u8();
    const size_t try_size = in.u16(), catch_size = in.u16(), finally_size = in.u16();
    const bool catch_in_register = flags & 0x04;
    const bool has_catch = flags & 0x01;
    const bool has_finally = flags & 0x02;
    tu_string catch_name;
    int catch_register = 0;
    if (catch_in_register)
        catch_register = in.u8();
    else
        catch_name = in.string();
    const size_t try_start = *next;
    if (!in.ok() || block_end - try_start < try_size + catch_size + finally_size)
    {
        log_msg("error: bad Try record\n");
        return STATUS_STOP;
    }
    const size_t catch_start = try_start + try_size;
    const size_t finally_start = catch_start + catch_size;
    const size_t after = finally_start + finally_size;
    as_global& g = *ctx.m_global;

    status s = run_block(ctx, try_start, catch_start);
    if (s == STATUS_THROW && has_catch)
    {
        const as_value exception = g.m_exception;
        g.m_throwing = false;
        g.m_exception = as_value();
        if (catch_in_register)
        {
            if (as_value* reg = get_register(ctx, static_cast<size_t>(catch_register)))
                *reg = exception;
        }
        else
            define_local(ctx, catch_name, exception);
        s = run_block(ctx, catch_start, finally_start);
    }
    if (has_finally && s != STATUS_STOP)
    {
        // The finally block runs whatever left the try; when it ends normally
        // what was pending goes on.
        const bool was_throwing = g.m_throwing;
        const as_value exception = g.m_exception;
        const as_value returned = ctx.m_return;
        const size_t branch = ctx.m_branch_target;
        g.m_throwing = false;
        const status f = run_block(ctx, finally_start, after);
        if (f != STATUS_NORMAL)
            s = f;
        else
        {
            g.m_throwing = was_throwing;
            g.m_exception = exception;
            ctx.m_return = returned;
            ctx.m_branch_target = branch;
        }
    }
    *next = after;
    if (s == STATUS_BRANCH && ctx.m_branch_target >= block_start && ctx.m_branch_target <= block_end)
    {
        *next = ctx.m_branch_target;
        return STATUS_NORMAL;
    }
    return s;
}

// Display-property index of GetProperty / SetProperty; -1 when unknown.
int property_index(double index)
{
    if (!(index >= 0.0 && index < kPropertyCount))
        return -1;
    return static_cast<int>(index);
}

// The timeline actions act on the target (held while they run).
smart_ptr<sprite_instance> timeline_of(frame_context& ctx)
{
    return smart_ptr<sprite_instance>(as_sprite(ctx.m_target));
}

// One function per action family: the interpreter loop keeps a small frame,
// so nested calls (functions, ActionCall) use little stack each.
// ACTION_NEXT_FRAME, ACTION_PREV_FRAME
[[gnu::noinline]] status action_next_frame(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                           size_t&)
{
    do
    {
        if (smart_ptr<sprite_instance> timeline = timeline_of(ctx))
        {
            timeline->set_play_state(sprite_instance::STOP);
            timeline->goto_frame(timeline->get_current_frame() + (op == ACTION_NEXT_FRAME ? 1 : -1));
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_PLAY, ACTION_STOP
[[gnu::noinline]] status action_play(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        if (smart_ptr<sprite_instance> timeline = timeline_of(ctx))
            timeline->set_play_state(op == ACTION_PLAY ? sprite_instance::PLAY : sprite_instance::STOP);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GOTO_FRAME
[[gnu::noinline]] status action_goto_frame(frame_context& ctx, record_reader& in, int, size_t, size_t,
                                           size_t&)
{
    do
    {
        const int frame = in.u16();
        smart_ptr<sprite_instance> timeline = timeline_of(ctx);
        if (timeline && in.ok())
            timeline->goto_frame(frame);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GOTO_LABEL
[[gnu::noinline]] status action_goto_label(frame_context& ctx, record_reader& in, int, size_t, size_t,
                                           size_t&)
{
    do
    {
        const tu_string label = in.string();
        smart_ptr<sprite_instance> timeline = timeline_of(ctx);
        if (timeline && in.ok())
            timeline->goto_labeled_frame(label.c_str());
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GOTO_FRAME2
[[gnu::noinline]] status action_goto_frame2(frame_context& ctx, record_reader& in, int, size_t, size_t,
                                            size_t&)
{
    do
    {
        const int flags = in.u8();
        const int bias = (flags & 0x02) ? in.u16() : 0;
        const as_value frame = pop(ctx);
        goto_value(ctx, frame, (flags & 0x01) != 0, frame.is_string() ? 0 : bias);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_WAIT_FOR_FRAME, ACTION_WAIT_FOR_FRAME2
[[gnu::noinline]] status action_wait_for_frame(frame_context& ctx, record_reader& in, int op, size_t,
                                               size_t end, size_t& next)
{
    const uint8_t* code = ctx.m_code->m_code.data();
    do
    {
        // Every frame is loaded once the movie is: only frames beyond the
        // timeline are waited for, and then the actions are skipped.
        int frame = 0;
        bool known = false;
        smart_ptr<sprite_instance> timeline = timeline_of(ctx);
        if (op == ACTION_WAIT_FOR_FRAME)
        {
            frame = in.u16();
            known = true;
        }
        const int skip = in.u8();
        if (op == ACTION_WAIT_FOR_FRAME2)
        {
            const as_value f = pop(ctx);
            known =
                timeline && ((f.is_string() && timeline->get_labeled_frame(f.get_string().c_str(), &frame)) ||
                             sprite_instance::frame_from_number(f.to_number(), &frame));
        }
        if (timeline && known && frame >= timeline->get_frame_count())
        {
            for (int i = 0; i < skip && next < end; ++i)
            {
                const int skipped = code[next];
                if (skipped >= 0x80)
                {
                    if (end - next < 3)
                        break;
                    next += 3 + (code[next + 1] | code[next + 2] << 8);
                }
                else
                    ++next;
            }
            if (next > end)
                next = end;
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_SET_TARGET, ACTION_SET_TARGET2
[[gnu::noinline]] status action_set_target(frame_context& ctx, record_reader& in, int op, size_t, size_t,
                                           size_t&)
{
    do
    {
        // The target at entry, kept before its first change (SetTarget "" returns to it).
        if (!ctx.m_target_changed)
        {
            ctx.m_original_target = ctx.m_target;
            ctx.m_target_changed = true;
        }
        tu_string path;
        if (op == ACTION_SET_TARGET)
            path = in.string();
        else
        {
            const as_value v = pop(ctx);
            if (character* ch = v.to_character())
            {
                ctx.m_target = v;
                (void)ch;
                break;
            }
            path = v.to_string();
        }
        if (path.empty())
            ctx.m_target = ctx.m_original_target;
        else
        {
            character* from = ctx.m_original_target.to_character();
            character* found = action_interpreter::resolve_target(from, path);
            if (!found)
                log_msg("error: tellTarget '%s' names no clip\n", path.c_str());
            ctx.m_target = found ? as_value(static_cast<as_object*>(found)) : as_value();
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GET_PROPERTY, ACTION_SET_PROPERTY
[[gnu::noinline]] status action_get_property(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                             size_t&)
{
    do
    {
        const as_value value = op == ACTION_SET_PROPERTY ? pop(ctx) : as_value();
        const int index = property_index(pop(ctx).to_number());
        const as_value where = pop(ctx);
        character* ch = where.to_character();
        if (!ch)
        {
            const tu_string path = where.to_string();
            ch = path.empty() ? target_clip(ctx) : action_interpreter::resolve_target(target_clip(ctx), path);
        }
        smart_ptr<character> hold(ch);
        if (op == ACTION_SET_PROPERTY)
        {
            if (ch && index >= 0)
                ch->set_member(kPropertyNames[index], value);
            break;
        }
        as_value v;
        if (!ch || index < 0 || !ch->get_member(kPropertyNames[index], &v))
            v = as_value();
        push(ctx, v);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_CLONE_SPRITE
[[gnu::noinline]] status action_clone_sprite(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const double depth = pop(ctx).to_number();
        const tu_string name = pop(ctx).to_string();
        const as_value source = pop(ctx);
        character* ch = source.to_character();
        if (!ch)
            ch = action_interpreter::resolve_target(target_clip(ctx), source.to_string());
        sprite_instance* sprite = ch ? ch->to_sprite() : nullptr;
        // The depth is the SWF depth (duplicateMovieClip adds 16384).
        if (sprite && depth >= 0.0 && depth <= 2130706429.0)
            sprite->duplicate(name, static_cast<int>(depth) - sprite_instance::kDepthOffset, nullptr);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_REMOVE_SPRITE
[[gnu::noinline]] status action_remove_sprite(frame_context& ctx, record_reader&, int, size_t, size_t,
                                              size_t&)
{
    do
    {
        const as_value what = pop(ctx);
        character* ch = what.to_character();
        if (!ch)
            ch = action_interpreter::resolve_target(target_clip(ctx), what.to_string());
        if (sprite_instance* sprite = ch ? ch->to_sprite() : nullptr)
            sprite->remove_clip();
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_START_DRAG
[[gnu::noinline]] status action_start_drag(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value what = pop(ctx);
        const bool lock = pop(ctx).to_bool();
        const bool constrain = pop(ctx).to_bool();
        drag_state drag;
        drag.m_lock_center = lock;
        if (constrain)
        {
            drag.m_constrained = true;
            drag.m_y1 = pop(ctx).to_number();
            drag.m_x1 = pop(ctx).to_number();
            drag.m_y0 = pop(ctx).to_number();
            drag.m_x0 = pop(ctx).to_number();
        }
        character* ch = what.to_character();
        if (!ch)
            ch = action_interpreter::resolve_target(target_clip(ctx), what.to_string());
        if (ch && ch->get_root())
            ch->get_root()->start_drag(ch, drag);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_END_DRAG
[[gnu::noinline]] status action_end_drag(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        if (character* ch = target_clip(ctx))
            if (ch->get_root())
                ch->get_root()->stop_drag();
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GET_URL
[[gnu::noinline]] status action_get_url(frame_context& ctx, record_reader& in, int, size_t, size_t, size_t&)
{
    do
    {
        const tu_string url = in.string();
        const tu_string target = in.string();
        if (in.ok())
            send_get_url(ctx, url, target);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GET_URL2
[[gnu::noinline]] status action_get_url2(frame_context& ctx, record_reader& in, int, size_t, size_t, size_t&)
{
    do
    {
        const int flags = in.u8();
        const as_value target = pop(ctx);
        const as_value url = pop(ctx);
        send_get_url(ctx, url.to_string(), target.to_string(), flags);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TARGET_PATH
[[gnu::noinline]] status action_target_path(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        {
            const as_value v = pop(ctx);
            character* ch = v.to_character();
            push(ctx, ch ? as_value(ch->get_target_path()) : as_value());
            break;
        }

    } while (false);
    return STATUS_NORMAL;
}

// ACTION_PUSH
[[gnu::noinline]] status action_push(frame_context& ctx, record_reader& in, int, size_t, size_t, size_t&)
{
    do
    {
        if (!push_values(ctx, in))
        {
            log_msg("error: bad Push record\n");
            return STATUS_STOP;
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_CONSTANT_POOL
[[gnu::noinline]] status action_constant_pool(frame_context& ctx, record_reader& in, int, size_t, size_t,
                                              size_t&)
{
    do
    {
        const int count = in.u16();
        smart_ptr<constant_pool> pool = new constant_pool;
        for (int i = 0; i < count && in.ok(); ++i)
            pool->m_strings.push_back(as_value(in.string()));
        if (!in.ok())
        {
            log_msg("error: bad ConstantPool record\n");
            return STATUS_STOP;
        }
        pool->m_names.reserve(pool->m_strings.size());
        for (const as_value& s : pool->m_strings)
            pool->m_names.push_back(as_name(s.get_string_rep()));
        ctx.m_pool = pool.get_ptr();
        ctx.m_own_pool = std::move(pool);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_PUSH_DUPLICATE
[[gnu::noinline]] status action_push_duplicate(frame_context& ctx, record_reader&, int, size_t, size_t,
                                               size_t&)
{
    do
    {
        const as_value v = top(ctx);
        push(ctx, v);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STACK_SWAP
[[gnu::noinline]] status action_stack_swap(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        as_value a = pop(ctx), b = pop(ctx);
        push(ctx, std::move(a));
        push(ctx, std::move(b));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STORE_REGISTER
[[gnu::noinline]] status action_store_register(frame_context& ctx, record_reader& in, int, size_t, size_t,
                                               size_t&)
{
    do
    {
        {
            as_value* reg = get_register(ctx, in.u8());
            if (in.ok() && reg)
                *reg = top(ctx);
            break;
        }

    } while (false);
    return STATUS_NORMAL;
}

// The top value (an object, or a name) gives way to one of its members.
[[gnu::always_inline]] inline void replace_top(value_stack& stack, const as_value& member)
{
    as_value v = member; // before the top value goes: it may hold the member's only reference
    stack.back() = std::move(v);
}

// SetVariable in place: the value on top goes into slot, the old value and
// the name beneath go with the pops.
[[gnu::always_inline]] inline void store_top(value_stack& stack, as_value* slot)
{
    slot->swap(stack.back());
    stack.pop_back();
    stack.pop_back();
}

// GetMember with the member's name already off the stack, the full way.
[[gnu::noinline]] void get_member_probed(frame_context& ctx, const as_name& name)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() > ctx.m_stack_base)
        if (as_object* o = stack.back().to_object())
        {
            const as_value* member = nullptr;
            const probe result = probe_member(o, name, &member);
            if (result != probe::unsure)
            {
                replace_top(stack, result == probe::found ? *member : s_undefined);
                return;
            }
        }
    // The popped value may hold the object's only reference.
    const as_value object = pop(ctx);
    as_value v;
    if (!get_member_of(ctx, object, name, &v))
        v = as_value();
    push(ctx, std::move(v));
}

// GetMember with the member's name already off the stack.
[[gnu::noinline]] void get_member_named(frame_context& ctx, const as_name& name)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() > ctx.m_stack_base)
        if (as_object* o = stack.back().to_object())
            if (name.rep() && own_members_first(o, name))
                if (const as_property* p = o->find_own_exact(name.rep()))
                    if (!p->is_accessor())
                    {
                        replace_top(stack, p->m_value);
                        return;
                    }
    get_member_probed(ctx, name);
}

// ACTION_GET_VARIABLE, the full way.
[[gnu::noinline]] void get_variable_probed(frame_context& ctx)
{
    const as_value name = pop(ctx);
    if (name.is_string())
    {
        push(ctx, get_variable(ctx, as_name(name.get_string_rep())));
        return;
    }
    const tu_string text = name.to_string();
    push(ctx, get_variable(ctx, text));
}

// ACTION_GET_VARIABLE
[[gnu::noinline]] void get_variable_action(frame_context& ctx)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() > ctx.m_stack_base && stack.back().is_string())
    {
        as_object* target;
        if (const as_property* p = target_variable(ctx, stack.back().get_string_rep(), &target))
            if (!p->is_accessor())
            {
                replace_top(stack, p->m_value);
                return;
            }
    }
    get_variable_probed(ctx);
}

// ACTION_SET_VARIABLE, the full way.
[[gnu::noinline]] void set_variable_probed(frame_context& ctx)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() >= ctx.m_stack_base + 2 && stack[stack.size() - 2].is_string())
        if (as_value* slot = find_scope_store(ctx, as_name(stack[stack.size() - 2].get_string_rep())))
        {
            store_top(stack, slot);
            return;
        }
    const as_value value = pop(ctx);
    const as_value name = pop(ctx);
    if (name.is_string())
    {
        set_variable(ctx, as_name(name.get_string_rep()), value);
        return;
    }
    const tu_string text = name.to_string();
    set_variable(ctx, text, value);
}

// ACTION_SET_VARIABLE
[[gnu::noinline]] void set_variable_action(frame_context& ctx)
{
    value_stack& stack = *ctx.m_stack;
    if (stack.size() >= ctx.m_stack_base + 2 && stack[stack.size() - 2].is_string())
    {
        as_object* target;
        if (as_property* p = target_variable(ctx, stack[stack.size() - 2].get_string_rep(), &target))
            if (as_value* slot = target->plain_store(p))
            {
                store_top(stack, slot);
                return;
            }
    }
    set_variable_probed(ctx);
}

// ACTION_DEFINE_LOCAL
[[gnu::noinline]] status action_define_local(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value value = pop(ctx);
        const as_value name = pop(ctx);
        tu_string scratch;
        define_local(ctx, name_of(name, scratch), value);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_DEFINE_LOCAL2
[[gnu::noinline]] status action_define_local2(frame_context& ctx, record_reader&, int, size_t, size_t,
                                              size_t&)
{
    do
    {
        const tu_string name = pop(ctx).to_string();
        if (ctx.m_is_function)
        {
            as_object* activation = activation_of(ctx);
            if (!activation->has_own_property(name))
                activation->set_own(name, as_value());
        }
        else if (as_object* base = scope_base(ctx))
        {
            as_value existing;
            if (!base->get_member(name, &existing))
                base->set_member(name, as_value());
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_DELETE
[[gnu::noinline]] status action_delete(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const tu_string name = pop(ctx).to_string();
        const as_value object = pop(ctx);
        as_object* o = object.to_object();
        push(ctx, as_value(o && o->delete_member(name)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_DELETE2
[[gnu::noinline]] status action_delete2(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const tu_string name = pop(ctx).to_string();
        push(ctx, as_value(delete_variable(ctx, name)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GET_MEMBER
[[gnu::noinline]] void get_member_action(frame_context& ctx)
{
    const as_value name_value = pop(ctx);
    tu_string scratch;
    get_member_named(ctx, name_of(name_value, scratch));
}

// ACTION_SET_MEMBER
[[gnu::noinline]] status action_set_member(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value value = pop(ctx);
        const as_value name_value = pop(ctx);
        tu_string scratch;
        const as_name name = name_of(name_value, scratch);
        const as_value object = pop(ctx);
        if (as_object* o = object.to_object())
            o->set_member(name, value);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_INIT_ARRAY
[[gnu::noinline]] status action_init_array(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        int count = pop_count(ctx, kMaxInitCount);
        smart_ptr<as_array> a = new_array();
        while (count-- > 0)
            a->push(pop(ctx));
        push(ctx, as_value(static_cast<as_object*>(a.get_ptr())));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_INIT_OBJECT
[[gnu::noinline]] status action_init_object(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    as_global& g = *ctx.m_global;
    do
    {
        int count = pop_count(ctx, kMaxInitCount);
        smart_ptr<as_object> o = new as_object(g.get_object_proto());
        while (count-- > 0)
        {
            const as_value value = pop(ctx);
            const as_value name = pop(ctx);
            tu_string scratch;
            o->set_member(name_of(name, scratch), value); // the member shares a string's text
        }
        push(ctx, as_value(o.get_ptr()));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_ENUMERATE, ACTION_ENUMERATE2
[[gnu::noinline]] status action_enumerate(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        const as_value v = op == ACTION_ENUMERATE ? get_variable(ctx, pop(ctx).to_string()) : pop(ctx);
        push(ctx, as_value::null_value());
        smart_ptr<as_object> o = v.to_object();
        if (!o)
            break;
        array<tu_string> names;
        o->enumerate(names);
        // The loop pops the first name first.
        for (size_t i = names.size(); i-- > 0;)
            push(ctx, as_value(names[i]));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_NEW_OBJECT
[[gnu::noinline]] status action_new_object(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    as_global& g = *ctx.m_global;
    do
    {
        const tu_string name = pop(ctx).to_string();
        const call_args args(ctx);
        const as_value ctor = get_variable(ctx, name);
        smart_ptr<as_object> made = construct(ctx, ctor, args);
        if (!made && !g.m_throwing)
            log_msg("error: new %s: not a constructor\n", name.c_str());
        push(ctx, made ? as_value(made.get_ptr()) : as_value());
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_NEW_METHOD
[[gnu::noinline]] status action_new_method(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    as_global& g = *ctx.m_global;
    do
    {
        const as_value method = pop(ctx);
        const as_value object = pop(ctx);
        const call_args args(ctx);
        as_value ctor = object;
        const tu_string name = method.is_undefined() ? tu_string() : method.to_string();
        if (!name.empty() && !get_member_of(ctx, object, name, &ctor))
            ctor = as_value();
        smart_ptr<as_object> made = construct(ctx, ctor, args);
        if (!made && !g.m_throwing)
            log_msg("error: new %s: not a constructor\n", name.c_str());
        push(ctx, made ? as_value(made.get_ptr()) : as_value());
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_INSTANCE_OF
[[gnu::noinline]] status action_instance_of(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value ctor = pop(ctx);
        const as_value object = pop(ctx);
        push(ctx, as_value(instance_of(object, ctor)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_CAST_OP
[[gnu::noinline]] status action_cast_op(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value object = pop(ctx);
        const as_value ctor = pop(ctx);
        push(ctx, instance_of(object, ctor) ? object : as_value::null_value());
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_IMPLEMENTS_OP
[[gnu::noinline]] status action_implements_op(frame_context& ctx, record_reader&, int, size_t, size_t,
                                              size_t&)
{
    do
    {
        const as_value ctor = pop(ctx);
        const call_args interfaces(ctx);
        as_function* f = ctor.to_function();
        if (as_object* proto = f ? f->get_prototype() : nullptr)
            proto->set_own("__interfaces__", make_array(interfaces), PROP_DONT_ENUM);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_EXTENDS
[[gnu::noinline]] status action_extends(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value super_class = pop(ctx);
        const as_value sub_class = pop(ctx);
        as_function* sub = sub_class.to_function();
        as_function* super = super_class.to_function();
        if (!sub || !super)
            break;
        smart_ptr<as_object> proto = new as_object(super->get_prototype());
        proto->set_own("__constructor__", super_class, PROP_DONT_ENUM);
        sub->set_own("prototype", as_value(proto.get_ptr()), PROP_DONT_ENUM);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TYPE_OF
[[gnu::noinline]] status action_type_of(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        push(ctx, as_value(pop(ctx).type_of()));
        break;

    } while (false);
    return STATUS_NORMAL;
}

// ACTION_DEFINE_FUNCTION, ACTION_DEFINE_FUNCTION2
[[gnu::noinline]] status action_define_function(frame_context& ctx, record_reader& in, int op, size_t,
                                                size_t end, size_t& next)
{
    do
    {
        if (!define_function(ctx, op, in, end, &next))
        {
            log_msg("error: bad DefineFunction record\n");
            return STATUS_STOP;
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ---- calls of movie-defined functions ----

// Whether f may start: not while the script stops, nor past the call depth
// (which stops it, logged).
bool may_call(as_global& g, const as_script_function& f)
{
    if (g.m_aborting)
        return false;
    if (g.m_call_depth >= action_interpreter::kMaxCallDepth)
    {
        log_msg("error: ActionScript calls nested deeper than %d in '%s', stopped\n",
                action_interpreter::kMaxCallDepth, f.m_name.c_str());
        g.m_aborting = true;
        return false;
    }
    return true;
}

// The frame of a call of f with self as "this" (self_value, when not null,
// is a value of self itself): the timeline it acts on (where it was
// defined, else a clip it is called on), its defining scope chain, its
// registers (undefined) and its region of the stack.
[[gnu::always_inline]] inline void open_function_frame(frame_context& ctx, as_global& g,
                                                       as_script_function& f, as_object* self,
                                                       as_object* home, const as_value* self_value = nullptr)
{
    ctx.m_global = &g;
    ctx.m_stack = &g.m_stack;
    ctx.m_version = f.m_version;
    ctx.m_code = f.m_code.get_ptr();
    ctx.m_pool = f.m_pool.get_ptr();
    ctx.m_is_function = true;
    ctx.m_function = &f;
    ctx.m_home = home;
    if (self_value)
        ctx.m_this = *self_value;
    else if (self)
        ctx.m_this = as_value(self);
    // A clip's value answers its clip while the clip (or one at its path)
    // is there; an object's value never holds a clip.
    if (f.m_target.get_raw_type() == as_value::CHARACTER && f.m_target.to_object())
        ctx.m_target = f.m_target;
    else if (self && self->to_character())
        ctx.m_target = ctx.m_this;
    ctx.m_outer = &f.m_scope;
    open_registers(ctx, f.m_function2 ? static_cast<size_t>(f.m_register_count) : kFrameRegisterCount);
    ctx.m_stack_base = g.m_stack.size();
}

// DefineFunction2's preloads, in registers from 1 on in their order
// (arguments: the call's arguments object, null when none is made).
void preload_registers(frame_context& ctx, const as_script_function& f, as_array* arguments)
{
    const uint16_t flags = f.m_flags;
    size_t reg = 1;
    const auto preload = [&](const as_value& v)
    {
        if (as_value* r = get_register(ctx, reg))
            *r = v;
        ++reg;
    };
    character* target = (flags & (PRELOAD_ROOT | PRELOAD_PARENT)) ? ctx.m_target.to_character() : nullptr;
    if (flags & PRELOAD_THIS)
        preload(ctx.m_this);
    if (flags & PRELOAD_ARGUMENTS)
        preload(as_value(static_cast<as_object*>(arguments)));
    if (flags & PRELOAD_SUPER)
        preload(as_value(static_cast<as_object*>(new as_super(ctx.m_this, ctx.m_home))));
    if (flags & PRELOAD_ROOT)
        preload(as_value(static_cast<as_object*>(root_movie_of(target))));
    if (flags & PRELOAD_PARENT)
        preload(target && target->get_parent() ? as_value(static_cast<as_object*>(target->get_parent()))
                                               : as_value());
    if (flags & PRELOAD_GLOBAL)
        preload(as_value(static_cast<as_object*>(ctx.m_global)));
}

// Runs the body of the call's frame and gives its stack region and
// registers back; whether it returned (its value is in m_return then).
bool run_function_body(frame_context& ctx, const as_script_function& f)
{
    const status s = run_block(ctx, f.m_start, f.m_start + f.m_length);
    if (s == STATUS_BRANCH)
        log_msg("error: branch outside its function\n");
    value_stack& stack = ctx.m_global->m_stack;
    if (stack.size() != ctx.m_stack_base)
        stack.resize(ctx.m_stack_base);
    close_registers(ctx);
    return s == STATUS_RETURN;
}

// Whether f, called from the running script caller, may run in place: a
// DefineFunction2 function of the same globals and version that needs no
// arguments object and no super, with each parameter in a register. The
// running script holds the globals, keeps the limits and reports what is
// thrown out of it; the caller's value of the function holds it.
bool runs_in_place(const frame_context& caller, const as_script_function& f)
{
    const as_global& g = *caller.m_global;
    return f.m_registers_only && f.m_global.get_ptr() == &g && f.m_code && f.m_version == caller.m_version &&
           g.m_run_depth > 0 && get_current_global() == &g && get_current_version() == f.m_version;
}

// Runs f as call_script_function would, with no call record: its count
// arguments (the first on top of the stack) move straight into their
// registers, and what f returns is pushed in their place (undefined when it
// returns nothing or does not run).
void call_in_place(frame_context& caller, as_script_function& f, int count)
{
    as_global& g = *caller.m_global;
    value_stack& stack = *caller.m_stack;
    const size_t args_at = stack.size() - static_cast<size_t>(count);
    if (!may_call(g, f))
    {
        stack.resize(args_at);
        return push(caller, as_value());
    }
    nesting_guard nesting;
    if (!nesting.entered())
    {
        g.m_aborting = true;
        stack.resize(args_at);
        return push(caller, as_value());
    }
    ++g.m_call_depth;
    frame_context ctx;
    // An object's value, or a clip's value that is no stand-in, is the value
    // of the object it stands for.
    as_object* self = caller.m_this.to_object();
    const bool same = self && (caller.m_this.get_raw_type() == as_value::OBJECT ||
                               caller.m_this.is_clip_through(self->get_weak_proxy()));
    open_function_frame(ctx, g, f, self, nullptr, same ? &caller.m_this : nullptr);
    if (f.m_flags & (PRELOAD_THIS | PRELOAD_ROOT | PRELOAD_PARENT | PRELOAD_GLOBAL))
        preload_registers(ctx, f, nullptr);
    as_value* registers = &g.m_registers[ctx.m_register_base];
    const function_param* param = f.m_params.data();
    const function_param* const params_end = param + f.m_params.size();
    // The first argument on top, the others under it; the missing ones
    // undefined, the ones past the parameters dropped.
    int left = count;
    for (; param != params_end && left > 0; ++param, --left)
    {
        registers[param->m_register] = std::move(stack.back());
        stack.pop_back();
    }
    for (; left > 0; --left)
        stack.pop_back();
    for (; param != params_end; ++param)
        registers[param->m_register] = as_value();
    ctx.m_stack_base = args_at;
    if (run_function_body(ctx, f))
        push(caller, std::move(ctx.m_return));
    else
        push(caller, as_value());
    --g.m_call_depth;
}

// CallFunction with the function's name already off the stack. The
// arguments stay on the stack while the function is looked up (a getter
// that runs then works above them and cannot reach them).
[[gnu::noinline]] void call_function_named(frame_context& ctx, const as_value& name_value)
{
    tu_string scratch;
    const as_name name = name_of(name_value, scratch);
    const int count = pop_count(ctx, kMaxInitCount);
    const as_value function = get_variable(ctx, name); // holds the function for the call
    as_function* f = function.to_function();
    as_script_function* script = f ? f->to_script_function() : nullptr;
    if (script && runs_in_place(ctx, *script))
        return call_in_place(ctx, *script, count);
    call_args args(ctx, count);
    as_value r;
    if (f)
        r = invoke(&ctx, function, ctx.m_this, args, nullptr); // invoke holds what it is given
    else if (!ctx.m_target.to_object() ||
             !ctx.m_target.to_object()->call_native_method(name, args.data(), args.size(), &r))
        log_msg("error: '%s' is not a function\n", name.c_str());
    push(ctx, std::move(r));
}

// ACTION_CALL_FUNCTION
[[gnu::noinline]] status action_call_function(frame_context& ctx, record_reader&, int, size_t, size_t,
                                              size_t&)
{
    const as_value name_value = pop(ctx);
    call_function_named(ctx, name_value);
    return STATUS_NORMAL;
}

// ACTION_CALL_METHOD
[[gnu::noinline]] status action_call_method(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value method = pop(ctx);
        const as_value object = pop(ctx);
        const call_args args(ctx);
        as_value r;
        const tu_string name = method.is_undefined() ? tu_string() : method.to_string();
        as_super* super = dynamic_cast<as_super*>(object.to_object());
        if (name.empty())
        {
            if (super)
            {
                // super(...): the superclass constructor on this object.
                as_function* ctor = super->get_constructor();
                as_object* up = super->get_home() ? super->get_home()->get_proto() : nullptr;
                if (ctor)
                    r = invoke(&ctx, as_value(static_cast<as_object*>(ctor)), super->get_this(), args, up,
                               true);
            }
            else
                r = invoke(&ctx, object, as_value(), args, nullptr);
        }
        else if (super)
        {
            as_value function;
            if (super->get_member(name, &function) && function.to_function())
                r = invoke(&ctx, function, super->get_this(), args, super->found_in());
            else
                log_msg("error: no method '%s' above this class\n", name.c_str());
        }
        else
        {
            smart_ptr<as_object> holder = member_holder(ctx, object);
            as_value function;
            if (holder && holder->get_member(name, &function) && function.to_function())
            {
                const as_value self = object.is_object() ? object : as_value(holder.get_ptr());
                r = invoke(&ctx, function, self, args, find_owner(holder.get_ptr(), name));
            }
            else if (!holder || !holder->call_native_method(name, args.data(), args.size(), &r))
                log_msg("error: no method '%s'\n", name.c_str());
        }
        push(ctx, r);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_JUMP, ACTION_IF
[[gnu::noinline]] status action_jump(frame_context& ctx, record_reader& in, int op, size_t start, size_t end,
                                     size_t& next)
{
    do
    {
        const int16_t offset = static_cast<int16_t>(in.u16());
        if (!in.ok())
            return STATUS_STOP;
        if (op == ACTION_IF && !pop(ctx).to_bool())
            break;
        const long target = static_cast<long>(next) + offset;
        if (target < 0 || static_cast<size_t>(target) > ctx.m_code->m_code.size())
        {
            log_msg("error: branch outside its action buffer\n");
            return STATUS_STOP;
        }
        if (static_cast<size_t>(target) < start || static_cast<size_t>(target) > end)
        {
            ctx.m_branch_target = static_cast<size_t>(target);
            return STATUS_BRANCH;
        }
        next = static_cast<size_t>(target);
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_WITH
[[gnu::noinline]] status action_with(frame_context& ctx, record_reader& in, int, size_t start, size_t end,
                                     size_t& next)
{
    do
    {
        const status s = do_with(ctx, in, start, end, &next);
        if (s != STATUS_NORMAL)
            return s;
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TRY
[[gnu::noinline]] status action_try(frame_context& ctx, record_reader& in, int, size_t start, size_t end,
                                    size_t& next)
{
    do
    {
        const status s = do_try(ctx, in, start, end, &next);
        if (s != STATUS_NORMAL)
            return s;
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_EQUALS2, ACTION_STRICT_EQUALS
[[gnu::noinline]] status action_equals2(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        const as_value a = pop(ctx), b = pop(ctx);
        push(ctx, as_value(op == ACTION_EQUALS2 ? b.equals(a) : b.strictly_equals(a)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_LESS2
[[gnu::noinline]] status action_less2(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value a = pop(ctx), b = pop(ctx);
        push(ctx, less_than(b, a));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GREATER
[[gnu::noinline]] status action_greater(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value a = pop(ctx), b = pop(ctx);
        push(ctx, less_than(a, b));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STRING_EQUALS
[[gnu::noinline]] status action_string_equals(frame_context& ctx, record_reader&, int, size_t, size_t,
                                              size_t&)
{
    do
    {
        const as_value a = pop(ctx), b = pop(ctx);
        push(ctx, truth(ctx, b.to_string() == a.to_string()));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STRING_LESS, ACTION_STRING_GREATER
[[gnu::noinline]] status action_string_less(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                            size_t&)
{
    do
    {
        {
            const tu_string a = pop(ctx).to_string(), b = pop(ctx).to_string();
            push(ctx, truth(ctx, op == ACTION_STRING_LESS ? b < a : b > a));
            break;
        }

    } while (false);
    return STATUS_NORMAL;
}

// ACTION_ADD2
[[gnu::noinline]] status action_add2(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value a = pop(ctx), b = pop(ctx);
        if (a.is_number() && b.is_number())
        {
            push(ctx, as_value(b.get_number() + a.get_number()));
            break;
        }
        const as_value pa =
            a.to_primitive(a.to_object() ? a.to_object()->get_default_hint() : as_value::HINT_NUMBER);
        const as_value pb =
            b.to_primitive(b.to_object() ? b.to_object()->get_default_hint() : as_value::HINT_NUMBER);
        if (pa.is_string() || pb.is_string())
            push(ctx, as_value(pb.to_string() + pa.to_string()));
        else
            push(ctx, as_value(pb.to_number() + pa.to_number()));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_ADD, ACTION_SUBTRACT, ACTION_MULTIPLY, ACTION_DIVIDE, ACTION_MODULO
[[gnu::noinline]] status action_add(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        const double a = pop(ctx).to_number(), b = pop(ctx).to_number();
        if (op == ACTION_DIVIDE && a == 0.0 && ctx.m_version < 5)
            push(ctx, as_value("#ERROR#"));
        else
            push(ctx, as_value(arithmetic(op, a, b)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_INCREMENT, ACTION_DECREMENT
[[gnu::noinline]] status action_increment(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        push(ctx, as_value(pop(ctx).to_number() + (op == ACTION_INCREMENT ? 1.0 : -1.0)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_BIT_AND, ACTION_BIT_OR, ACTION_BIT_XOR, ACTION_BIT_LSHIFT, ACTION_BIT_RSHIFT, ACTION_BIT_URSHIFT
[[gnu::noinline]] status action_bit_and(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        const int32_t a = pop(ctx).to_int32(), b = pop(ctx).to_int32();
        const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
        double r = 0.0;
        switch (op)
        {
        case ACTION_BIT_AND:
            r = static_cast<int32_t>(ub & ua);
            break;
        case ACTION_BIT_OR:
            r = static_cast<int32_t>(ub | ua);
            break;
        case ACTION_BIT_XOR:
            r = static_cast<int32_t>(ub ^ ua);
            break;
        case ACTION_BIT_LSHIFT:
            r = static_cast<int32_t>(ub << (ua & 31));
            break;
        case ACTION_BIT_RSHIFT:
            r = b >> (ua & 31);
            break;
        default:
            r = static_cast<double>(ub >> (ua & 31));
            break;
        }
        push(ctx, as_value(r));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TO_INTEGER
[[gnu::noinline]] status action_to_integer(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const double v = pop(ctx).to_number();
        push(ctx, as_value(std::isnan(v) ? 0.0 : std::trunc(v)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TO_NUMBER
[[gnu::noinline]] status action_to_number(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        push(ctx, as_value(pop(ctx).to_number()));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TO_STRING
[[gnu::noinline]] status action_to_string(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        push(ctx, as_value(pop(ctx).to_string()));
        break;

    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STRING_ADD
[[gnu::noinline]] status action_string_add(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value a = pop(ctx), b = pop(ctx);
        push(ctx, as_value(b.to_string() + a.to_string()));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STRING_LENGTH, ACTION_MB_STRING_LENGTH
[[gnu::noinline]] status action_string_length(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                              size_t&)
{
    do
    {
        const tu_string s = pop(ctx).to_string();
        const bool chars = op == ACTION_MB_STRING_LENGTH || ctx.m_version >= 6;
        push(ctx, as_value(static_cast<double>(chars ? utf8_length(s) : s.size())));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_STRING_EXTRACT, ACTION_MB_STRING_EXTRACT
[[gnu::noinline]] status action_string_extract(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                               size_t&)
{
    do
    {
        const double count = pop(ctx).to_number();
        const double index = pop(ctx).to_number();
        const tu_string s = pop(ctx).to_string();
        const bool chars = op == ACTION_MB_STRING_EXTRACT || ctx.m_version >= 6;
        push(ctx, as_value(extract_string(s, index, count, chars)));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_CHAR_TO_ASCII, ACTION_MB_CHAR_TO_ASCII
[[gnu::noinline]] status action_char_to_ascii(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                              size_t&)
{
    do
    {
        const tu_string s = pop(ctx).to_string();
        const bool chars = op == ACTION_MB_CHAR_TO_ASCII || ctx.m_version >= 6;
        if (s.empty())
            push(ctx, as_value(0));
        else if (chars)
            push(ctx, as_value(static_cast<double>(utf8_code_at(s, 0))));
        else
            push(ctx, as_value(static_cast<double>(static_cast<uint8_t>(s[0]))));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_ASCII_TO_CHAR, ACTION_MB_ASCII_TO_CHAR
[[gnu::noinline]] status action_ascii_to_char(frame_context& ctx, record_reader&, int op, size_t, size_t,
                                              size_t&)
{
    do
    {
        {
            const double code_point = pop(ctx).to_number();
            const uint32_t c = static_cast<uint32_t>(as_value::to_int32(code_point)) & 0xFFFF;
            const bool chars = op == ACTION_MB_ASCII_TO_CHAR || ctx.m_version >= 6;
            tu_string out;
            if (chars)
                append_utf8(out, c);
            else
                out += static_cast<char>(c & 0xFF);
            push(ctx, as_value(out));
            break;
        }

    } while (false);
    return STATUS_NORMAL;
}

// ACTION_TRACE
[[gnu::noinline]] status action_trace(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    do
    {
        const as_value v = pop(ctx);
        trace_msg(v.is_undefined() ? "undefined" : v.to_string().c_str());
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_GET_TIME
[[gnu::noinline]] status action_get_time(frame_context& ctx, record_reader&, int, size_t, size_t, size_t&)
{
    as_global& g = *ctx.m_global;
    do
    {
        push(ctx, as_value(std::floor(g.get_time_ms())));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// ACTION_RANDOM_NUMBER
[[gnu::noinline]] status action_random_number(frame_context& ctx, record_reader&, int, size_t, size_t,
                                              size_t&)
{
    as_global& g = *ctx.m_global;
    do
    {
        const double max = pop(ctx).to_number();
        const double n = std::isfinite(max) && max >= 1.0 ? std::floor(max) : 0.0;
        push(ctx, as_value(n > 0.0 ? std::floor(g.random() * n) : 0.0));
        break;
    } while (false);
    return STATUS_NORMAL;
}

// default
[[gnu::noinline]] status action_unknown(frame_context& ctx, record_reader&, int op, size_t, size_t, size_t&)
{
    do
    {
        if (!ctx.m_reported_unknown)
        {
            log_msg("error: unsupported action 0x%02X\n", op);
            ctx.m_reported_unknown = true;
        }
        break;
    } while (false);
    return STATUS_NORMAL;
}

// Every action the loop below does not do itself: its record (length bytes
// after the header at pc) is read here. next is where the script goes on.
[[gnu::noinline]] status run_action(frame_context& ctx, int op, size_t pc, size_t length, size_t start,
                                    size_t end, size_t& next)
{
    as_global& g = *ctx.m_global;
    record_reader in(ctx.m_code->m_code.data() + pc + 3, length, ctx.m_version < 6);
    status result = STATUS_NORMAL;
    switch (op)
    {
    // ---- timeline ----
    case ACTION_NEXT_FRAME:
    case ACTION_PREV_FRAME:
        result = action_next_frame(ctx, in, op, start, end, next);
        break;
    case ACTION_PLAY:
    case ACTION_STOP:
        result = action_play(ctx, in, op, start, end, next);
        break;
    case ACTION_GOTO_FRAME:
        result = action_goto_frame(ctx, in, op, start, end, next);
        break;
    case ACTION_GOTO_LABEL:
        result = action_goto_label(ctx, in, op, start, end, next);
        break;
    case ACTION_GOTO_FRAME2:
        result = action_goto_frame2(ctx, in, op, start, end, next);
        break;
    case ACTION_WAIT_FOR_FRAME:
    case ACTION_WAIT_FOR_FRAME2:
        result = action_wait_for_frame(ctx, in, op, start, end, next);
        break;
    case ACTION_SET_TARGET:
    case ACTION_SET_TARGET2:
        result = action_set_target(ctx, in, op, start, end, next);
        break;
    case ACTION_CALL:
        call_frame(ctx, pop(ctx));
        break;
    case ACTION_TOGGLE_QUALITY:
    case ACTION_STOP_SOUNDS:
        break; // no quality switch and no sounds of the player's own
    case ACTION_GET_PROPERTY:
    case ACTION_SET_PROPERTY:
        result = action_get_property(ctx, in, op, start, end, next);
        break;
    case ACTION_CLONE_SPRITE:
        result = action_clone_sprite(ctx, in, op, start, end, next);
        break;
    case ACTION_REMOVE_SPRITE:
        result = action_remove_sprite(ctx, in, op, start, end, next);
        break;
    case ACTION_START_DRAG:
        result = action_start_drag(ctx, in, op, start, end, next);
        break;
    case ACTION_END_DRAG:
        result = action_end_drag(ctx, in, op, start, end, next);
        break;
    case ACTION_GET_URL:
        result = action_get_url(ctx, in, op, start, end, next);
        break;
    case ACTION_GET_URL2:
        result = action_get_url2(ctx, in, op, start, end, next);
        break;
    case ACTION_TARGET_PATH:
        result = action_target_path(ctx, in, op, start, end, next);
        break;
    // ---- stack ----
    case ACTION_PUSH:
        result = action_push(ctx, in, op, start, end, next);
        break;
    case ACTION_CONSTANT_POOL:
        result = action_constant_pool(ctx, in, op, start, end, next);
        break;
    case ACTION_POP:
        pop(ctx);
        break;
    case ACTION_PUSH_DUPLICATE:
        result = action_push_duplicate(ctx, in, op, start, end, next);
        break;
    case ACTION_STACK_SWAP:
        result = action_stack_swap(ctx, in, op, start, end, next);
        break;
    case ACTION_STORE_REGISTER:
        result = action_store_register(ctx, in, op, start, end, next);
        break;
    // ---- variables and members ----
    case ACTION_DEFINE_LOCAL:
        result = action_define_local(ctx, in, op, start, end, next);
        break;
    case ACTION_DEFINE_LOCAL2:
        result = action_define_local2(ctx, in, op, start, end, next);
        break;
    case ACTION_DELETE:
        result = action_delete(ctx, in, op, start, end, next);
        break;
    case ACTION_DELETE2:
        result = action_delete2(ctx, in, op, start, end, next);
        break;
    case ACTION_SET_MEMBER:
        result = action_set_member(ctx, in, op, start, end, next);
        break;
    case ACTION_INIT_ARRAY:
        result = action_init_array(ctx, in, op, start, end, next);
        break;
    case ACTION_INIT_OBJECT:
        result = action_init_object(ctx, in, op, start, end, next);
        break;
    case ACTION_ENUMERATE:
    case ACTION_ENUMERATE2:
        result = action_enumerate(ctx, in, op, start, end, next);
        break;
    case ACTION_NEW_OBJECT:
        result = action_new_object(ctx, in, op, start, end, next);
        break;
    case ACTION_NEW_METHOD:
        result = action_new_method(ctx, in, op, start, end, next);
        break;
    case ACTION_INSTANCE_OF:
        result = action_instance_of(ctx, in, op, start, end, next);
        break;
    case ACTION_CAST_OP:
        result = action_cast_op(ctx, in, op, start, end, next);
        break;
    case ACTION_IMPLEMENTS_OP:
        result = action_implements_op(ctx, in, op, start, end, next);
        break;
    case ACTION_EXTENDS:
        result = action_extends(ctx, in, op, start, end, next);
        break;
    case ACTION_TYPE_OF:
        result = action_type_of(ctx, in, op, start, end, next);
        break;
    // ---- functions ----
    case ACTION_DEFINE_FUNCTION:
    case ACTION_DEFINE_FUNCTION2:
        result = action_define_function(ctx, in, op, start, end, next);
        break;
    case ACTION_CALL_FUNCTION:
        result = action_call_function(ctx, in, op, start, end, next);
        break;
    case ACTION_CALL_METHOD:
        result = action_call_method(ctx, in, op, start, end, next);
        break;
    case ACTION_RETURN:
        ctx.m_return = pop(ctx);
        return STATUS_RETURN;

    // ---- control ----
    case ACTION_JUMP:
    case ACTION_IF:
        result = action_jump(ctx, in, op, start, end, next);
        break;
    case ACTION_WITH:
        result = action_with(ctx, in, op, start, end, next);
        break;
    case ACTION_TRY:
        result = action_try(ctx, in, op, start, end, next);
        break;
    case ACTION_THROW:
        g.m_exception = pop(ctx);
        g.m_throwing = true;
        return STATUS_THROW;

    // ---- comparisons and logic ----
    case ACTION_NOT:
        push(ctx, truth(ctx, !pop(ctx).to_bool()));
        break;
    case ACTION_AND:
    case ACTION_OR:
    {
        const bool a = pop(ctx).to_bool(), b = pop(ctx).to_bool();
        push(ctx, truth(ctx, op == ACTION_AND ? a && b : a || b));
        break;
    }
    case ACTION_EQUALS2:
    case ACTION_STRICT_EQUALS:
        result = action_equals2(ctx, in, op, start, end, next);
        break;
    case ACTION_EQUALS:
    {
        const double a = pop(ctx).to_number(), b = pop(ctx).to_number();
        push(ctx, truth(ctx, b == a));
        break;
    }
    case ACTION_LESS:
    {
        const double a = pop(ctx).to_number(), b = pop(ctx).to_number();
        push(ctx, truth(ctx, b < a));
        break;
    }
    case ACTION_LESS2:
        result = action_less2(ctx, in, op, start, end, next);
        break;
    case ACTION_GREATER:
        result = action_greater(ctx, in, op, start, end, next);
        break;
    case ACTION_STRING_EQUALS:
        result = action_string_equals(ctx, in, op, start, end, next);
        break;
    case ACTION_STRING_LESS:
    case ACTION_STRING_GREATER:
        result = action_string_less(ctx, in, op, start, end, next);
        break;
    // ---- arithmetic ----
    case ACTION_ADD2:
        result = action_add2(ctx, in, op, start, end, next);
        break;
    case ACTION_ADD:
    case ACTION_SUBTRACT:
    case ACTION_MULTIPLY:
    case ACTION_DIVIDE:
    case ACTION_MODULO:
        result = action_add(ctx, in, op, start, end, next);
        break;
    case ACTION_INCREMENT:
    case ACTION_DECREMENT:
        result = action_increment(ctx, in, op, start, end, next);
        break;
    case ACTION_BIT_AND:
    case ACTION_BIT_OR:
    case ACTION_BIT_XOR:
    case ACTION_BIT_LSHIFT:
    case ACTION_BIT_RSHIFT:
    case ACTION_BIT_URSHIFT:
        result = action_bit_and(ctx, in, op, start, end, next);
        break;
    case ACTION_TO_INTEGER:
        result = action_to_integer(ctx, in, op, start, end, next);
        break;
    case ACTION_TO_NUMBER:
        result = action_to_number(ctx, in, op, start, end, next);
        break;
    case ACTION_TO_STRING:
        result = action_to_string(ctx, in, op, start, end, next);
        break;
    // ---- strings ----
    case ACTION_STRING_ADD:
        result = action_string_add(ctx, in, op, start, end, next);
        break;
    case ACTION_STRING_LENGTH:
    case ACTION_MB_STRING_LENGTH:
        result = action_string_length(ctx, in, op, start, end, next);
        break;
    case ACTION_STRING_EXTRACT:
    case ACTION_MB_STRING_EXTRACT:
        result = action_string_extract(ctx, in, op, start, end, next);
        break;
    case ACTION_CHAR_TO_ASCII:
    case ACTION_MB_CHAR_TO_ASCII:
        result = action_char_to_ascii(ctx, in, op, start, end, next);
        break;
    case ACTION_ASCII_TO_CHAR:
    case ACTION_MB_ASCII_TO_CHAR:
        result = action_ascii_to_char(ctx, in, op, start, end, next);
        break;
    // ---- misc ----
    case ACTION_TRACE:
        result = action_trace(ctx, in, op, start, end, next);
        break;
    case ACTION_GET_TIME:
        result = action_get_time(ctx, in, op, start, end, next);
        break;
    case ACTION_RANDOM_NUMBER:
        result = action_random_number(ctx, in, op, start, end, next);
        break;
    default:
        result = action_unknown(ctx, in, op, start, end, next);
        break;
    }
    return result;
}

// The number of two numbers on top of the stack in place of them, by op.
[[gnu::always_inline]] inline bool numbers_in_place(frame_context& ctx, int op)
{
    as_value *a, *b;
    if (!top_two(ctx, &a, &b) || !a->is_number() || !b->is_number())
        return false;
    const double x = a->get_number(), y = b->get_number();
    switch (op)
    {
    case ACTION_ADD:
    case ACTION_ADD2:
        *b = as_value(y + x);
        break;
    case ACTION_SUBTRACT:
        *b = as_value(y - x);
        break;
    case ACTION_MULTIPLY:
        *b = as_value(y * x);
        break;
    case ACTION_DIVIDE:
        if (x == 0.0 && ctx.m_version < 5)
            return false; // "#ERROR#"
        *b = as_value(y / x);
        break;
    case ACTION_LESS2:
        *b = std::isnan(x) || std::isnan(y) ? as_value() : as_value(y < x);
        break;
    case ACTION_GREATER:
        *b = std::isnan(x) || std::isnan(y) ? as_value() : as_value(x < y);
        break;
    case ACTION_EQUALS2:
    case ACTION_STRICT_EQUALS:
        *b = as_value(y == x);
        break;
    default:
        return false;
    }
    ctx.m_stack->pop_plain();
    return true;
}

// Push: constants, numbers, registers and the rest; an item it does not
// read itself goes to push_values with what is left of the record.
[[gnu::always_inline]] inline bool push_record(frame_context& ctx, const uint8_t* p, size_t length)
{
    const uint8_t* end = p + length;
    const array<as_value>* pool = ctx.m_pool ? &ctx.m_pool->m_strings : nullptr;
    while (p < end)
    {
        const uint8_t type = p[0];
        if (type == 8 && end - p >= 2)
        {
            const size_t index = p[1];
            if (pool && index < pool->size())
                push(ctx, (*pool)[index]);
            else
                push(ctx, as_value());
            p += 2;
        }
        else if (type == 7 && end - p >= 5)
        {
            const uint32_t bits = p[1] | p[2] << 8 | p[3] << 16 | static_cast<uint32_t>(p[4]) << 24;
            push(ctx, as_value(static_cast<double>(static_cast<int32_t>(bits))));
            p += 5;
        }
        else if (type == 4 && end - p >= 2)
        {
            if (const as_value* reg = get_register(ctx, p[1]))
                push(ctx, *reg);
            else
                push(ctx, as_value());
            p += 2;
        }
        else
        {
            record_reader in(p, static_cast<size_t>(end - p), ctx.m_version < 6);
            return push_values(ctx, in);
        }
    }
    return true;
}

// The checks before each action of a run: false when the script stops there
// (an abort, the action limit, the stack limit). ran_script and pushed say
// whether the last action may have set the flags or grown the stack.
[[gnu::noinline]] status too_many_actions(as_global& g)
{
    log_msg("error: ActionScript ran more than %ld actions, stopped\n", s_max_actions);
    g.m_aborting = true;
    return STATUS_STOP;
}

[[gnu::noinline]] status stack_overflow(as_global& g)
{
    log_msg("error: ActionScript stack overflow, stopped\n");
    g.m_aborting = true;
    return STATUS_STOP;
}

[[gnu::always_inline]] inline bool may_run_action(frame_context& ctx, as_global& g, bool ran_script,
                                                  bool pushed)
{
    if (ran_script && g.m_aborting)
        return false;
    if (++g.m_action_count > s_max_actions)
        return too_many_actions(g) == STATUS_NORMAL;
    if (pushed && ctx.m_stack->size() - ctx.m_stack_base > kMaxStackSize)
        return stack_overflow(g) == STATUS_NORMAL;
    return true;
}

[[gnu::noinline]] status record_cut(size_t pc)
{
    log_msg("error: action record cut at %zu\n", pc);
    return STATUS_STOP;
}

[[gnu::noinline]] status record_too_long(int op)
{
    log_msg("error: action record 0x%02X longer than its buffer\n", op);
    return STATUS_STOP;
}

[[gnu::noinline]] status branch_outside_buffer()
{
    log_msg("error: branch outside its action buffer\n");
    return STATUS_STOP;
}

[[gnu::noinline]] status bad_push_record()
{
    log_msg("error: bad Push record\n");
    return STATUS_STOP;
}

// Whether a Push of the pool constant index may run together with the name
// action after it: the constant is there, and the second action passes the
// action and stack limits (else the two run one at a time).
[[gnu::always_inline]] inline bool may_fuse(frame_context& ctx, size_t index)
{
    if (!ctx.m_pool || index >= ctx.m_pool->m_strings.size())
        return false;
    const as_global& g = *ctx.m_global;
    return g.m_action_count < s_max_actions && ctx.m_stack->size() + 1 - ctx.m_stack_base <= kMaxStackSize;
}

// A Push of the pool constant index and the name action after it, run as
// one (the caller counts the second action). The run holds its pool, and
// only its own ConstantPool replaces it.
[[gnu::always_inline]] inline void run_name_action(frame_context& ctx, int action, size_t index)
{
    const constant_pool& pool = *ctx.m_pool;
    if (action == ACTION_GET_VARIABLE)
        push(ctx, get_variable(ctx, pool.m_names[index]));
    else if (action == ACTION_GET_MEMBER)
        get_member_named(ctx, pool.m_names[index]);
    else
        call_function_named(ctx, pool.m_strings[index]);
}

// The action (GetVariable, GetMember, CallFunction) that takes the one
// constant a Push record at pc pushes as its name, when it follows at next
// inside the block and would pass the loop's checks; else 0. *index is the
// constant's pool index.
[[gnu::always_inline]] inline int fused_name_action(frame_context& ctx, const uint8_t* code, size_t pc,
                                                    size_t length, size_t next, size_t end, size_t* index)
{
    const uint8_t type = code[pc + 3];
    if (length == 2 && type == 8)
        *index = code[pc + 4];
    else if (length == 3 && type == 9)
        *index = static_cast<size_t>(code[pc + 4] | code[pc + 5] << 8);
    else
        return 0;
    if (next >= end)
        return 0;
    const int following = code[next];
    if (following != ACTION_GET_VARIABLE && following != ACTION_GET_MEMBER &&
        following != ACTION_CALL_FUNCTION)
        return 0;
    return may_fuse(ctx, *index) ? following : 0;
}

// run_action from the loop: what it does may run script and grow the stack.
[[gnu::always_inline]] inline status run_slow(frame_context& ctx, int op, size_t pc, size_t length,
                                              size_t start, size_t end, size_t& next, bool& ran_script,
                                              bool& pushed)
{
    ran_script = pushed = true;
    return run_action(ctx, op, pc, length, start, end, next);
}

// The run loop over the records themselves, from pc on. ran_script and pushed
// are as may_run_action takes them.
status run_bytes(frame_context& ctx, size_t start, size_t end, size_t pc, bool ran_script, bool pushed)
{
    as_global& g = *ctx.m_global;
    const uint8_t* code = ctx.m_code->m_code.data();
    const size_t code_size = ctx.m_code->m_code.size();
    // Only an action that may run script (a getter, a call, any action the
    // loop leaves to run_action) can set the abort or throw flags, and only
    // pushes and run_action grow the stack: the flags and the stack are
    // checked where they can have changed, which stops the script at the same
    // action as checking them everywhere. At entry both are checked.
    while (pc < end)
    {
        if (!may_run_action(ctx, g, ran_script, pushed))
            return STATUS_STOP;
        // Flags on entry are checked after the first action as well.
        const bool check_throw = ran_script;
        ran_script = pushed = false;
        const int op = code[pc];
        size_t next = pc + 1;
        status result = STATUS_NORMAL;
        if (op < 0x80)
        {
            switch (op)
            {
            case ACTION_END:
                return STATUS_NORMAL;
            case ACTION_ADD:
            case ACTION_SUBTRACT:
            case ACTION_MULTIPLY:
            case ACTION_DIVIDE:
            case ACTION_ADD2:
            case ACTION_LESS2:
            case ACTION_GREATER:
            case ACTION_EQUALS2:
            case ACTION_STRICT_EQUALS:
                if (!numbers_in_place(ctx, op))
                    result = run_slow(ctx, op, pc, 0, start, end, next, ran_script, pushed);
                break;
            case ACTION_NOT:
            {
                as_value& v = top(ctx); // to_bool runs no script
                v = truth(ctx, !v.to_bool());
                break;
            }
            case ACTION_POP:
                drop(ctx);
                break;
            case ACTION_INCREMENT:
            case ACTION_DECREMENT:
            {
                as_value& v = top(ctx);
                if (v.is_number())
                    v = as_value(v.get_number() + (op == ACTION_INCREMENT ? 1.0 : -1.0));
                else
                    result = run_slow(ctx, op, pc, 0, start, end, next, ran_script, pushed);
                break;
            }
            case ACTION_GET_VARIABLE:
                get_variable_action(ctx);
                ran_script = true;
                break;
            case ACTION_SET_VARIABLE:
                set_variable_action(ctx);
                ran_script = true;
                break;
            case ACTION_GET_MEMBER:
                get_member_action(ctx);
                ran_script = true;
                break;
            case ACTION_RETURN:
                ctx.m_return = pop(ctx);
                return STATUS_RETURN;
            default:
                result = run_slow(ctx, op, pc, 0, start, end, next, ran_script, pushed);
                break;
            }
        }
        else
        {
            if (end - pc < 3)
                return record_cut(pc);
            const size_t length = code[pc + 1] | code[pc + 2] << 8;
            if (end - pc - 3 < length)
                return record_too_long(op);
            next = pc + 3 + length;
            switch (op)
            {
            case ACTION_PUSH:
                size_t index;
                if (const int fused = fused_name_action(ctx, code, pc, length, next, end, &index))
                {
                    // One constant that the next action takes as a name: the
                    // two run here, counted and checked as two actions.
                    ++g.m_action_count;
                    ++next;
                    ran_script = pushed = true;
                    run_name_action(ctx, fused, index);
                    break;
                }
                if (!push_record(ctx, code + pc + 3, length))
                    return bad_push_record();
                pushed = true;
                break;
            case ACTION_JUMP:
            case ACTION_IF:
            {
                if (length < 2)
                    return STATUS_STOP;
                if (op == ACTION_IF && !pop(ctx).to_bool())
                    break;
                const int16_t offset = static_cast<int16_t>(code[pc + 3] | code[pc + 4] << 8);
                const long target = static_cast<long>(next) + offset;
                if (target < 0 || static_cast<size_t>(target) > code_size)
                    return branch_outside_buffer();
                if (static_cast<size_t>(target) < start || static_cast<size_t>(target) > end)
                {
                    ctx.m_branch_target = static_cast<size_t>(target);
                    return STATUS_BRANCH;
                }
                next = static_cast<size_t>(target);
                break;
            }
            case ACTION_STORE_REGISTER:
                if (length >= 1)
                    if (as_value* reg = get_register(ctx, code[pc + 3]))
                        *reg = top(ctx);
                break;
            default:
                result = run_slow(ctx, op, pc, length, start, end, next, ran_script, pushed);
                break;
            }
        }
        if (result != STATUS_NORMAL)
            return result;
        if ((ran_script || check_throw) && g.m_throwing)
            return STATUS_THROW;
        pc = next;
    }
    return STATUS_NORMAL;
}

// ---- blocks read ahead ----
//
// A block (start to end of a buffer, at one SWF version) is read once into
// ops, one per record, with their operands read: Push items, branch targets
// as op indexes, a Push of one constant taken as the name of the action
// after it. The loop over the ops does what run_bytes does at each record;
// where an op leads to a place that is no op of the block (into a record,
// past one it could not read), run_bytes goes on from there.

enum op_kind : uint8_t
{
    OP_END,
    OP_ADD, // Add and Add2 (their number cases)
    OP_SUBTRACT,
    OP_MULTIPLY,
    OP_DIVIDE,
    OP_LESS2,
    OP_GREATER,
    OP_EQUALS, // Equals2 and StrictEquals
    OP_NOT,
    OP_POP,
    OP_INCREMENT,
    OP_DECREMENT,
    OP_GET_VARIABLE,
    OP_SET_VARIABLE,
    OP_GET_MEMBER,
    OP_RETURN,
    OP_PUSH,             // m_arg: first item, m_count: items
    OP_PUSH_CONSTANT,    // one item: pool constant m_arg
    OP_PUSH_VALUE,       // one item: the value of item m_arg
    OP_PUSH_REGISTER,    // one item: register m_arg
    OP_PUSH_VARIABLE,    // Push of pool constant m_arg, then GetVariable
    OP_PUSH_MEMBER,      // ... then GetMember
    OP_PUSH_CALL,        // ... then CallFunction
    OP_JUMP,             // to op m_arg
    OP_IF,               // to op m_arg
    OP_BRANCH_ELSEWHERE, // Jump or If (m_code) to no op of the block: m_arg a branch_place, m_count the
                         // target
    OP_BAD_BRANCH,       // a branch record without its offset
    OP_STORE_REGISTER,   // register m_arg
    OP_NOTHING,          // a StoreRegister without its register
    OP_CUT,              // a record header past the block's end
    OP_TOO_LONG,         // a record longer than its block
    OP_BLOCK_END,        // the last op, at the block's end
    OP_COMPARE_BRANCH,   // Less2, Greater, Equals2 or StrictEquals (m_code), then m_arg Nots and an If to op
                         // m_count
    OP_ANY,              // run_action
};

enum branch_place : uint8_t
{
    BRANCH_OUTSIDE_BUFFER,
    BRANCH_OUT_OF_BLOCK,
    BRANCH_INTO_RECORD, // inside the block, at no op
};

struct decoded_op
{
    uint8_t m_code;
    op_kind m_kind;
    uint16_t m_length; // the record's payload
    uint32_t m_pc;
    uint32_t m_next;
    uint32_t m_arg;
    uint32_t m_count;
};

struct push_item
{
    enum kind : uint8_t
    {
        VALUE,
        POOL,     // the constant m_index of the running pool
        REGISTER, // register m_index
        REST,     // the record from m_index (m_length bytes) read as run_bytes reads it: it is malformed
    };
    kind m_kind = VALUE;
    uint32_t m_index = 0;
    uint32_t m_length = 0;
    as_value m_value;
};

struct decoded_block
{
    size_t m_start = 0, m_end = 0;
    int m_version = 0;
    array<decoded_op> m_ops; // the last stands at m_end and is not run
    array<push_item> m_items;
};

class decoded_blocks : public decoded_actions
{
public:
    array<std::unique_ptr<decoded_block>> m_blocks; // the last used first
    const decoded_block* m_last = nullptr;          // m_blocks' first
};

constexpr size_t kNoOp = ~size_t(0);

// The op of b at pc; kNoOp when none is there.
size_t op_at(const decoded_block& b, size_t pc)
{
    const auto it = std::lower_bound(b.m_ops.begin(), b.m_ops.end(), pc,
                                     [](const decoded_op& o, size_t at) { return o.m_pc < at; });
    return it != b.m_ops.end() && it->m_pc == pc ? static_cast<size_t>(it - b.m_ops.begin()) : kNoOp;
}

op_kind short_op_kind(int op)
{
    switch (op)
    {
    case ACTION_END:
        return OP_END;
    case ACTION_ADD:
    case ACTION_ADD2:
        return OP_ADD;
    case ACTION_SUBTRACT:
        return OP_SUBTRACT;
    case ACTION_MULTIPLY:
        return OP_MULTIPLY;
    case ACTION_DIVIDE:
        return OP_DIVIDE;
    case ACTION_LESS2:
        return OP_LESS2;
    case ACTION_GREATER:
        return OP_GREATER;
    case ACTION_EQUALS2:
    case ACTION_STRICT_EQUALS:
        return OP_EQUALS;
    case ACTION_NOT:
        return OP_NOT;
    case ACTION_POP:
        return OP_POP;
    case ACTION_INCREMENT:
        return OP_INCREMENT;
    case ACTION_DECREMENT:
        return OP_DECREMENT;
    case ACTION_GET_VARIABLE:
        return OP_GET_VARIABLE;
    case ACTION_SET_VARIABLE:
        return OP_SET_VARIABLE;
    case ACTION_GET_MEMBER:
        return OP_GET_MEMBER;
    case ACTION_RETURN:
        return OP_RETURN;
    default:
        return OP_ANY;
    }
}

// The items of the Push record at p (length bytes), as push_values reads
// them; from the first it cannot read on, the rest of the record is left to
// push_values.
void decode_push(decoded_block& b, decoded_op& o, const uint8_t* p, size_t length, size_t at)
{
    o.m_kind = OP_PUSH;
    o.m_arg = static_cast<uint32_t>(b.m_items.size());
    record_reader in(p, length, b.m_version < 6);
    while (in.remaining() > 0)
    {
        const size_t item_at = length - in.remaining();
        push_item item;
        bool known = true;
        const int type = in.u8();
        switch (type)
        {
        case 0:
            item.m_value = as_value(in.string());
            break;
        case 1:
            item.m_value = as_value(read_float(in));
            break;
        case 2:
            item.m_value = as_value::null_value();
            break;
        case 3:
            break;
        case 4:
            item.m_kind = push_item::REGISTER;
            item.m_index = in.u8();
            break;
        case 5:
            item.m_value = as_value(in.u8() != 0);
            break;
        case 6:
            item.m_value = as_value(read_double(in));
            break;
        case 7:
            item.m_value = as_value(static_cast<double>(static_cast<int32_t>(in.u32())));
            break;
        case 8:
        case 9:
            item.m_kind = push_item::POOL;
            item.m_index = type == 8 ? in.u8() : in.u16();
            break;
        default:
            known = false;
            break;
        }
        if (!in.ok() || !known)
        {
            push_item rest;
            rest.m_kind = push_item::REST;
            rest.m_index = static_cast<uint32_t>(at + item_at);
            rest.m_length = static_cast<uint32_t>(length - item_at);
            b.m_items.push_back(std::move(rest));
            break;
        }
        b.m_items.push_back(std::move(item));
    }
    o.m_count = static_cast<uint32_t>(b.m_items.size() - o.m_arg);
}

// Reads the records of start to end of code (size bytes) into ops; null when
// the buffer is too large for the ops' offsets.
std::unique_ptr<decoded_block> decode_block(const uint8_t* code, size_t size, size_t start, size_t end,
                                            int version)
{
    if (size > 0xFFFF0000u || start > end || end > size)
        return nullptr;
    std::unique_ptr<decoded_block> block(new decoded_block);
    decoded_block& b = *block;
    b.m_start = start;
    b.m_end = end;
    b.m_version = version;
    // Read into lists kept from one reading to the next, then copied at their size.
    static array<decoded_op>* const s_ops = new array<decoded_op>;
    static array<push_item>* const s_items = new array<push_item>;
    std::swap(b.m_ops, *s_ops);
    std::swap(b.m_items, *s_items);
    size_t pc = start;
    while (pc < end)
    {
        decoded_op o = {};
        o.m_code = code[pc];
        o.m_pc = static_cast<uint32_t>(pc);
        const int op = code[pc];
        if (op < 0x80)
        {
            o.m_kind = short_op_kind(op);
            o.m_next = static_cast<uint32_t>(pc + 1);
            b.m_ops.push_back(o);
            pc = o.m_next;
            continue;
        }
        if (end - pc < 3)
        {
            o.m_kind = OP_CUT;
            b.m_ops.push_back(o);
            break;
        }
        const size_t length = code[pc + 1] | code[pc + 2] << 8;
        if (end - pc - 3 < length)
        {
            o.m_kind = OP_TOO_LONG;
            b.m_ops.push_back(o);
            break;
        }
        o.m_length = static_cast<uint16_t>(length);
        o.m_next = static_cast<uint32_t>(pc + 3 + length);
        switch (op)
        {
        case ACTION_PUSH:
            decode_push(b, o, code + pc + 3, length, pc + 3);
            break;
        case ACTION_JUMP:
        case ACTION_IF:
        {
            if (length < 2)
            {
                o.m_kind = OP_BAD_BRANCH;
                break;
            }
            const int16_t offset = static_cast<int16_t>(code[pc + 3] | code[pc + 4] << 8);
            const long target = static_cast<long>(o.m_next) + offset;
            o.m_kind = OP_BRANCH_ELSEWHERE;
            if (target < 0 || static_cast<size_t>(target) > size)
                o.m_arg = BRANCH_OUTSIDE_BUFFER;
            else if (static_cast<size_t>(target) < start || static_cast<size_t>(target) > end)
                o.m_arg = BRANCH_OUT_OF_BLOCK;
            else
                o.m_arg = BRANCH_INTO_RECORD; // until the target is found among the ops
            o.m_count = static_cast<uint32_t>(target);
            break;
        }
        case ACTION_STORE_REGISTER:
            o.m_kind = length >= 1 ? OP_STORE_REGISTER : OP_NOTHING;
            o.m_arg = length >= 1 ? code[pc + 3] : 0;
            break;
        default:
            o.m_kind = OP_ANY;
            break;
        }
        b.m_ops.push_back(o);
        pc = o.m_next;
    }
    decoded_op last = {};
    last.m_kind = OP_BLOCK_END;
    last.m_pc = static_cast<uint32_t>(end);
    b.m_ops.push_back(last);
    const size_t count = b.m_ops.size() - 1;
    for (size_t i = 0; i < count; ++i)
    {
        decoded_op& o = b.m_ops[i];
        if (o.m_kind == OP_BRANCH_ELSEWHERE && o.m_arg == BRANCH_INTO_RECORD)
        {
            const size_t to = op_at(b, o.m_count);
            if (to != kNoOp)
            {
                o.m_kind = o.m_code == ACTION_IF ? OP_IF : OP_JUMP;
                o.m_arg = static_cast<uint32_t>(to);
            }
        }
        // A Push of one constant followed by a name action inside the block.
        else if (o.m_kind == OP_PUSH && o.m_count == 1 && b.m_items[o.m_arg].m_kind == push_item::POOL &&
                 (o.m_length == 2 || o.m_length == 3) && i + 1 < count)
        {
            const int following = b.m_ops[i + 1].m_code;
            const uint32_t index = b.m_items[o.m_arg].m_index;
            if (following == ACTION_GET_VARIABLE)
                o.m_kind = OP_PUSH_VARIABLE;
            else if (following == ACTION_GET_MEMBER)
                o.m_kind = OP_PUSH_MEMBER;
            else if (following == ACTION_CALL_FUNCTION)
                o.m_kind = OP_PUSH_CALL;
            o.m_arg = o.m_kind == OP_PUSH ? o.m_arg : index;
        }
        if (o.m_kind == OP_PUSH && o.m_count == 1)
        {
            const push_item& item = b.m_items[o.m_arg];
            if (item.m_kind == push_item::POOL)
                o.m_kind = OP_PUSH_CONSTANT;
            else if (item.m_kind == push_item::VALUE)
                o.m_kind = OP_PUSH_VALUE;
            else if (item.m_kind == push_item::REGISTER)
                o.m_kind = OP_PUSH_REGISTER;
            if (o.m_kind != OP_PUSH && o.m_kind != OP_PUSH_VALUE)
                o.m_arg = item.m_index;
        }
    }
    // A comparison that an If (after a Not or not) takes.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        decoded_op& o = b.m_ops[i];
        if (o.m_kind != OP_LESS2 && o.m_kind != OP_GREATER && o.m_kind != OP_EQUALS)
            continue;
        const uint32_t nots = b.m_ops[i + 1].m_kind == OP_NOT ? 1 : 0;
        const decoded_op& branch = b.m_ops[i + 1 + nots];
        if (branch.m_kind != OP_IF || i + 1 + nots >= count)
            continue;
        o.m_kind = OP_COMPARE_BRANCH;
        o.m_arg = nots;
        o.m_count = branch.m_arg;
    }
    array<decoded_op> ops(b.m_ops.begin(), b.m_ops.end());
    array<push_item> items(std::make_move_iterator(b.m_items.begin()),
                           std::make_move_iterator(b.m_items.end()));
    std::swap(b.m_ops, ops);
    std::swap(b.m_items, items);
    ops.clear();
    items.clear();
    std::swap(ops, *s_ops);
    std::swap(items, *s_items);
    return block;
}

// The block's ops, read on its first run and kept on its buffer; null when
// it cannot be read ahead.
[[gnu::noinline]] const decoded_block* find_decoded_block(frame_context& ctx, size_t start, size_t end)
{
    const action_buffer& code = *ctx.m_code;
    auto* blocks = static_cast<decoded_blocks*>(code.m_decoded.get());
    if (blocks)
    {
        auto& list = blocks->m_blocks;
        for (size_t k = 0; k < list.size(); ++k)
        {
            const decoded_block& b = *list[k];
            if (b.m_start == start && b.m_end == end && b.m_version == ctx.m_version)
            {
                std::rotate(list.begin(), list.begin() + k, list.begin() + k + 1);
                blocks->m_last = &b;
                return &b;
            }
        }
    }
    std::unique_ptr<decoded_block> b =
        decode_block(code.m_code.data(), code.m_code.size(), start, end, ctx.m_version);
    if (!b)
        return nullptr;
    if (!blocks)
    {
        blocks = new decoded_blocks;
        code.m_decoded.reset(blocks);
    }
    blocks->m_blocks.insert(blocks->m_blocks.begin(), std::move(b));
    blocks->m_last = blocks->m_blocks.front().get();
    return blocks->m_last;
}

[[gnu::always_inline]] inline const decoded_block* decoded_block_of(frame_context& ctx, size_t start,
                                                                    size_t end)
{
    if (const auto* blocks = static_cast<const decoded_blocks*>(ctx.m_code->m_decoded.get()))
    {
        const decoded_block* b = blocks->m_last;
        if (b->m_start == start && b->m_end == end && b->m_version == ctx.m_version)
            return b;
    }
    return find_decoded_block(ctx, start, end);
}

// The pushes of a Push op; false when its record is malformed (what it could
// read is pushed, as run_bytes does).
[[gnu::always_inline]] inline bool push_items(frame_context& ctx, const push_item* item, size_t count)
{
    const array<as_value>* pool = ctx.m_pool ? &ctx.m_pool->m_strings : nullptr;
    for (const push_item* last = item + count; item < last; ++item)
    {
        switch (item->m_kind)
        {
        case push_item::VALUE:
            push(ctx, item->m_value);
            break;
        case push_item::POOL:
            if (pool && item->m_index < pool->size())
                push(ctx, (*pool)[item->m_index]);
            else
                push(ctx, as_value());
            break;
        case push_item::REGISTER:
            if (const as_value* reg = get_register(ctx, item->m_index))
                push(ctx, *reg);
            else
                push(ctx, as_value());
            break;
        case push_item::REST:
        {
            record_reader in(ctx.m_code->m_code.data() + item->m_index, item->m_length, ctx.m_version < 6);
            return push_values(ctx, in);
        }
        }
    }
    return true;
}

// An arithmetic or comparison op: in place when both are numbers.
#define NUMBER_OP(label, action)                                                                             \
    label:                                                                                                   \
    if (!numbers_in_place(ctx, action))                                                                      \
        goto slow_op;                                                                                        \
    ++o;                                                                                                     \
    goto count_only;

// A Push of one constant and the name action after it: as one (as
// may_fuse decides, with the pool as read), else the Push alone.
#define NAME_OP(label, action)                                                                               \
    label:                                                                                                   \
    if (o->m_arg < pool_size && g.m_action_count < s_max_actions &&                                          \
        stack.size() + 1 - stack_base <= kMaxStackSize)                                                      \
    {                                                                                                        \
        ++g.m_action_count;                                                                                  \
        run_name_action(ctx, action, o->m_arg);                                                              \
        o += 2;                                                                                              \
        goto after_script;                                                                                   \
    }                                                                                                        \
    goto op_push_constant;

// The loop over a block's ops. Each op goes on to the checks its kind needs
// before the next action (see run_bytes): after one that may have run script
// the throw and abort flags, after one that pushed the stack size, after
// every one the action count.
status run_ops(frame_context& ctx, const decoded_block& b)
{
    as_global& g = *ctx.m_global;
    const size_t start = b.m_start, end = b.m_end;
    // The flags set at entry are checked as run_bytes checks them.
    if (g.m_aborting || g.m_throwing)
        return run_bytes(ctx, start, end, start, true, true);
    const decoded_op* const ops = b.m_ops.data();
    const push_item* const items = b.m_items.data();
    const decoded_op* const last = ops + b.m_ops.size() - 1; // stands at the block's end
    const decoded_op* o = ops;
    value_stack& stack = *ctx.m_stack;
    const size_t stack_base = ctx.m_stack_base;
    // The running pool; only run_action (a ConstantPool) replaces it.
    const as_value* pool = nullptr;
    size_t pool_size = 0;
    size_t to_pc = 0;
    status result = STATUS_NORMAL;
    // By op_kind.
    static const void* const kRun[] = {
        &&op_end,
        &&op_add,
        &&op_subtract,
        &&op_multiply,
        &&op_divide,
        &&op_less2,
        &&op_greater,
        &&op_equals,
        &&op_not,
        &&op_pop,
        &&op_increment,
        &&op_increment,
        &&op_get_variable,
        &&op_set_variable,
        &&op_get_member,
        &&op_return,
        &&op_push,
        &&op_push_constant,
        &&op_push_value,
        &&op_push_register,
        &&op_push_variable,
        &&op_push_member,
        &&op_push_call,
        &&op_jump,
        &&op_if,
        &&op_branch_elsewhere,
        &&op_bad_branch,
        &&op_store_register,
        &&op_nothing,
        &&op_cut,
        &&op_too_long,
        &&op_block_end,
        &&op_compare_branch,
        &&slow_op,
    };
    static_assert(sizeof(kRun) / sizeof(kRun[0]) == OP_ANY + 1, "one entry per op kind");
    if (ctx.m_pool)
    {
        pool = ctx.m_pool->m_strings.data();
        pool_size = ctx.m_pool->m_strings.size();
    }
    goto count_and_stack;

    // The checks before the action at o. The block's end (last) is no action:
    // it is counted, and the count is taken back where it ends the run.
after_script: // and pushed
    if (g.m_throwing)
        return STATUS_THROW;
    if (g.m_aborting)
        goto aborted;
count_and_stack: // after a push
    if (++g.m_action_count > s_max_actions)
        goto too_many;
    if (stack.size() - stack_base > kMaxStackSize)
        goto overflow;
    goto* kRun[o->m_kind];
after_script_same_stack:
    if (g.m_throwing)
        return STATUS_THROW;
    if (g.m_aborting)
        goto aborted;
count_only: // after a plain action
    if (++g.m_action_count > s_max_actions)
        goto too_many;
    goto* kRun[o->m_kind];

op_block_end:
    --g.m_action_count;
    return STATUS_NORMAL;
aborted:
    return o == last ? STATUS_NORMAL : STATUS_STOP;
too_many:
    if (o == last)
        goto op_block_end;
    return too_many_actions(g);
overflow:
    if (o == last)
        goto op_block_end;
    return stack_overflow(g);
read_pool:
    if (ctx.m_pool)
    {
        pool = ctx.m_pool->m_strings.data();
        pool_size = ctx.m_pool->m_strings.size();
    }
    else
    {
        pool = nullptr;
        pool_size = 0;
    }
    goto after_script;

op_end:
    return STATUS_NORMAL;
    NUMBER_OP(op_add, ACTION_ADD)
    NUMBER_OP(op_subtract, ACTION_SUBTRACT)
    NUMBER_OP(op_multiply, ACTION_MULTIPLY)
    NUMBER_OP(op_divide, ACTION_DIVIDE)
    NUMBER_OP(op_less2, ACTION_LESS2)
    NUMBER_OP(op_greater, ACTION_GREATER)
    NUMBER_OP(op_equals, ACTION_EQUALS2)
op_not:
{
    as_value& v = top(ctx);
    v = truth(ctx, !v.to_bool());
    ++o;
    goto count_only;
}
op_pop:
    drop(ctx);
    ++o;
    goto count_only;
op_increment: // and decrement
{
    as_value& v = top(ctx);
    if (!v.is_number())
        goto slow_op;
    v = as_value(v.get_number() + (o->m_kind == OP_INCREMENT ? 1.0 : -1.0));
    ++o;
    goto count_only;
}
op_get_variable:
    get_variable_action(ctx);
    ++o;
    goto after_script_same_stack;
op_set_variable:
    set_variable_action(ctx);
    ++o;
    goto after_script_same_stack;
op_get_member:
    get_member_action(ctx);
    ++o;
    goto after_script_same_stack;
op_return:
    ctx.m_return = pop(ctx);
    return STATUS_RETURN;
    NAME_OP(op_push_variable, ACTION_GET_VARIABLE)
    NAME_OP(op_push_member, ACTION_GET_MEMBER)
    NAME_OP(op_push_call, ACTION_CALL_FUNCTION)
op_push_constant:
    if (o->m_arg < pool_size)
        stack.push_back(pool[o->m_arg]);
    else
        stack.push_back(as_value());
    ++o;
    goto count_and_stack;
op_push_value:
    push(ctx, items[o->m_arg].m_value);
    ++o;
    goto count_and_stack;
op_push_register:
    if (const as_value* reg = get_register(ctx, o->m_arg))
        push(ctx, *reg);
    else
        push(ctx, as_value());
    ++o;
    goto count_and_stack;
op_push:
    if (!push_items(ctx, items + o->m_arg, o->m_count))
        return bad_push_record();
    ++o;
    goto count_and_stack;
op_if:
    if (!pop(ctx).to_bool())
    {
        ++o;
        goto count_only;
    }
    // goes on below
op_jump:
    o = ops + o->m_arg;
    goto count_only;
op_branch_elsewhere:
    if (o->m_code == ACTION_IF && !pop(ctx).to_bool())
    {
        ++o;
        goto count_only;
    }
    if (o->m_arg == BRANCH_OUTSIDE_BUFFER)
        return branch_outside_buffer();
    if (o->m_arg == BRANCH_OUT_OF_BLOCK)
    {
        ctx.m_branch_target = o->m_count;
        return STATUS_BRANCH;
    }
    return run_bytes(ctx, start, end, o->m_count, false, false);
op_bad_branch:
    return STATUS_STOP;
op_store_register:
    if (as_value* reg = get_register(ctx, o->m_arg))
        *reg = top(ctx);
    // goes on below
op_nothing:
    ++o;
    goto count_only;
op_compare_branch:
{
    // The comparison, its Not and the If at once, when the two are numbers
    // and the actions after it pass the action limit; else it runs alone.
    as_value *x, *y;
    if (!top_two(ctx, &x, &y) || !x->is_number() || !y->is_number() ||
        g.m_action_count + o->m_arg + 1 > s_max_actions)
    {
        if (!numbers_in_place(ctx, o->m_code))
            goto slow_op;
        ++o;
        goto count_only;
    }
    // A comparison with NaN is false, as undefined (its result) is.
    const double a = x->get_number(), b = y->get_number();
    const bool result = o->m_code == ACTION_LESS2 ? b < a : o->m_code == ACTION_GREATER ? a < b : b == a;
    stack.pop_plain();
    stack.pop_plain();
    g.m_action_count += o->m_arg + 1;
    o = result != (o->m_arg != 0) ? ops + o->m_count : o + 2 + o->m_arg;
    goto count_only;
}
op_cut:
    return record_cut(o->m_pc);
op_too_long:
    return record_too_long(o->m_code);
slow_op: // run_action, which may run script and grow the stack
    to_pc = o->m_next;
    result = run_action(ctx, o->m_code, o->m_pc, o->m_length, start, end, to_pc);
    if (result != STATUS_NORMAL)
        return result;
    if (to_pc == o->m_next)
    {
        ++o;
        goto read_pool;
    }
    // The action went on elsewhere (past a function's body, a With or Try block).
    if (g.m_throwing)
        return STATUS_THROW;
    const size_t at = op_at(b, to_pc);
    if (at == kNoOp)
        return run_bytes(ctx, start, end, to_pc, true, true);
    o = ops + at;
    goto read_pool;
}

#undef NUMBER_OP
#undef NAME_OP

status run_block(frame_context& ctx, size_t start, size_t end)
{
    if (const decoded_block* b = decoded_block_of(ctx, start, end))
        return run_ops(ctx, *b);
    return run_bytes(ctx, start, end, start, true, true);
}

as_global* global_of(as_object* o)
{
    character* ch = o ? o->to_character() : nullptr;
    root* r = ch ? ch->get_root() : nullptr;
    if (r)
        return r->get_global();
    return get_current_global();
}

// Bookkeeping of the outermost run: limits start afresh, an exception that
// nobody caught is logged.
class run_guard
{
public:
    explicit run_guard(as_global& g) : m_global(g), m_hold(&g)
    {
        if (g.m_run_depth++ == 0)
        {
            g.m_action_count = 0;
            g.m_aborting = false;
        }
    }
    ~run_guard()
    {
        if (--m_global.m_run_depth == 0)
        {
            m_global.m_aborting = false;
            report_throw_at_top(m_global);
        }
    }

private:
    as_global& m_global;
    smart_ptr<as_global> m_hold;
};

void run_frame_code(sprite_instance* target, action_buffer* code, size_t start, size_t length,
                    as_object* self)
{
    as_global* g = global_of(target);
    if (!g || !code || start > code->m_code.size() || code->m_code.size() - start < length)
        return;
    nesting_guard nesting;
    if (!nesting.entered())
    {
        g->m_aborting = g->m_run_depth > 0;
        return;
    }
    smart_ptr<sprite_instance> hold(target);
    run_guard guard(*g);
    // The code runs by the rules of its own movie's version (a loaded movie's may differ).
    const int version = target->get_swf_version();
    vm_scope scope(g, version);
    frame_context ctx;
    ctx.m_global = g;
    ctx.m_stack = &g->m_stack;
    ctx.m_version = version;
    ctx.m_code = code;
    ctx.m_target = as_value(static_cast<as_object*>(target));
    ctx.m_this = self ? as_value(self) : ctx.m_target;
    open_registers(ctx, kFrameRegisterCount);
    ctx.m_stack_base = g->m_stack.size();
    const status s = run_block(ctx, start, start + length);
    if (s == STATUS_BRANCH)
        log_msg("error: branch outside its action buffer\n");
    g->m_stack.resize(ctx.m_stack_base);
    close_registers(ctx);
}

} // namespace

long action_interpreter::get_max_actions_per_run()
{
    return s_max_actions;
}

void action_interpreter::set_max_actions_per_run(long limit)
{
    s_max_actions = limit > 0 ? limit : kMaxActionsPerRun;
}

void action_interpreter::execute(sprite_instance* target, const uint8_t* code, size_t size)
{
    if (!target || !code)
        return;
    smart_ptr<action_buffer> copy = new action_buffer(code, size);
    run_frame_code(target, copy.get_ptr(), 0, size, nullptr);
}

void action_interpreter::execute(sprite_instance* target, action_buffer* code, size_t start, size_t length,
                                 as_object* this_object)
{
    if (!target || !code)
        return;
    smart_ptr<action_buffer> hold(code);
    run_frame_code(target, code, start, length, this_object);
}

void action_interpreter::call_script_function(as_script_function& f, const fn_call& fn)
{
    as_global* g = f.m_global ? f.m_global.get_ptr() : get_current_global();
    if (!g || !f.m_code || !may_call(*g, f))
        return;
    nesting_guard nesting;
    if (!nesting.entered())
    {
        g->m_aborting = true;
        return;
    }
    smart_ptr<as_script_function> hold(&f);
    // Called from a running script of the same globals and version: the
    // outer run holds the globals, keeps the limits and reports what is
    // thrown out of it, so the call needs no bookkeeping of its own.
    const bool nested =
        g->m_run_depth > 0 && get_current_global() == g && get_current_version() == f.m_version;
    std::optional<run_guard> guard;
    std::optional<vm_scope> scope;
    if (!nested)
    {
        guard.emplace(*g);
        scope.emplace(g, f.m_version);
    }
    ++g->m_call_depth;

    frame_context ctx;
    open_function_frame(ctx, *g, f, fn.m_this, fn.m_home);
    const uint16_t flags = f.m_function2 ? f.m_flags : 0;
    const bool want_arguments =
        !f.m_function2 || (flags & PRELOAD_ARGUMENTS) || !(flags & SUPPRESS_ARGUMENTS);
    smart_ptr<as_array> arguments;
    if (want_arguments)
    {
        arguments = new_array();
        for (int i = 0; i < fn.m_nargs; ++i)
            arguments->push(fn.m_args[i]);
        arguments->set_own("callee", as_value(static_cast<as_object*>(&f)), PROP_DONT_ENUM);
        arguments->set_own("caller", fn.m_caller ? as_value(fn.m_caller) : as_value::null_value(),
                           PROP_DONT_ENUM);
    }
    if (f.m_function2)
    {
        preload_registers(ctx, f, arguments.get_ptr());
        if (!(flags & PRELOAD_ARGUMENTS) && !(flags & SUPPRESS_ARGUMENTS))
            activation_of(ctx)->set_own("arguments", as_value(static_cast<as_object*>(arguments.get_ptr())));
        for (size_t i = 0; i < f.m_params.size(); ++i)
        {
            const as_value& a = fn.arg(static_cast<int>(i));
            as_value* r = f.m_params[i].m_register != 0 ? get_register(ctx, f.m_params[i].m_register) : nullptr;
            if (r)
                *r = a;
            else
                activation_of(ctx)->set_own(f.m_params[i].m_name, a);
        }
    }
    else
    {
        as_object* activation = activation_of(ctx);
        activation->set_own("arguments", as_value(static_cast<as_object*>(arguments.get_ptr())));
        for (size_t i = 0; i < f.m_params.size(); ++i)
            activation->set_own(f.m_params[i].m_name, fn.arg(static_cast<int>(i)));
    }
    if (run_function_body(ctx, f) && fn.m_result)
        *fn.m_result = std::move(ctx.m_return);
    --g->m_call_depth;
}

as_value action_interpreter::call_function(as_function* function, as_object* this_object,
                                           const as_value* args, int arg_count)
{
    if (!function)
        return as_value();
    as_global* g = global_of(this_object);
    if (!g)
        g = get_current_global();
    nesting_guard nesting;
    if (!nesting.entered())
        return as_value();
    smart_ptr<as_function> hold(function);
    smart_ptr<as_object> hold_this(this_object);
    as_value result;
    fn_call call(&result, this_object, args, arg_count);
    call.m_callee = function;
    if (!g)
    {
        function->call(call);
        return result;
    }
    run_guard guard(*g);
    vm_scope scope(g, get_current_global() == g ? get_current_version() : g->get_version());
    function->call(call);
    return result;
}

bool action_interpreter::call_method(as_object* object, const tu_string& name, const as_value* args,
                                     int arg_count, as_value* result)
{
    *result = as_value();
    if (!object)
        return false;
    nesting_guard nesting;
    if (!nesting.entered())
        return false;
    smart_ptr<as_object> hold(object);
    as_global* g = global_of(object);
    std::unique_ptr<run_guard> guard;
    std::unique_ptr<vm_scope> scope;
    if (g && get_current_global() != g)
    {
        guard = std::make_unique<run_guard>(*g);
        scope = std::make_unique<vm_scope>(g, g->get_version());
    }
    as_value member;
    if (object->get_member(name, &member) && member.to_function())
    {
        as_function* f = member.to_function();
        smart_ptr<as_function> hold_f(f);
        fn_call call(result, object, args, arg_count);
        call.m_callee = f;
        call.m_home = find_owner(object, name);
        f->call(call);
        return true;
    }
    return object->call_native_method(name, args, arg_count, result);
}

character* action_interpreter::resolve_target(character* from, const tu_string& path)
{
    if (!from)
        return nullptr;
    character* current = from;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/')
    {
        current = root_movie_of(from);
        pos = 1;
    }
    while (current && pos < path.size())
    {
        size_t end = path.find_first_of("./", pos);
        if (end == tu_string::npos)
            end = path.size();
        // ".." in slash paths: the dots are separators around an empty part.
        if (path.compare(pos, 2, "..") == 0)
        {
            current = current->get_parent();
            pos += 2;
            if (pos < path.size() && path[pos] == '/')
                ++pos;
            continue;
        }
        const tu_string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == "this")
            continue;
        if (part == "_root" || part == "_level0")
            current = root_movie_of(current);
        else if (level_of_name(part) > 0)
        {
            root* r = current->get_root();
            current = r ? r->get_level(level_of_name(part)) : nullptr;
        }
        else if (part == "_parent")
            current = current->get_parent();
        else
        {
            as_value v;
            current = current->get_member(part, &v) ? v.to_character() : nullptr;
        }
    }
    return current;
}

} // namespace gameswf
