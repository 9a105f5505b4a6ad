#include "gameswf/action_interpreter.h"

#include "gameswf/array.h"
#include "gameswf/as_function.h"
#include "gameswf/as_object.h"
#include "gameswf/character.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"

#include <cmath>
#include <cstring>
#include <map>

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
    ACTION_POP = 0x17,
    ACTION_GET_VARIABLE = 0x1C,
    ACTION_SET_VARIABLE = 0x1D,
    ACTION_SET_TARGET2 = 0x20,
    ACTION_STRING_ADD = 0x21,
    ACTION_GET_PROPERTY = 0x22,
    ACTION_SET_PROPERTY = 0x23,
    ACTION_TRACE = 0x26,
    ACTION_MODULO = 0x3F,
    ACTION_DEFINE_LOCAL = 0x3C,
    ACTION_CALL_FUNCTION = 0x3D,
    ACTION_RETURN = 0x3E,
    ACTION_NEW_OBJECT = 0x40,
    ACTION_DEFINE_LOCAL2 = 0x41,
    ACTION_INIT_OBJECT = 0x43,
    ACTION_TYPE_OF = 0x44,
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
    ACTION_STRICT_EQUALS = 0x66,
    ACTION_GREATER = 0x67,
    ACTION_GOTO_FRAME = 0x81,
    ACTION_GET_URL = 0x83,
    ACTION_STORE_REGISTER = 0x87,
    ACTION_CONSTANT_POOL = 0x88,
    ACTION_SET_TARGET = 0x8B,
    ACTION_GOTO_LABEL = 0x8C,
    ACTION_PUSH = 0x96,
    ACTION_JUMP = 0x99,
    ACTION_GET_URL2 = 0x9A,
    ACTION_DEFINE_FUNCTION = 0x9B,
    ACTION_IF = 0x9D,
    ACTION_GOTO_FRAME2 = 0x9F,
};

constexpr int kRegisterCount = 4;
constexpr char kFsCommandPrefix[] = "FSCommand:";

const char* const kPropertyNames[] = {"_x",           "_y",      "_xscale",       "_yscale", "_currentframe",
                                      "_totalframes", "_alpha",  "_visible",      "_width",  "_height",
                                      "_rotation",    "_target", "_framesloaded", "_name"};

// Reads the payload of one action record.
class record_reader
{
public:
    record_reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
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
        return s;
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
};

struct environment
{
    smart_ptr<as_object> m_scope;    // the timeline whose variables the code sees
    smart_ptr<as_object> m_timeline; // what Stop, Play and the gotos act on (SetTarget changes it)
    smart_ptr<as_object> m_original; // the timeline at entry (SetTarget "" returns to it)
    smart_ptr<as_object> m_this;
    std::map<tu_string, as_value>* m_locals = nullptr; // null at frame level
    array<tu_string> m_pool;
    array<as_value> m_stack;
    as_value m_registers[kRegisterCount]; // each script and each function call has its own
};

int s_depth = 0;        // nested runs (function calls)
int s_action_count = 0; // actions run since the outermost run began

as_value pop(environment& env)
{
    if (env.m_stack.empty())
        return as_value();
    as_value v = env.m_stack.back();
    env.m_stack.pop_back();
    return v;
}

sprite_instance* as_sprite(as_object* o)
{
    character* ch = o ? o->to_character() : nullptr;
    return ch ? ch->to_sprite() : nullptr;
}

character* root_movie_of(character* from)
{
    root* r = from ? from->get_root() : nullptr;
    return r ? r->get_root_movie() : nullptr;
}

as_value get_simple_variable(environment& env, const tu_string& name)
{
    if (env.m_locals)
    {
        auto it = env.m_locals->find(name);
        if (it != env.m_locals->end())
            return it->second;
    }
    if (name == "this")
        return as_value(env.m_this ? env.m_this.get_ptr() : env.m_scope.get_ptr());
    character* scope = env.m_scope ? env.m_scope->to_character() : nullptr;
    if (name == "_root" || name == "_level0")
        return scope ? as_value(static_cast<as_object*>(root_movie_of(scope))) : as_value();
    if (name == "_parent")
        return scope && scope->get_parent() ? as_value(static_cast<as_object*>(scope->get_parent()))
                                            : as_value();
    as_value v;
    if (env.m_scope && env.m_scope->get_member(name, &v))
        return v;
    return as_value();
}

// Splits "a.b.c" (or a slash path "/a/b:c") into the object holding the last
// member and the member's name; null object when the path does not resolve.
as_object* resolve_holder(environment& env, const tu_string& path, tu_string* member)
{
    const size_t colon = path.rfind(':');
    if (colon != tu_string::npos)
    {
        *member = path.substr(colon + 1);
        character* from = env.m_scope ? env.m_scope->to_character() : nullptr;
        return action_interpreter::resolve_target(from, path.substr(0, colon));
    }
    const size_t dot = path.rfind('.');
    if (dot == tu_string::npos)
    {
        *member = path;
        return nullptr;
    }
    *member = path.substr(dot + 1);
    const tu_string head = path.substr(0, dot);
    const size_t first = head.find('.');
    as_value v = get_simple_variable(env, head.substr(0, first));
    size_t pos = first;
    while (pos != tu_string::npos)
    {
        const size_t next = head.find('.', pos + 1);
        const tu_string part =
            head.substr(pos + 1, next == tu_string::npos ? tu_string::npos : next - pos - 1);
        as_object* o = v.to_object();
        as_value child;
        if (!o || !o->get_member(part, &child))
            return nullptr;
        v = child;
        pos = next;
    }
    return v.to_object();
}

as_value get_variable(environment& env, const tu_string& path)
{
    if (path.find_first_of(".:") == tu_string::npos)
    {
        if (!path.empty() && path[0] == '/')
        {
            character* from = env.m_scope ? env.m_scope->to_character() : nullptr;
            return as_value(static_cast<as_object*>(action_interpreter::resolve_target(from, path)));
        }
        return get_simple_variable(env, path);
    }
    tu_string member;
    as_object* holder = resolve_holder(env, path, &member);
    if (!holder)
        return as_value();
    as_value v;
    if (!holder->get_member(member, &v))
        return as_value();
    return v;
}

void set_variable(environment& env, const tu_string& path, const as_value& value)
{
    if (path.find_first_of(".:") != tu_string::npos)
    {
        tu_string member;
        if (as_object* holder = resolve_holder(env, path, &member))
            holder->set_member(member, value);
        return;
    }
    if (env.m_locals)
    {
        auto it = env.m_locals->find(path);
        if (it != env.m_locals->end())
        {
            it->second = value;
            return;
        }
    }
    if (env.m_scope)
        env.m_scope->set_member(path, value);
}

void define_local(environment& env, const tu_string& name, const as_value& value)
{
    if (env.m_locals)
        (*env.m_locals)[name] = value;
    else if (env.m_scope)
        env.m_scope->set_member(name, value);
}

void send_fscommand(environment& env, const tu_string& url, const tu_string& target)
{
    if (url.compare(0, sizeof(kFsCommandPrefix) - 1, kFsCommandPrefix) != 0)
    {
        log_msg("GetURL '%s' ignored\n", url.c_str());
        return;
    }
    character* clip = env.m_timeline ? env.m_timeline->to_character() : nullptr;
    if (!clip && env.m_scope)
        clip = env.m_scope->to_character();
    smart_ptr<character> hold(clip); // the receiver may drop the clip
    call_fscommand(clip, url.c_str() + sizeof(kFsCommandPrefix) - 1, target.c_str());
}

void goto_value(environment& env, const as_value& frame, bool play)
{
    sprite_instance* sprite = as_sprite(env.m_timeline.get_ptr());
    as_value target = frame;
    if (frame.is_string())
    {
        const tu_string s = frame.to_string();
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
    as_value ignored;
    sprite->call_native_method(play ? "gotoAndPlay" : "gotoAndStop", &target, 1, &ignored);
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

as_value less_than(const as_value& b, const as_value& a)
{
    if (b.is_string() && a.is_string())
        return as_value(b.to_string() < a.to_string());
    const double x = b.to_number(), y = a.to_number();
    if (std::isnan(x) || std::isnan(y))
        return as_value();
    return as_value(x < y);
}

as_value type_of(const as_value& v)
{
    switch (v.get_type())
    {
    case as_value::UNDEFINED:
        return as_value("undefined");
    case as_value::NULLTYPE:
        return as_value("null");
    case as_value::BOOLEAN:
        return as_value("boolean");
    case as_value::NUMBER:
        return as_value("number");
    case as_value::STRING:
        return as_value("string");
    case as_value::CHARACTER:
        return as_value(v.to_character()->to_sprite() ? "movieclip" : "object");
    default:
        return as_value(v.to_function() ? "function" : "object");
    }
}

void run(environment& env, const uint8_t* code, size_t size, as_value* result);

as_value invoke(as_function* f, as_object* this_object, const as_value* args, int arg_count)
{
    if (s_depth >= action_interpreter::kMaxCallDepth)
    {
        log_msg("error: ActionScript call stack overflow in '%s'\n", f->m_name.c_str());
        return as_value();
    }
    smart_ptr<as_function> hold(f);
    environment env;
    env.m_scope = f->m_target.get_ptr();
    if (!env.m_scope)
        env.m_scope = this_object;
    env.m_this = this_object;
    env.m_timeline = as_sprite(this_object) ? this_object : env.m_scope.get_ptr();
    env.m_original = env.m_timeline;
    env.m_pool = f->m_constant_pool;
    std::map<tu_string, as_value> locals;
    for (size_t i = 0; i < f->m_params.size(); ++i)
        locals[f->m_params[i]] = static_cast<int>(i) < arg_count ? args[i] : as_value();
    env.m_locals = &locals;
    as_value result;
    run(env, f->m_code.data(), f->m_code.size(), &result);
    return result;
}

as_value call_value(environment& env, const as_value& callee, as_object* this_object,
                    const array<as_value>& args)
{
    as_function* f = callee.to_function();
    if (!f)
        return as_value();
    (void)env;
    return invoke(f, this_object, args.data(), static_cast<int>(args.size()));
}

array<as_value> pop_args(environment& env)
{
    const double n = pop(env).to_number();
    array<as_value> args;
    int count = std::isfinite(n) && n > 0
                    ? static_cast<int>(std::fmin(n, static_cast<double>(env.m_stack.size())))
                    : 0;
    args.reserve(count);
    while (count-- > 0)
        args.push_back(pop(env));
    return args;
}

bool push_values(environment& env, record_reader& in)
{
    while (in.ok() && in.remaining() > 0)
    {
        const int type = in.u8();
        switch (type)
        {
        case 0:
            env.m_stack.emplace_back(in.string());
            break;
        case 1:
        {
            const uint32_t bits = in.u32();
            float f;
            std::memcpy(&f, &bits, sizeof(f));
            env.m_stack.emplace_back(static_cast<double>(f));
            break;
        }
        case 2:
            env.m_stack.push_back(as_value::null_value());
            break;
        case 3:
            env.m_stack.emplace_back();
            break;
        case 4:
        {
            const int reg = in.u8();
            env.m_stack.push_back(reg < kRegisterCount ? env.m_registers[reg] : as_value());
            break;
        }
        case 5:
            env.m_stack.emplace_back(in.u8() != 0);
            break;
        case 6:
        {
            const uint64_t high = in.u32();
            const uint64_t low = in.u32();
            const uint64_t bits = high << 32 | low;
            double d;
            std::memcpy(&d, &bits, sizeof(d));
            env.m_stack.emplace_back(d);
            break;
        }
        case 7:
            env.m_stack.emplace_back(static_cast<double>(static_cast<int32_t>(in.u32())));
            break;
        case 8:
        case 9:
        {
            const size_t index = type == 8 ? in.u8() : in.u16();
            env.m_stack.push_back(index < env.m_pool.size() ? as_value(env.m_pool[index]) : as_value());
            break;
        }
        default:
            return false;
        }
    }
    return in.ok();
}

void run(environment& env, const uint8_t* code, size_t size, as_value* result)
{
    ++s_depth;
    if (s_depth == 1)
        s_action_count = 0;
    size_t pc = 0;
    bool reported_unknown = false;
    while (pc < size)
    {
        if (++s_action_count > action_interpreter::kMaxActionsPerRun)
        {
            log_msg("error: ActionScript ran more than %d actions, stopped\n",
                    action_interpreter::kMaxActionsPerRun);
            break;
        }
        const int op = code[pc];
        if (op == ACTION_END)
            break;
        size_t length = 0;
        size_t next = pc + 1;
        if (op >= 0x80)
        {
            if (size - pc < 3)
            {
                log_msg("error: action record cut at %zu\n", pc);
                break;
            }
            length = code[pc + 1] | code[pc + 2] << 8;
            if (size - pc - 3 < length)
            {
                log_msg("error: action record 0x%02X longer than its buffer\n", op);
                break;
            }
            next = pc + 3 + length;
        }
        record_reader in(code + pc + 3, length);
        sprite_instance* timeline = as_sprite(env.m_timeline.get_ptr());
        bool stop = false;
        switch (op)
        {
        case ACTION_NEXT_FRAME:
        case ACTION_PREV_FRAME:
            if (timeline)
                timeline->goto_frame(timeline->get_current_frame() + (op == ACTION_NEXT_FRAME ? 1 : -1));
            break;
        case ACTION_PLAY:
        case ACTION_STOP:
            if (timeline)
                timeline->set_play_state(op == ACTION_PLAY ? sprite_instance::PLAY : sprite_instance::STOP);
            break;
        case ACTION_GOTO_FRAME:
            if (timeline)
                timeline->goto_frame(in.u16());
            break;
        case ACTION_GOTO_LABEL:
            if (timeline)
                timeline->goto_labeled_frame(in.string().c_str());
            break;
        case ACTION_GOTO_FRAME2:
        {
            const int flags = in.u8();
            int bias = 0;
            if (flags & 0x02)
                bias = in.u16();
            as_value frame = pop(env);
            if (frame.is_number() || !frame.is_string())
                frame = as_value(frame.to_number() + bias);
            goto_value(env, frame, (flags & 0x01) != 0);
            break;
        }
        case ACTION_GET_URL:
        {
            const tu_string url = in.string();
            const tu_string target = in.string();
            if (in.ok())
                send_fscommand(env, url, target);
            break;
        }
        case ACTION_GET_URL2:
        {
            const as_value target = pop(env);
            const as_value url = pop(env);
            send_fscommand(env, url.to_string(), target.to_string());
            break;
        }
        case ACTION_PUSH:
            if (!push_values(env, in))
            {
                log_msg("error: bad Push record\n");
                stop = true;
            }
            break;
        case ACTION_CONSTANT_POOL:
        {
            const int count = in.u16();
            env.m_pool.clear();
            for (int i = 0; i < count && in.ok(); ++i)
                env.m_pool.push_back(in.string());
            if (!in.ok())
            {
                log_msg("error: bad ConstantPool record\n");
                stop = true;
            }
            break;
        }
        case ACTION_POP:
            pop(env);
            break;
        case ACTION_PUSH_DUPLICATE:
            env.m_stack.push_back(env.m_stack.empty() ? as_value() : env.m_stack.back());
            break;
        case ACTION_STACK_SWAP:
        {
            as_value a = pop(env), b = pop(env);
            env.m_stack.push_back(a);
            env.m_stack.push_back(b);
            break;
        }
        case ACTION_GET_VARIABLE:
            env.m_stack.push_back(get_variable(env, pop(env).to_string()));
            break;
        case ACTION_SET_VARIABLE:
        {
            const as_value value = pop(env);
            set_variable(env, pop(env).to_string(), value);
            break;
        }
        case ACTION_DEFINE_LOCAL:
        {
            const as_value value = pop(env);
            define_local(env, pop(env).to_string(), value);
            break;
        }
        case ACTION_DEFINE_LOCAL2:
        {
            const tu_string name = pop(env).to_string();
            if (env.m_locals)
            {
                if (!env.m_locals->count(name))
                    (*env.m_locals)[name] = as_value();
            }
            else if (env.m_scope)
            {
                as_value existing;
                if (!env.m_scope->get_member(name, &existing))
                    env.m_scope->set_member(name, as_value());
            }
            break;
        }
        case ACTION_GET_MEMBER:
        {
            const tu_string name = pop(env).to_string();
            // The popped value may hold the object's only reference.
            const as_value object = pop(env);
            as_object* o = object.to_object();
            as_value v;
            if (!o || !o->get_member(name, &v))
                v = as_value();
            env.m_stack.push_back(v);
            break;
        }
        case ACTION_SET_MEMBER:
        {
            const as_value value = pop(env);
            const tu_string name = pop(env).to_string();
            const as_value object = pop(env);
            if (as_object* o = object.to_object())
                o->set_member(name, value);
            break;
        }
        case ACTION_GET_PROPERTY:
        case ACTION_SET_PROPERTY:
        {
            const as_value value = op == ACTION_SET_PROPERTY ? pop(env) : as_value();
            const double index = pop(env).to_number();
            const tu_string path = pop(env).to_string();
            character* from = env.m_timeline ? env.m_timeline->to_character() : nullptr;
            character* ch = path.empty() ? from : action_interpreter::resolve_target(from, path);
            constexpr double kCount = sizeof(kPropertyNames) / sizeof(kPropertyNames[0]);
            const bool known = index >= 0.0 && index < kCount;
            const int i = known ? static_cast<int>(index) : -1;
            if (op == ACTION_SET_PROPERTY)
            {
                if (ch && known)
                    ch->set_member(kPropertyNames[i], value);
                break;
            }
            as_value v;
            if (!ch || !known || !ch->get_member(kPropertyNames[i], &v))
                v = as_value();
            env.m_stack.push_back(v);
            break;
        }
        case ACTION_SET_TARGET:
        case ACTION_SET_TARGET2:
        {
            const tu_string path = op == ACTION_SET_TARGET ? in.string() : pop(env).to_string();
            if (path.empty())
                env.m_timeline = env.m_original;
            else
            {
                character* from = env.m_original ? env.m_original->to_character() : nullptr;
                env.m_timeline = action_interpreter::resolve_target(from, path);
            }
            break;
        }
        case ACTION_DEFINE_FUNCTION:
        {
            smart_ptr<as_function> f(new as_function);
            f->m_name = in.string();
            const int params = in.u16();
            for (int i = 0; i < params && in.ok(); ++i)
                f->m_params.push_back(in.string());
            const size_t body = in.u16();
            if (!in.ok() || size - next < body)
            {
                log_msg("error: bad DefineFunction record\n");
                stop = true;
                break;
            }
            f->m_code.assign(code + next, code + next + body);
            f->m_constant_pool = env.m_pool;
            f->m_target = env.m_scope.get_ptr();
            next += body;
            if (f->m_name.empty())
                env.m_stack.emplace_back(f.get_ptr());
            else
                define_local(env, f->m_name, as_value(f.get_ptr()));
            break;
        }
        case ACTION_CALL_FUNCTION:
        {
            const tu_string name = pop(env).to_string();
            const array<as_value> args = pop_args(env);
            const as_value callee = get_variable(env, name);
            as_value r;
            if (callee.to_function())
                r = call_value(env, callee, env.m_this ? env.m_this.get_ptr() : env.m_scope.get_ptr(), args);
            else if (!env.m_scope ||
                     !env.m_scope->call_native_method(name, args.data(), static_cast<int>(args.size()), &r))
                log_msg("error: '%s' is not a function\n", name.c_str());
            env.m_stack.push_back(r);
            break;
        }
        case ACTION_CALL_METHOD:
        {
            const as_value method = pop(env);
            const as_value object = pop(env);
            const array<as_value> args = pop_args(env);
            as_value r;
            const tu_string name = method.is_undefined() ? tu_string() : method.to_string();
            if (name.empty())
                r = call_value(env, object, nullptr, args);
            else if (as_object* o = object.to_object())
            {
                if (!action_interpreter::call_method(o, name, args.data(), static_cast<int>(args.size()), &r))
                    log_msg("error: no method '%s'\n", name.c_str());
            }
            env.m_stack.push_back(r);
            break;
        }
        case ACTION_RETURN:
            if (result)
                *result = pop(env);
            stop = true;
            break;
        case ACTION_JUMP:
        case ACTION_IF:
        {
            const int16_t offset = static_cast<int16_t>(in.u16());
            if (!in.ok())
            {
                stop = true;
                break;
            }
            if (op == ACTION_IF && !pop(env).to_bool())
                break;
            const long target = static_cast<long>(next) + offset;
            if (target < 0 || static_cast<size_t>(target) > size)
            {
                log_msg("error: branch outside its action buffer\n");
                stop = true;
                break;
            }
            next = static_cast<size_t>(target);
            break;
        }
        case ACTION_NOT:
            env.m_stack.emplace_back(!pop(env).to_bool());
            break;
        case ACTION_AND:
        case ACTION_OR:
        {
            const bool a = pop(env).to_bool(), b = pop(env).to_bool();
            env.m_stack.emplace_back(op == ACTION_AND ? a && b : a || b);
            break;
        }
        case ACTION_EQUALS2:
        case ACTION_STRICT_EQUALS:
        {
            const as_value a = pop(env), b = pop(env);
            env.m_stack.emplace_back(op == ACTION_EQUALS2 ? b.equals(a) : b.strictly_equals(a));
            break;
        }
        case ACTION_EQUALS:
        {
            const double a = pop(env).to_number(), b = pop(env).to_number();
            env.m_stack.emplace_back(b == a);
            break;
        }
        case ACTION_LESS:
        case ACTION_LESS2:
        case ACTION_GREATER:
        {
            const as_value a = pop(env), b = pop(env);
            if (op == ACTION_LESS)
                env.m_stack.emplace_back(b.to_number() < a.to_number());
            else
                env.m_stack.push_back(op == ACTION_LESS2 ? less_than(b, a) : less_than(a, b));
            break;
        }
        case ACTION_STRING_EQUALS:
        {
            const as_value a = pop(env), b = pop(env);
            env.m_stack.emplace_back(b.to_string() == a.to_string());
            break;
        }
        case ACTION_STRING_ADD:
        {
            const as_value a = pop(env), b = pop(env);
            env.m_stack.emplace_back(b.to_string() + a.to_string());
            break;
        }
        case ACTION_ADD2:
        {
            const as_value a = pop(env), b = pop(env);
            if (a.is_string() || b.is_string())
                env.m_stack.emplace_back(b.to_string() + a.to_string());
            else
                env.m_stack.emplace_back(b.to_number() + a.to_number());
            break;
        }
        case ACTION_ADD:
        case ACTION_SUBTRACT:
        case ACTION_MULTIPLY:
        case ACTION_DIVIDE:
        case ACTION_MODULO:
        {
            const double a = pop(env).to_number(), b = pop(env).to_number();
            env.m_stack.emplace_back(arithmetic(op, a, b));
            break;
        }
        case ACTION_INCREMENT:
        case ACTION_DECREMENT:
            env.m_stack.emplace_back(pop(env).to_number() + (op == ACTION_INCREMENT ? 1.0 : -1.0));
            break;
        case ACTION_TO_NUMBER:
            env.m_stack.emplace_back(pop(env).to_number());
            break;
        case ACTION_TO_STRING:
            env.m_stack.emplace_back(pop(env).to_string());
            break;
        case ACTION_TYPE_OF:
            env.m_stack.push_back(type_of(pop(env)));
            break;
        case ACTION_TRACE:
            trace_msg(pop(env).to_string().c_str());
            break;
        case ACTION_STORE_REGISTER:
        {
            const int reg = in.u8();
            if (in.ok() && reg < kRegisterCount)
                env.m_registers[reg] = env.m_stack.empty() ? as_value() : env.m_stack.back();
            break;
        }
        case ACTION_NEW_OBJECT:
        {
            pop(env); // the class name: every object is a plain one
            pop_args(env);
            env.m_stack.emplace_back(static_cast<as_object*>(new as_object));
            break;
        }
        case ACTION_INIT_OBJECT:
        {
            const double n = pop(env).to_number();
            smart_ptr<as_object> o(new as_object);
            int count = std::isfinite(n) && n > 0 ? static_cast<int>(std::fmin(n, 65535.0)) : 0;
            while (count-- > 0 && !env.m_stack.empty())
            {
                const as_value value = pop(env);
                o->set_member(pop(env).to_string(), value);
            }
            env.m_stack.emplace_back(o.get_ptr());
            break;
        }
        default:
            if (!reported_unknown)
            {
                log_msg("error: unsupported action 0x%02X\n", op);
                reported_unknown = true;
            }
            break;
        }
        if (stop)
            break;
        pc = next;
    }
    --s_depth;
}

} // namespace

void action_interpreter::execute(sprite_instance* target, const uint8_t* code, size_t size)
{
    if (!target || !code)
        return;
    environment env;
    env.m_scope = target;
    env.m_timeline = target;
    env.m_original = target;
    env.m_this = target;
    run(env, code, size, nullptr);
}

as_value action_interpreter::call_function(as_function* function, as_object* this_object,
                                           const as_value* args, int arg_count)
{
    if (!function)
        return as_value();
    return invoke(function, this_object, args, arg_count);
}

bool action_interpreter::call_method(as_object* object, const tu_string& name, const as_value* args,
                                     int arg_count, as_value* result)
{
    *result = as_value();
    if (!object)
        return false;
    smart_ptr<as_object> hold(object);
    as_value member;
    if (object->get_member(name, &member) && member.to_function())
    {
        *result = invoke(member.to_function(), object, args, arg_count);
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
        const tu_string part = path.substr(pos, end - pos);
        // ".." in slash paths: the dots are separators around an empty part.
        if (path.compare(pos, 2, "..") == 0)
        {
            current = current->get_parent();
            pos += 2;
            if (pos < path.size() && path[pos] == '/')
                ++pos;
            continue;
        }
        pos = end + 1;
        if (part.empty() || part == "this")
            continue;
        if (part == "_root" || part == "_level0")
            current = root_movie_of(current);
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
