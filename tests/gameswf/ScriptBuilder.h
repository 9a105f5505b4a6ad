// Expressions for the ActionScript tests, written over the AVM1 assembler:
// each Emit pushes one value, the statements pop what they use. They keep the
// tables of scripts readable (trace(o.f(1, "a")) instead of a dozen pushes).
#pragma once

#include "Avm1Assembler.h"

#include <functional>
#include <string>
#include <vector>

namespace gameswf_test
{

using Emit = std::function<void(tools::Avm1Assembler&)>;
using Emits = std::vector<Emit>;

inline Emit S(const std::string& s)
{
    return [s](tools::Avm1Assembler& a) { a.PushString(s); };
}

inline Emit N(double v)
{
    return [v](tools::Avm1Assembler& a)
    {
        if (v > -1e9 && v < 1e9 && v == static_cast<int>(v))
            a.PushInt(static_cast<int>(v));
        else
            a.PushDouble(v);
    };
}

inline Emit B(bool v)
{
    return [v](tools::Avm1Assembler& a) { a.PushBool(v); };
}

inline Emit Null()
{
    return [](tools::Avm1Assembler& a) { a.PushNull(); };
}

inline Emit Undef()
{
    return [](tools::Avm1Assembler& a) { a.PushUndefined(); };
}

inline Emit Reg(int r)
{
    return [r](tools::Avm1Assembler& a) { a.PushRegister(static_cast<uint8_t>(r)); };
}

// A variable (GetVariable, so paths like "_root.a" work too).
inline Emit V(const std::string& name)
{
    return [name](tools::Avm1Assembler& a) { a.PushString(name).GetVariable(); };
}

// object.member
inline Emit M(Emit object, const std::string& member)
{
    return [object, member](tools::Avm1Assembler& a)
    {
        object(a);
        a.PushString(member).GetMember();
    };
}

inline void PushArgs(tools::Avm1Assembler& a, const Emits& args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        (*it)(a);
    a.PushInt(static_cast<int>(args.size()));
}

// name(args)
inline Emit Call(const std::string& name, const Emits& args = {})
{
    return [name, args](tools::Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString(name).CallFunction();
    };
}

// object.method(args)
inline Emit Method(Emit object, const std::string& method, const Emits& args = {})
{
    return [object, method, args](tools::Avm1Assembler& a)
    {
        PushArgs(a, args);
        object(a);
        a.PushString(method).CallMethod();
    };
}

// new Class(args)
inline Emit New(const std::string& name, const Emits& args = {})
{
    return [name, args](tools::Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString(name).NewObject();
    };
}

// new flash.package.Class(args)
inline Emit NewFlash(const std::string& package, const std::string& cls, const Emits& args = {})
{
    return [package, cls, args](tools::Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString("flash").GetVariable().PushString(package).GetMember().PushString(cls).NewMethod();
    };
}

// [items]
inline Emit Arr(const Emits& items)
{
    return [items](tools::Avm1Assembler& a)
    {
        PushArgs(a, items);
        a.InitArray();
    };
}

// {name: value, ...}
inline Emit Obj(const std::vector<std::pair<std::string, Emit>>& members)
{
    return [members](tools::Avm1Assembler& a)
    {
        for (const auto& m : members)
        {
            a.PushString(m.first);
            m.second(a);
        }
        a.PushInt(static_cast<int>(members.size())).InitObject();
    };
}

// Binary operators: the assembler method that pops b then a.
inline Emit Op(Emit x, Emit y, tools::Avm1Assembler& (tools::Avm1Assembler::*op)())
{
    return [x, y, op](tools::Avm1Assembler& a)
    {
        x(a);
        y(a);
        (a.*op)();
    };
}

inline Emit Add(Emit x, Emit y)
{
    return Op(x, y, &tools::Avm1Assembler::Add2);
}

// Unary: the operand then the action.
inline Emit Un(Emit x, tools::Avm1Assembler& (tools::Avm1Assembler::*op)())
{
    return [x, op](tools::Avm1Assembler& a)
    {
        x(a);
        (a.*op)();
    };
}

// A value joined from several with "," (for one trace line per check).
inline Emit Join(const Emits& parts)
{
    return [parts](tools::Avm1Assembler& a)
    {
        for (size_t i = 0; i < parts.size(); ++i)
        {
            parts[i](a);
            if (i > 0)
                a.Add2();
            if (i + 1 < parts.size())
                a.PushString(",").Add2();
        }
    };
}

// Statements.
inline void Trace(tools::Avm1Assembler& a, Emit value)
{
    value(a);
    a.Trace();
}

inline void SetVar(tools::Avm1Assembler& a, const std::string& name, Emit value)
{
    a.PushString(name);
    value(a);
    a.SetVariable();
}

inline void Local(tools::Avm1Assembler& a, const std::string& name, Emit value)
{
    a.PushString(name);
    value(a);
    a.DefineLocal();
}

inline void SetMem(tools::Avm1Assembler& a, Emit object, const std::string& member, Emit value)
{
    object(a);
    a.PushString(member);
    value(a);
    a.SetMember();
}

inline void Do(tools::Avm1Assembler& a, Emit value)
{
    value(a);
    a.Pop();
}

inline void Return(tools::Avm1Assembler& a, Emit value)
{
    value(a);
    a.Return();
}

// A function value (anonymous DefineFunction / DefineFunction2).
inline Emit Fn(const std::vector<std::string>& params, std::function<void(tools::Avm1Assembler&)> body)
{
    return [params, body](tools::Avm1Assembler& a)
    {
        tools::Avm1Assembler b;
        body(b);
        a.DefineFunction("", params, b);
    };
}

inline Emit Fn2(uint8_t registers, uint16_t flags, const std::vector<tools::Avm1Param>& params,
                std::function<void(tools::Avm1Assembler&)> body)
{
    return [registers, flags, params, body](tools::Avm1Assembler& a)
    {
        tools::Avm1Assembler b;
        body(b);
        a.DefineFunction2("", registers, flags, params, b);
    };
}

// function name(params) { body } declared where the script runs.
inline void Function(tools::Avm1Assembler& a, const std::string& name, const std::vector<std::string>& params,
                     std::function<void(tools::Avm1Assembler&)> body)
{
    tools::Avm1Assembler b;
    body(b);
    a.DefineFunction(name, params, b);
}

// A case of a script table: the script, the SWF version, the trace lines.
struct TraceCase
{
    const char* name;
    int version;
    std::function<void(tools::Avm1Assembler&)> script;
    std::vector<std::string> expected;
};

} // namespace gameswf_test
