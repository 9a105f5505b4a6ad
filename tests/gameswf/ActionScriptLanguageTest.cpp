// The language as compiled menus use it, one table of scripts per area, each
// script run as the first frame of a generated movie with its expected trace
// lines: functions and registers, objects and prototypes, conversions per
// SWF version, for..in order, try / throw.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;
using Lines = std::vector<std::string>;

// Gives every case a fresh assembler, lets its callback write the actions, then compares the whole
// list of trace lines. Order and count matter, so one extra or missing line fails the case.
void RunTable(const std::vector<TraceCase>& cases)
{
    for (const TraceCase& c : cases)
    {
        // The expectation below is one source line shared by all cases, so a failure can be told
        // apart by this name alone.
        SCOPED_TRACE(c.name);
        Avm1Assembler a;
        c.script(a);
        // EXPECT rather than ASSERT, so a failing case does not hide the results of those after
        // it.
        EXPECT_EQ(RunScript(c.version, a), c.expected);
    }
}

// for (k in value) trace(k);
void TraceNames(Avm1Assembler& a, Emit value)
{
    // Enumerate2 replaces the value with its member names on top of a null that ends the list.
    // StoreRegister copies the top without popping it and the comparison with null consumes it, so
    // each round takes one name off and the stack is level again at "done". Register 0 is
    // overwritten.
    value(a);
    a.Enumerate2();
    a.Label("next").StoreRegister(0).PushNull().Equals2().If("done");
    a.PushRegister(0).Trace().Jump("next");
    a.Label("done");
}

// f(a, b) gives "a,b" (both in registers, no arguments object, this or
// super); the getter of o.g runs first, then gives f.
void JoinerAndItsGetter(Avm1Assembler& a, const Emit& first)
{
    // With these three flags the function gets no this, arguments or super of its own, which
    // leaves its registers to the parameters.
    const uint16_t none = tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper;
    // The register count is 3 because register 0 counts too, next to the two that hold a and b.
    SetVar(a, "f",
           Fn2(3, none, {{1, "a"}, {2, "b"}},
               [](Avm1Assembler& b) {
                   Return(b, Join({Reg(1), Reg(2)}));
               }));
    SetVar(a, "o", Obj({}));
    // The null setter makes g read-only. Reading g runs a complete function while the call that
    // wants it is still being prepared, and this is what the cases that use this helper depend on.
    Do(a, Method(V("o"), "addProperty",
                 {S("g"),
                  Fn({},
                     [first](Avm1Assembler& b)
                     {
                         first(b);
                         Return(b, V("f"));
                     }),
                  Null()}));
}

TEST(ActionScriptLanguageTest, FunctionsAndRegisters)
{
    const std::vector<TraceCase> cases = {
        {"DefineFunction2 parameters in registers",
         8,
         [](Avm1Assembler& a)
         {
             // The body works out a * 10 + b, so f(3, 4) gives 34. Swapped parameters would give
             // 43, which makes the expected value check their order as well.
             SetVar(a, "f",
                    Fn2(3, 0, {{1, "a"}, {2, "b"}},
                        [](Avm1Assembler& b)
                        { b.PushRegister(1).PushInt(10).Multiply().PushRegister(2).Add2().Return(); }));
             Trace(a, Call("f", {N(3), N(4)}));
         },
         {"34"}},
        {"preloaded this, arguments, _root, _parent and _global",
         8,
         [](Avm1Assembler& a)
         {
             // Preloaded values fill the registers from 1 upwards in a fixed order: this,
             // arguments, _root, _parent, _global. With super not preloaded no gap is left for it,
             // so five values need a count of 6 with register 0.
             const uint16_t flags = tools::kPreloadThis | tools::kPreloadArguments | tools::kPreloadRoot |
                                    tools::kPreloadParent | tools::kPreloadGlobal;
             SetVar(a, "o", Obj({{"name", S("o")}}));
             SetMem(a, V("o"), "f",
                    Fn2(6, flags, {},
                        [](Avm1Assembler& b)
                        {
                            Trace(b, M(Reg(1), "name"));
                            Trace(b, M(Reg(2), "length"));
                            Trace(b, Op(Reg(3), V("_root"), &Avm1Assembler::StrictEquals));
                            // _parent is undefined here because the function is defined on the
                            // root timeline, which has no parent.
                            Trace(b, Reg(4));
                            Trace(b, Op(Reg(5), V("_global"), &Avm1Assembler::StrictEquals));
                        }));
             // The function declares no parameters, yet arguments.length is still 2: it counts
             // what was passed, not what was declared.
             Do(a, Method(V("o"), "f", {N(1), N(2)}));
         },
         {"o", "2", "true", "undefined", "true"}},
        {"functions without this, arguments and super called by name",
         8,
         [](Avm1Assembler& a)
         {
             const uint16_t none = tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper;
             // _root in 1, _global in 2; the parameters then take 2 and 3.
             SetVar(a, "f",
                    Fn2(4, none | tools::kPreloadRoot | tools::kPreloadGlobal, {{2, "a"}, {3, "b"}},
                        [](Avm1Assembler& b)
                        {
                            Trace(b, Op(Reg(1), V("_root"), &Avm1Assembler::StrictEquals));
                            Trace(b, Reg(2));
                            Trace(b, Reg(3));
                        }));
             Do(a, Call("f", {N(5)}));
             // A parameter without an argument must still be written as undefined. If it were
             // skipped, register 2 would show the preloaded _global instead.
             Do(a, Call("f", {}));
             // The third argument has no parameter to go to and is dropped without disturbing the
             // first two.
             Do(a, Call("f", {N(1), N(2), N(3)}));
             // A parameter past the function's registers is a local.
             SetVar(a, "g",
                    Fn2(2, none, {{1, "a"}, {5, "b"}},
                        [](Avm1Assembler& b) { Return(b, Add(Reg(1), V("b"))); }));
             Trace(a, Call("g", {N(7), N(8)}));
             // "this" goes on to what such a function calls.
             SetVar(a, "h",
                    Fn2(2, tools::kPreloadThis | tools::kSuppressArguments, {},
                        [](Avm1Assembler& b) { Return(b, M(Reg(1), "name")); }));
             SetVar(a, "o", Obj({{"name", S("o")}}));
             // k suppresses its own this and calls h as a plain function. h still preloads o into
             // its register 1, so the trace is the name "o".
             SetMem(a, V("o"), "k",
                    Fn2(1, none, {}, [](Avm1Assembler& b) { Return(b, Call("h", {})); }));
             Trace(a, Method(V("o"), "k", {}));
         },
         {"true", "5", "undefined", "true", "undefined", "undefined", "true", "1", "2", "15", "o"}},
        {"a function found through a getter gets its own arguments",
         8,
         [](Avm1Assembler& a)
         {
             const uint16_t none = tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper;
             // The getter of g calls f itself before it gives f.
             JoinerAndItsGetter(a, [](Avm1Assembler& b) { Trace(b, Call("f", {N(8), N(9)})); });
             Avm1Assembler body;
             Trace(body, Call("g", {N(1), N(2)}));
             // Pushes the object that With takes as its scope. Inside the block the bare name g is
             // then found on o, which is what runs the getter.
             V("o")(a);
             a.With(body);
             // A function that returns nothing gives undefined.
             SetVar(a, "n", Fn2(1, none, {}, [](Avm1Assembler&) {}));
             // n has no return and no declared parameter but is passed one argument. Its result
             // has to be exactly one undefined on the stack, or the values joined after it would
             // shift.
             Trace(a, Join({Call("n", {N(1)}), Call("f", {N(3), N(4)})}));
         },
         {"8,9", "1,2", "undefined,3,4"}},
        {"argument counts that are no number, past the stack or negative",
         8,
         [](Avm1Assembler& a)
         {
             const uint16_t none = tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper;
             JoinerAndItsGetter(a, [](Avm1Assembler& b) { Trace(b, S("look-up")); });
             // An object as argument count: its valueOf traces when the conversion happens and
             // then gives 2.
             SetVar(a, "c",
                    Obj({{"valueOf", Fn({},
                                        [](Avm1Assembler& b)
                                        {
                                            Trace(b, S("count"));
                                            Return(b, N(2));
                                        })}}));
             // The count converts before the function is looked up.
             Avm1Assembler body;
             // Arguments are pushed last first, so 2 then 1 makes the call f(1, 2). The count goes
             // above them and the function name on top.
             body.PushInt(2).PushInt(1);
             V("c")(body);
             body.PushString("g").CallFunction().Trace();
             V("o")(a);
             a.With(body);
             // A count given as text converts as well: "2" takes both values, and the trace is
             // "3,4".
             a.PushInt(4).PushInt(3).PushString("2").PushString("f").CallFunction().Trace();
             // Past what the caller's stack holds: as many as it holds.
             SetVar(a, "p",
                    Fn2(1, none, {},
                        [](Avm1Assembler& b)
                        { b.PushInt(7).PushInt(5).PushString("f").CallFunction().Return(); }));
             Trace(a, Call("p"));
             // Negative: none, and the value under the count stays.
             a.PushInt(6).PushInt(-1).PushString("f").CallFunction().Trace().Trace();
         },
         {"count", "look-up", "1,2", "3,4", "7,undefined", "undefined,undefined", "6"}},
        {"this of a call from a clip's method, also once the clip is removed",
         8,
         [](Avm1Assembler& a)
         {
             const uint16_t none = tools::kSuppressThis | tools::kSuppressArguments | tools::kSuppressSuper;
             // h reports the type of its this and the tag found on it, so each call below shows
             // which object was handed on.
             SetVar(a, "h",
                    Fn2(2, tools::kPreloadThis | tools::kSuppressArguments, {},
                        [](Avm1Assembler& b) {
                            Return(b, Join({Un(Reg(1), &Avm1Assembler::TypeOf), M(Reg(1), "tag")}));
                        }));
             Do(a, Method(V("_root"), "createEmptyMovieClip", {S("c"), N(1)}));
             SetMem(a, V("c"), "tag", S("first"));
             // m suppresses its own this, so what h sees is the this carried along from the call
             // c.m().
             SetMem(a, V("c"), "m",
                    Fn2(1, none, {},
                        [](Avm1Assembler& b)
                        {
                            Trace(b, Call("h"));
                            Do(b, Method(V("_root.c"), "removeMovieClip"));
                            // m goes on running after its clip is gone, and the this handed to h
                            // is now undefined. No stale clip may show up here.
                            Trace(b, Call("h"));
                            Do(b, Method(V("_root"), "createEmptyMovieClip", {S("c"), N(1)}));
                            SetMem(b, V("_root.c"), "tag", S("second"));
                            // A new clip with the same name and depth is picked up as this again,
                            // with the tag "second". The carried this follows the clip's place,
                            // not the removed instance.
                            Trace(b, Call("h"));
                        }));
             Do(a, Method(V("c"), "m"));
             // Called from the root timeline, this is the root: a movieclip without a tag, hence
             // "movieclip,undefined".
             Trace(a, Call("h"));
         },
         {"movieclip,first", "undefined,undefined", "movieclip,second", "movieclip,undefined"}},
        {"suppressed arguments are no local",
         8,
         [](Avm1Assembler& a)
         {
             // The suppress flag must keep the name arguments from resolving too, so typeof gives
             // undefined. The plain function g below still gets its arguments with length 3.
             SetVar(a, "f",
                    Fn2(2, tools::kSuppressArguments | tools::kSuppressThis, {},
                        [](Avm1Assembler& b) { Return(b, Un(V("arguments"), &Avm1Assembler::TypeOf)); }));
             Trace(a, Call("f", {N(1)}));
             SetVar(a, "g", Fn({}, [](Avm1Assembler& b) { Return(b, M(V("arguments"), "length")); }));
             Trace(a, Call("g", {N(1), N(2), N(3)}));
         },
         {"undefined", "3"}},
        {"recursion keeps each call's registers",
         8,
         [](Avm1Assembler& a)
         {
             // f(n) = n > 1 ? n * f(n - 1) : 1, n in register 1.
             tools::Avm1Assembler body;
             // Not turns "n > 1" round so that the jump to "base" is taken for 1 or less. This
             // ends the recursion.
             body.PushRegister(1).PushInt(1).Greater().Not().If("base");
             // This n stays on the stack under the nested call and is multiplied with its result.
             // The call may take only its one argument, or the product goes wrong. f(6) gives 6 *
             // 5 * 4 * 3 * 2 * 1 = 720.
             body.PushRegister(1);
             body.PushRegister(1).PushInt(1).Subtract().PushInt(1).PushString("f").CallFunction();
             body.Multiply().Return();
             body.Label("base").PushInt(1).Return();
             a.DefineFunction2("f", 2, 0, {{1, "n"}}, body);
             Trace(a, Call("f", {N(6)}));
         },
         {"720"}},
        {"closures keep their defining scope",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "counter", {},
                      [](Avm1Assembler& b)
                      {
                          // c is a local of this one call of counter and lives on after it through
                          // the returned function.
                          Local(b, "c", N(0));
                          Return(b, Fn({},
                                       [](Avm1Assembler& inner)
                                       {
                                           // The assignment has to find c in the enclosing call's
                                           // scope. If it made a timeline variable instead, the
                                           // last trace would not be undefined.
                                           SetVar(inner, "c", Add(V("c"), N(1)));
                                           Return(inner, V("c"));
                                       }));
                      });
             SetVar(a, "k", Call("counter"));
             Do(a, Call("k"));
             Trace(a, Call("k"));
             // A second call of counter makes a second c, so k2 starts at 1 although k has already
             // reached 2.
             SetVar(a, "k2", Call("counter"));
             Trace(a, Call("k2"));
             Trace(a, V("c"));
         },
         {"2", "1", "undefined"}},
        {"a chain of nested functions sees every outer local",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "outer", {},
                      [](Avm1Assembler& b)
                      {
                          Local(b, "x", N(1));
                          // mid is declared inside outer and inner inside mid, so x lies two
                          // scopes above the place that reads it and y one. The sum 1 + 2 gives 3.
                          Function(b, "mid", {},
                                   [](Avm1Assembler& m)
                                   {
                                       Local(m, "y", N(2));
                                       Function(m, "inner", {},
                                                [](Avm1Assembler& i) { Return(i, Add(V("x"), V("y"))); });
                                       Return(m, Call("inner"));
                                   });
                          Return(b, Call("mid"));
                      });
             Trace(a, Call("outer"));
         },
         {"3"}},
        {"undeclared assignments land on the defining timeline",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "g", {"p"},
                      [](Avm1Assembler& b)
                      {
                          // z is declared nowhere in the scope chain, so the assignment creates it
                          // on the timeline where g was defined. Both V("z") and _root.z then give
                          // 5.
                          SetVar(b, "z", V("p"));
                          SetVar(b, "p", N(0)); // the parameter, not the timeline
                      });
             Do(a, Call("g", {N(5)}));
             Trace(a, Join({V("z"), V("_root.z"), V("p")}));
         },
         {"5,5,undefined"}},
        {"arguments, callee, call and apply",
         8,
         [](Avm1Assembler& a)
         {
             Function(
                 a, "h", {},
                 [](Avm1Assembler& b)
                 {
                     // Indices of arguments start at 0, so "1" is the second argument, b. The
                     // callee comparison is strict: it must be the same function object as h.
                     Return(b, Join({M(V("arguments"), "length"), M(V("arguments"), "1"),
                                     Op(M(V("arguments"), "callee"), V("h"), &Avm1Assembler::StrictEquals)}));
                 });
             Trace(a, Call("h", {S("a"), S("b"), S("c")}));
             Function(a, "w", {"p"}, [](Avm1Assembler& b) { Return(b, Add(M(V("this"), "k"), V("p"))); });
             SetVar(a, "o", Obj({{"k", S("x")}}));
             // The first argument of call becomes this and the rest are passed on, so k + p is "x"
             // + "y". apply takes the same arguments as an array.
             Trace(a, Method(V("w"), "call", {V("o"), S("y")}));
             Trace(a, Method(V("w"), "apply", {V("o"), Arr({S("z")})}));
         },
         {"3,b,true", "xy", "xz"}},
        {"frame scripts have four registers",
         8,
         [](Avm1Assembler& a)
         {
             // Outside a function the registers are 0 to 3. The store to 4 has no effect on them,
             // and reading it back gives undefined instead of failing.
             a.PushInt(7).StoreRegister(3).Pop().PushInt(8).StoreRegister(4).Pop();
             Trace(a, Join({Reg(3), Reg(4)}));
         },
         {"7,undefined"}},
    };
    RunTable(cases);
}

TEST(ActionScriptLanguageTest, ObjectsAndPrototypes)
{
    const std::vector<TraceCase> cases = {
        {"constructors and prototype methods",
         8,
         [](Avm1Assembler& a)
         {
             // The constructor stores n on this, the new object, while get is kept once on the
             // prototype and reads n through this.
             Function(a, "P", {"n"}, [](Avm1Assembler& b) { SetMem(b, V("this"), "n", V("n")); });
             SetMem(a, M(V("P"), "prototype"), "get",
                    Fn({}, [](Avm1Assembler& b) { Return(b, M(V("this"), "n")); }));
             SetVar(a, "p", New("P", {N(4)}));
             Trace(a, Method(V("p"), "get"));
             Trace(a, Join({Op(V("p"), V("P"), &Avm1Assembler::InstanceOf),
                            Op(M(V("p"), "__proto__"), M(V("P"), "prototype"), &Avm1Assembler::StrictEquals),
                            Op(M(V("p"), "constructor"), V("P"), &Avm1Assembler::StrictEquals),
                            Op(V("p"), V("Array"), &Avm1Assembler::InstanceOf)}));
         },
         {"4", "true,true,true,false"}},
        {"extends, super() and super.method()",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "A", {"x"}, [](Avm1Assembler& b) { SetMem(b, V("this"), "x", V("x")); });
             SetMem(a, M(V("A"), "prototype"), "who",
                    Fn({}, [](Avm1Assembler& b) { Return(b, Add(S("A"), M(V("this"), "x"))); }));
             Function(a, "B", {"x"},
                      [](Avm1Assembler& b)
                      {
                          // super(x) is a method call on super with undefined as the method name,
                          // which calls the object itself. The constructor's result is not wanted,
                          // so Pop keeps the stack level.
                          PushArgs(b, {V("x")});
                          b.PushString("super").GetVariable().PushUndefined().CallMethod().Pop();
                      });
             // Extends takes the superclass from the top and the subclass under it. It gives B a
             // new prototype object, so the who of B has to be set after this line or it would be
             // lost.
             a.PushString("B").GetVariable().PushString("A").GetVariable().Extends();
             // super.who() runs A's method with this still the B object, so x is 7. "A7" comes
             // back and "B" goes in front: "BA7".
             SetMem(a, M(V("B"), "prototype"), "who",
                    Fn({}, [](Avm1Assembler& b) { Return(b, Add(S("B"), Method(V("super"), "who"))); }));
             SetVar(a, "b", New("B", {N(7)}));
             Trace(a, Method(V("b"), "who"));
             Trace(a, Join({Op(V("b"), V("A"), &Avm1Assembler::InstanceOf), M(V("b"), "x")}));
         },
         {"BA7", "true,7"}},
        {"addProperty getters and setters",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "o", Obj({}));
             // The setter keeps the value in _v and the getter doubles it. Writing 3 to v
             // therefore reads back as 6, while _v shows the plain 3.
             Do(a, Method(V("o"), "addProperty",
                          {S("v"),
                           Fn({}, [](Avm1Assembler& b)
                              { Return(b, Op(M(V("this"), "_v"), N(2), &Avm1Assembler::Multiply)); }),
                           Fn({"x"}, [](Avm1Assembler& b) { SetMem(b, V("this"), "_v", V("x")); })}));
             SetMem(a, V("o"), "v", N(3));
             Trace(a, Join({M(V("o"), "v"), M(V("o"), "_v")}));
             Do(a, Method(V("o"), "addProperty",
                          {S("r"), Fn({}, [](Avm1Assembler& b) { Return(b, S("ro")); }), Null()}));
             // r has no setter, so the write is ignored. It must not replace the property, and the
             // getter still gives "ro".
             SetMem(a, V("o"), "r", N(9));
             Trace(a, M(V("o"), "r"));
         },
         {"6,3", "ro"}},
        {"own and inherited members",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "Q", {}, [](Avm1Assembler&) {});
             SetMem(a, M(V("Q"), "prototype"), "shared", N(1));
             SetVar(a, "q", New("Q"));
             SetMem(a, V("q"), "own", N(2));
             // shared can be read through q but sits on the prototype, so hasOwnProperty is false
             // for it and true for own.
             Trace(a, Join({Method(V("q"), "hasOwnProperty", {S("own")}),
                            Method(V("q"), "hasOwnProperty", {S("shared")}), M(V("q"), "shared")}));
             SetVar(a, "base", Obj({{"x", N(1)}}));
             SetVar(a, "child", Obj({}));
             // Assigning __proto__ on an existing object relinks its chain at once: child has no x
             // of its own and reads 1 from base.
             SetMem(a, V("child"), "__proto__", V("base"));
             Trace(a, Join({M(V("child"), "x"), Method(M(V("Q"), "prototype"), "isPrototypeOf", {V("q")})}));
         },
         {"true,false,1", "1,true"}},
        {"_global, delete and typeof",
         8,
         [](Avm1Assembler& a)
         {
             // A member of _global is found by its bare name, as the end of the scope chain.
             SetMem(a, V("_global"), "G", N(42));
             Trace(a, V("G"));
             SetVar(a, "o", Obj({{"a", N(1)}}));
             // Delete takes the member name and the object and pushes whether it succeeded, which
             // is the traced true. Delete2 below does the same with a variable name alone.
             a.PushString("o").GetVariable().PushString("a").Delete().Trace();
             Trace(a, M(V("o"), "a"));
             SetVar(a, "x", N(1));
             a.PushString("x").Delete2().Trace();
             Trace(a, V("x"));
             // trace gives undefined because it is an action and not a function object, unlike
             // escape. null has its own type name here, not "object".
             Trace(a, Join({Un(N(1), &Avm1Assembler::TypeOf), Un(S("s"), &Avm1Assembler::TypeOf),
                            Un(B(true), &Avm1Assembler::TypeOf), Un(Undef(), &Avm1Assembler::TypeOf),
                            Un(Null(), &Avm1Assembler::TypeOf), Un(Obj({}), &Avm1Assembler::TypeOf),
                            Un(V("trace"), &Avm1Assembler::TypeOf), Un(V("escape"), &Avm1Assembler::TypeOf),
                            Un(V("_root"), &Avm1Assembler::TypeOf)}));
         },
         {"42", "true", "undefined", "true", "undefined",
          "number,string,boolean,undefined,null,object,undefined,function,movieclip"}},
        {"interfaces, instanceof and casts",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "I", {}, [](Avm1Assembler&) {});
             Function(a, "C", {}, [](Avm1Assembler&) {});
             a.PushString("I").GetVariable().PushInt(1).PushString("C").GetVariable().ImplementsOp();
             SetVar(a, "c", New("C"));
             Trace(a, Op(V("c"), V("I"), &Avm1Assembler::InstanceOf));
             // CastOp pops the object, then the class.
             a.PushString("C").GetVariable().PushString("c").GetVariable().CastOp();
             // A cast that fits gives back the very same object, so strict equality holds. The
             // cast to Array on the next line does not fit and gives null.
             a.PushString("c").GetVariable().StrictEquals().Trace();
             a.PushString("Array").GetVariable().PushString("c").GetVariable().CastOp().Trace();
         },
         {"true", "true", "null"}},
        {"new by name and new through a member",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "P", {"n"}, [](Avm1Assembler& b) { SetMem(b, V("this"), "n", V("n")); });
             SetVar(a, "holder", Obj({{"make", V("P")}}));
             // NewMethod expects the arguments and their count lowest, then the object, then the
             // member name. The new object stays on the stack and the next line reads n from it.
             PushArgs(a, {N(5)});
             a.PushString("holder").GetVariable().PushString("make").NewMethod();
             a.PushString("n").GetMember().Trace();
             Trace(a, M(New("Object"), "constructor"));
             // A single number passed to Array is a length, not an element, so this prints three
             // undefined entries.
             Trace(a, Method(New("Array", {N(3)}), "toString"));
         },
         {"5", "[type Function]", "undefined,undefined,undefined"}},
        {"with puts an object first in the scope",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "o", Obj({{"a", N(1)}, {"b", N(0)}}));
             Avm1Assembler body;
             Trace(body, V("a"));
             // o already has b, so this write changes o. The next one names c, which o does not
             // have, so it goes to the timeline, and o.c stays undefined.
             SetVar(body, "b", N(2));
             SetVar(body, "c", N(3));
             V("o")(a);
             a.With(body);
             Trace(a, Join({M(V("o"), "b"), M(V("o"), "c"), V("c")}));
         },
         {"1", "2,undefined,3"}},
        {"temporaries in member calls live through the call",
         8,
         [](Avm1Assembler& a)
         {
             // No variable holds the new array: it exists just for this expression. It must not be
             // freed while join is still working on it.
             Trace(a, Method(New("Array", {N(1), N(2)}), "join", {S("+")}));
             Trace(a, M(New("Array", {N(1), N(2), N(3)}), "length"));
             Trace(a, Method(Method(S("abc"), "toUpperCase"), "charAt", {N(1)}));
         },
         {"1+2", "3", "B"}},
    };
    RunTable(cases);
}

TEST(ActionScriptLanguageTest, ConversionsPerVersion)
{
    // The scripts that appear in two rows are kept as lambdas, so that both rows run identical
    // actions and the SWF version is the one difference.
    const auto concat_undefined = [](Avm1Assembler& a) { Trace(a, Add(S("a"), Undef())); };
    const auto number_of_undefined = [](Avm1Assembler& a)
    { Trace(a, Un(Undef(), &Avm1Assembler::ToNumber)); };
    // The trace is the negation of the value. In SWF 6 the text "true" is no number and counts as
    // false, so Not gives true. In SWF 7 it counts as true because it is not empty, and Not gives
    // false.
    const auto string_truth = [](Avm1Assembler& a) { Trace(a, Un(S("true"), &Avm1Assembler::Not)); };
    const auto swf4_equals = [](Avm1Assembler& a) { Trace(a, Op(N(2), N(2), &Avm1Assembler::Equals)); };
    const auto names = [](Avm1Assembler& a)
    {
        SetVar(a, "abc", N(1));
        Trace(a, V("ABC"));
    };
    const std::vector<TraceCase> cases = {
        {"undefined joins as nothing before SWF 7", 6, concat_undefined, {"a"}},
        {"undefined joins as its name from SWF 7", 7, concat_undefined, {"aundefined"}},
        {"undefined is 0 before SWF 7", 6, number_of_undefined, {"0"}},
        {"undefined is NaN from SWF 7", 7, number_of_undefined, {"NaN"}},
        {"a string is true by its number before SWF 7", 6, string_truth, {"true"}},
        {"a string is true when not empty from SWF 7", 7, string_truth, {"false"}},
        {"SWF 4 truth values are numbers", 4, swf4_equals, {"1"}},
        {"SWF 5 truth values are booleans", 5, swf4_equals, {"true"}},
        {"names ignore case before SWF 7", 6, names, {"1"}},
        {"names keep case from SWF 7", 7, names, {"undefined"}},
        {"SWF 4 strings are the number they start with, else 0",
         4,
         [](Avm1Assembler& a)
         {
             // The leading number counts and the rest is ignored: "12px" is 12, "-1.5e1x" is -15,
             // and "abc" and the empty text are 0. Add is numeric even for two strings, so "3" and
             // "4" make 7.
             Trace(a, Join({Op(S("12px"), N(1), &Avm1Assembler::Multiply),
                            Op(S("abc"), N(1), &Avm1Assembler::Multiply),
                            Op(S(""), N(2), &Avm1Assembler::Add), Op(S("-1.5e1x"), N(0), &Avm1Assembler::Add),
                            Op(S("3"), S("4"), &Avm1Assembler::Add)}));
         },
         {"12,0,2,-15,7"}},
        {"SWF 5 text is Latin-1 where it is not UTF-8",
         5,
         [](Avm1Assembler& a)
         {
             // A lone E9 byte is not valid UTF-8, so it is taken as Latin-1 and traced in its
             // two-byte UTF-8 form. The length counts 3 characters. The pair C3 A9 is valid
             // already and must not be converted a second time.
             Trace(a, S("\xE9t\xE9"));
             Trace(a, M(S("\xE9t\xE9"), "length"));
             Trace(a, S("\xC3\xA9"));
         },
         {"\xC3\xA9t\xC3\xA9", "3", "\xC3\xA9"}},
        {"SWF 6 text is UTF-8 as it is",
         6,
         [](Avm1Assembler& a) { Trace(a, M(S("\xC3\xA9t\xC3\xA9"), "length")); },
         {"3"}},
        {"null and undefined as text before SWF 7",
         6,
         [](Avm1Assembler& a)
         {
             // Before SWF 7 undefined vanishes when joined, but null still joins as "null". The
             // two remain equal under Equals2.
             Trace(a, Join({Add(S("<"), Null()), Add(S("<"), Undef()), Un(Null(), &Avm1Assembler::TypeOf),
                            Op(Null(), Undef(), &Avm1Assembler::Equals2)}));
         },
         {"<null,<,null,true"}},
        {"toString of numbers in a radix, of objects and of functions",
         8,
         [](Avm1Assembler& a)
         {
             // The sign goes in front of the digits of the absolute value, giving "-ff" for -255.
             // In base 36, 35 is the highest single digit, z.
             Trace(a, Join({Method(N(-255), "toString", {N(16)}), Method(N(5), "toString", {N(2)}),
                            Method(N(35), "toString", {N(36)}), Method(Obj({}), "toString"),
                            Method(Fn({}, [](Avm1Assembler&) {}), "toString")}));
         },
         {"-ff,101,z,[object Object],[type Function]"}},
        {"SWF 4 division by zero",
         4,
         [](Avm1Assembler& a) { Trace(a, Op(N(1), N(0), &Avm1Assembler::Divide)); },
         {"#ERROR#"}},
        {"numbers print with 15 digits",
         8,
         [](Avm1Assembler& a)
         {
             // In binary this sum is slightly more than 0.3. Rounding to 15 digits hides the
             // excess.
             Trace(a, Add(N(0.1), N(0.2)));
             Trace(a, Op(N(1), N(3), &Avm1Assembler::Divide));
             Trace(a, N(1e21));
             // Rounding to 15 significant digits turns ...345680000 into 1.23456789012346e+20.
             Trace(a, N(123456789012345680000.0));
             Trace(a, N(0.0000001));
             // Negative zero prints without its sign.
             Trace(a, N(-0.0));
             Trace(a, Op(N(1), N(0), &Avm1Assembler::Divide));
             Trace(a, Op(N(0), N(0), &Avm1Assembler::Divide));
             Trace(a, Method(N(255), "toString", {N(16)}));
             // 1e15 would need 16 digits and switches to exponent form, while the 15-digit number
             // on the next line still prints in full.
             Trace(a, N(1e15));
             Trace(a, N(123456789012345.0));
         },
         {"0.3", "0.333333333333333", "1e+21", "1.23456789012346e+20", "1e-7", "0", "Infinity", "NaN", "ff",
          "1e+15", "123456789012345"}},
        {"strings to numbers",
         8,
         [](Avm1Assembler& a)
         {
             // Hexadecimal text and surrounding spaces are accepted, but trailing letters make the
             // whole text NaN, unlike in SWF 4. null is NaN as well.
             Trace(a, Join({Un(S("0x10"), &Avm1Assembler::ToNumber), Un(S(" 12 "), &Avm1Assembler::ToNumber),
                            Un(S("12px"), &Avm1Assembler::ToNumber), Un(S("1e3"), &Avm1Assembler::ToNumber),
                            Un(S(".5"), &Avm1Assembler::ToNumber), Un(S("-3"), &Avm1Assembler::ToNumber),
                            Un(B(true), &Avm1Assembler::ToNumber), Un(Null(), &Avm1Assembler::ToNumber)}));
             // Add turns both strings into numbers, giving 7, while Add2 joins them into 34. Less2
             // compares two strings character by character, so "10" is less than "9" because "1"
             // sorts before "9".
             Trace(a, Join({Op(S("3"), S("4"), &Avm1Assembler::Add), Op(S("3"), S("4"), &Avm1Assembler::Add2),
                            Op(S("3"), N(4), &Avm1Assembler::Multiply),
                            Op(S("10"), S("9"), &Avm1Assembler::Less2)}));
         },
         {"16,12,NaN,1000,0.5,-3,1,NaN", "7,34,12,true"}},
        {"valueOf and toString in Add2 and comparisons",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "v", Obj({{"valueOf", Fn({}, [](Avm1Assembler& b) { Return(b, N(5)); })}}));
             SetVar(a, "t", Obj({{"toString", Fn({}, [](Avm1Assembler& b) { Return(b, S("T")); })}}));
             // v stands in as the number 5 through its valueOf: 5 + 1 is 6, it equals 5 and is
             // greater than 4. t has just a toString of its own, so it joins as "T" and compares
             // as text with "U".
             Trace(a, Join({Add(V("v"), N(1)), Add(S("x"), V("t")), Op(V("t"), S("U"), &Avm1Assembler::Less2),
                            Op(V("v"), N(5), &Avm1Assembler::Equals2),
                            Op(V("v"), N(4), &Avm1Assembler::Greater)}));
             Trace(a, Add(S(""), Obj({})));
             // A clip joins as its target path, not as "[object Object]".
             Trace(a, Add(S(""), V("_root")));
         },
         {"6,xT,true,true,true", "[object Object]", "_level0"}},
        {"equality",
         8,
         [](Avm1Assembler& a)
         {
             // Equals2 converts, so 1 equals "1" and true equals 1, but the empty text becomes NaN
             // and not 0, so it does not equal 0. The last pair is 0 / 0 on both sides: NaN does
             // not equal itself.
             Trace(a,
                   Join({Op(N(1), S("1"), &Avm1Assembler::Equals2),
                         Op(N(1), S("1"), &Avm1Assembler::StrictEquals),
                         Op(Undef(), Null(), &Avm1Assembler::Equals2),
                         Op(Undef(), Null(), &Avm1Assembler::StrictEquals),
                         Op(B(true), N(1), &Avm1Assembler::Equals2), Op(N(0), S(""), &Avm1Assembler::Equals2),
                         Op(Op(N(0), N(0), &Avm1Assembler::Divide), Op(N(0), N(0), &Avm1Assembler::Divide),
                            &Avm1Assembler::Equals2)}));
         },
         {"true,false,true,false,true,false,false"}},
        {"bit operations and integers",
         8,
         [](Avm1Assembler& a)
         {
             // Operands are signed 32-bit integers: 1 << 31 turns negative, -16 >> 2 keeps its
             // sign and gives -4, while the unsigned -1 >>> 28 leaves four set bits, 15. ToInteger
             // cuts towards zero, and 4294967297, which is 2^32 + 1, wraps to 1.
             Trace(a,
                   Join({Op(N(12), N(10), &Avm1Assembler::BitAnd), Op(N(12), N(3), &Avm1Assembler::BitOr),
                         Op(N(12), N(10), &Avm1Assembler::BitXor), Op(N(1), N(31), &Avm1Assembler::BitLShift),
                         Op(N(-16), N(2), &Avm1Assembler::BitRShift),
                         Op(N(-1), N(28), &Avm1Assembler::BitURShift), Un(N(-3.7), &Avm1Assembler::ToInteger),
                         Op(N(4294967297.0), N(0), &Avm1Assembler::BitOr)}));
         },
         {"8,15,6,-2147483648,-4,15,-3,1"}},
    };
    RunTable(cases);
}

TEST(ActionScriptLanguageTest, ForInOrder)
{
    const std::vector<TraceCase> cases = {
        {"members newest first",
         8,
         [](Avm1Assembler& a)
         {
             // The members are added one at a time after the object exists, so the order of
             // creation is a, b, c and the loop runs it backwards.
             SetVar(a, "o", Obj({}));
             SetMem(a, V("o"), "a", N(1));
             SetMem(a, V("o"), "b", N(2));
             SetMem(a, V("o"), "c", N(3));
             TraceNames(a, V("o"));
         },
         {"c", "b", "a"}},
        {"object literals in their order",
         8,
         [](Avm1Assembler& a) {
             // The same three members written as a literal come out in written order, the reverse
             // of the case above.
             TraceNames(a, Obj({{"a", N(1)}, {"b", N(2)}, {"c", N(3)}}));
         },
         {"a", "b", "c"}},
        {"array indices from the last",
         8,
         [](Avm1Assembler& a) {
             // The loop gives index names and not the values 10, 20 and 30.
             TraceNames(a, Arr({N(10), N(20), N(30)}));
         },
         {"2", "1", "0"}},
        {"hidden members are skipped",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "o", Obj({{"a", N(1)}, {"b", N(2)}, {"c", N(3)}}));
             // The third argument sets the flag that hides b from loops, and the 0 after it clears
             // none. The remaining members keep their order.
             Do(a, Call("ASSetPropFlags", {V("o"), S("b"), N(1), N(0)}));
             TraceNames(a, V("o"));
         },
         {"a", "c"}},
        {"own members before inherited ones",
         8,
         [](Avm1Assembler& a)
         {
             // own is set on the instance by the constructor and inherited lies on the prototype.
             // Built-in members such as constructor must not appear in the list.
             Function(a, "K", {}, [](Avm1Assembler& b) { SetMem(b, V("this"), "own", N(1)); });
             SetMem(a, M(V("K"), "prototype"), "inherited", N(2));
             TraceNames(a, New("K"));
         },
         {"own", "inherited"}},
        {"Enumerate by variable name",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "o", Obj({{"x", N(1)}}));
             // Enumerate takes the name of a variable where Enumerate2 takes the value itself. The
             // loop is written out again because TraceNames emits Enumerate2.
             a.PushString("o").Enumerate();
             a.Label("next").StoreRegister(0).PushNull().Equals2().If("done");
             a.PushRegister(0).Trace().Jump("next");
             a.Label("done");
         },
         {"x"}},
    };
    RunTable(cases);
}

TEST(ActionScriptLanguageTest, TryAndThrow)
{
    const std::vector<TraceCase> cases = {
        {"catch and finally",
         8,
         [](Avm1Assembler& a)
         {
             Avm1Assembler body, handler, last;
             body.PushString("boom").Throw();
             Trace(body, S("not reached"));
             Trace(handler, Add(S("caught "), V("e")));
             Trace(last, S("finally"));
             // Try takes the body, the catch variable, the catch register, the handler and the
             // finally block. Here -1 goes with a catch by name. The script carries on behind the
             // block, since the throw was caught.
             a.Try(body, "e", -1, &handler, &last);
             Trace(a, S("after"));
         },
         {"caught boom", "finally", "after"}},
        {"a throw out of a called function",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "t", {},
                      [](Avm1Assembler& b)
                      {
                          // Calling the emitter directly leaves the new Error on the stack, where
                          // Throw picks it up.
                          New("Error", {S("bad")})(b);
                          b.Throw();
                      });
             Avm1Assembler body, handler;
             // t has no try of its own, so the throw leaves the function and ends up in the
             // handler around this call, with the Error object intact.
             Do(body, Call("t"));
             Trace(handler, Join({M(V("e"), "message"), Op(V("e"), V("Error"), &Avm1Assembler::InstanceOf)}));
             a.Try(body, "e", -1, &handler, nullptr);
         },
         {"bad,true"}},
        {"finally runs on the way out of a return",
         8,
         [](Avm1Assembler& a)
         {
             Function(a, "r", {},
                      [](Avm1Assembler& b)
                      {
                          Avm1Assembler body, last;
                          // The return is held back until the finally block has run: "cleanup" is
                          // traced before the caller prints "r". The value "r" has to survive the
                          // actions of that block.
                          Return(body, S("r"));
                          Trace(last, S("cleanup"));
                          b.Try(body, "", -1, nullptr, &last);
                          Return(b, S("not reached"));
                      });
             Trace(a, Call("r"));
         },
         {"cleanup", "r"}},
        {"a rethrow reaches the outer catch",
         8,
         [](Avm1Assembler& a)
         {
             Avm1Assembler inner_body, inner_catch, outer_catch;
             inner_body.PushInt(1).Throw();
             // The inner handler adds 1 to the caught 1 and throws the sum. A throw from a handler
             // goes outwards and not back into the same handler, so the outer catch sees 2.
             Add(V("e"), N(1))(inner_catch);
             inner_catch.Throw();
             Avm1Assembler outer_body;
             outer_body.Try(inner_body, "e", -1, &inner_catch, nullptr);
             Trace(outer_catch, V("e2"));
             a.Try(outer_body, "e2", -1, &outer_catch, nullptr);
         },
         {"2"}},
        {"catch into a register",
         8,
         [](Avm1Assembler& a)
         {
             Avm1Assembler body, handler;
             body.PushString("in register").Throw();
             Trace(handler, Reg(2));
             // With register 2 given, the thrown value goes there and not into a variable, so the
             // handler reads it with Reg(2).
             a.Try(body, "", 2, &handler, nullptr);
         },
         {"in register"}},
        {"no throw: the body and the finally",
         8,
         [](Avm1Assembler& a)
         {
             // The handler holds a trace of its own, "no", so entering it without a throw would
             // show up in the result.
             Avm1Assembler body, handler, last;
             Trace(body, S("body"));
             Trace(handler, S("no"));
             Trace(last, S("finally"));
             a.Try(body, "e", -1, &handler, &last);
         },
         {"body", "finally"}},
    };
    RunTable(cases);
}

// RunTable runs one script per movie and compares traces. This test needs two scripts in one frame
// and the log as well, so it builds its movie by hand.
TEST(ActionScriptLanguageTest, AnUncaughtThrowIsLoggedAndTheNextScriptRuns)
{
    Avm1Assembler first, second;
    first.PushString("lost").Throw();
    Trace(first, S("not reached"));
    Trace(second, S("next"));
    // Created before the movie and outside its block, so that it is already listening when the
    // scripts run and can still be read once the movie is gone.
    TraceCapture capture;
    {
        // Two DoAction tags before a single ShowFrame make two separate scripts of the same frame,
        // run in the order of their tags.
        tools::SwfWriter w(8, kStage, 12.f);
        w.Tag(tools::kSwfDoAction, first.Take());
        w.Tag(tools::kSwfDoAction, second.Take());
        w.ShowFrame();
        PlayedMovie m(w.Fws());
        m.root->advance(0.f, false);
    }
    // The missing "not reached" shows that the throw ended the first script, and "next" shows that
    // it ended no more than that.
    EXPECT_EQ(capture.traces, (Lines{"next"}));
    EXPECT_TRUE(capture.Logged("uncaught exception: lost"));
}

} // namespace
