// Text fields' methods and style sheets, TextSnapshot, and Date, as tables of
// scripts with their trace lines.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

void RunTable(const std::vector<TraceCase>& cases)
{
    for (const TraceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Avm1Assembler a;
        c.script(a);
        EXPECT_EQ(RunScript(c.version, a), c.expected);
    }
}

Emit Sheet()
{
    return [](Avm1Assembler& a)
    { a.PushInt(0).PushString("TextField").GetVariable().PushString("StyleSheet").NewMethod(); };
}

void Field(Avm1Assembler& a, const std::string& name, const std::string& text)
{
    Do(a, Method(V("this"), "createTextField", {S(name), N(1), N(0), N(0), N(200), N(40)}));
    SetMem(a, V(name), "text", S(text));
}

Emit FormatOf(const std::string& field, const Emits& range)
{
    Emit f = Method(V(field), "getTextFormat", range);
    return Join({M(f, "color"), M(f, "bold"), M(f, "size")});
}

TEST(TextAndDateTest, TextFieldMethodsAndStyleSheets)
{
    const std::vector<TraceCase> cases = {
        {"replaceText and replaceSel with the selection; the caret after the new text",
         8,
         [](Avm1Assembler& a)
         {
             Field(a, "t", "hello world");
             Do(a, Method(V("t"), "replaceText", {N(0), N(5), S("HELLO")}));
             Trace(a, M(V("t"), "text"));
             Do(a, Method(V("Selection"), "setFocus", {V("t")}));
             Do(a, Method(V("Selection"), "setSelection", {N(6), N(11)}));
             Do(a, Method(V("t"), "replaceSel", {S("there")}));
             Trace(a, Join({M(V("t"), "text"), Method(V("Selection"), "getCaretIndex")}));
             Do(a, Method(V("t"), "replaceText", {N(50), N(60), S("!")}));
             Trace(a, M(V("t"), "text"));
         },
         {"HELLO world", "HELLO there,11", "HELLO there!"}},
        {"setTextFormat of a range and getTextFormat of ranges: null where the characters differ",
         8,
         [](Avm1Assembler& a)
         {
             Field(a, "t", "abcdef");
             SetVar(a, "f", New("TextFormat"));
             SetMem(a, V("f"), "color", N(0xFF0000));
             SetMem(a, V("f"), "bold", B(true));
             Do(a, Method(V("t"), "setTextFormat", {N(2), N(4), V("f")}));
             SetVar(a, "g", New("TextFormat"));
             SetMem(a, V("g"), "size", N(30));
             Do(a, Method(V("t"), "setTextFormat", {N(5), V("g")}));
             Trace(a, FormatOf("t", {N(2), N(4)}));
             Trace(a, FormatOf("t", {N(0), N(4)}));
             Trace(a, FormatOf("t", {N(5)}));
             Trace(a, FormatOf("t", {}));
             Trace(a, M(Method(V("t"), "getNewTextFormat"), "bold"));
         },
         {"16711680,true,12", "null,null,12", "0,false,30", "null,null,null", "false"}},
        {"StyleSheet: parseCSS, getStyle with camel-cased names, names, setStyle, transform",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "s", Sheet());
             Trace(
                 a,
                 Method(
                     V("s"), "parseCSS",
                     {S("/* menu */ p { color: #00FF00; font-size: 20px; }\n.title, h1 { font-weight: bold; "
                        "font-family: 'Sans'; }")}));
             Emit p = Method(V("s"), "getStyle", {S("p")});
             Trace(a, Join({M(p, "color"), M(p, "fontSize"),
                            M(Method(V("s"), "getStyle", {S(".TITLE")}), "fontFamily"),
                            Method(Method(V("s"), "getStyleNames"), "join", {S("|")})}));
             Do(a, Method(V("s"), "setStyle", {S("h1"), Null()}));
             Do(a, Method(V("s"), "setStyle", {S("em"), Obj({{"fontStyle", S("italic")}})}));
             Trace(a, Method(Method(V("s"), "getStyleNames"), "join", {S("|")}));
             SetVar(a, "tf", Method(V("s"), "transform", {Method(V("s"), "getStyle", {S("p")})}));
             Trace(a, Join({M(V("tf"), "color"), M(V("tf"), "size"),
                            Method(V("s"), "parseCSS", {S("p { color: red")})}));
         },
         {"true", "#00FF00,20px,Sans,.title|h1|p", ".title|em|p", "65280,20,false"}},
        {"a field with a style sheet takes its tags' and classes' styles; display none hides",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "s", Sheet());
             Do(a, Method(V("s"), "parseCSS",
                          {S(".big { font-size: 30px; } hot { color: #FF0000; font-weight: bold; } "
                             "secret { display: none; }")}));
             Field(a, "t", "");
             SetMem(a, V("t"), "html", B(true));
             SetMem(a, V("t"), "styleSheet", V("s"));
             SetMem(a, V("t"), "htmlText", S("<p class='big'>ab</p><hot>c</hot><secret>x</secret>d"));
             Trace(a, Join({M(V("t"), "text"), M(M(V("t"), "styleSheet"), "getStyle") /* a StyleSheet */}));
             Trace(a, FormatOf("t", {N(0)}));
             Trace(a, FormatOf("t", {N(3)}));
         },
         {"ab\ncd,[type Function]", "0,false,30", "16711680,true,12"}},
        {"TextSnapshot of a clip without static text",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "snap", Method(V("this"), "getTextSnapshot"));
             Trace(a, Join({Method(V("snap"), "getCount"),
                            Method(V("snap"), "findText", {N(0), S("x"), B(false)}),
                            Method(V("snap"), "getText", {N(0), N(10)}),
                            Method(V("snap"), "getSelected", {N(0), N(1)})}));
         },
         {"0,-1,,false"}},
    };
    RunTable(cases);
}

// Runs the cases with the process's time zone set to zone (restored after).
void RunInZone(const char* zone, const std::vector<TraceCase>& cases)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", zone, 1);
    tzset();
    RunTable(cases);
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TextAndDateTest, DatesInUtcAndLocalTime)
{
    // 2009-02-13 23:31:30.5 UTC
    const double t = 1234567890500.0;
    RunInZone("UTC-3",
              {
                  {"UTC getters and setters, getUTCYear",
                   8,
                   [t](Avm1Assembler& a)
                   {
                       SetVar(a, "d", New("Date", {N(t)}));
                       Trace(a, Join({Method(V("d"), "getUTCFullYear"), Method(V("d"), "getUTCMonth"),
                                      Method(V("d"), "getUTCDate"), Method(V("d"), "getUTCDay"),
                                      Method(V("d"), "getUTCHours"), Method(V("d"), "getUTCMinutes"),
                                      Method(V("d"), "getUTCSeconds"), Method(V("d"), "getUTCMilliseconds"),
                                      Method(V("d"), "getUTCYear")}));
                       Do(a, Method(V("d"), "setUTCHours", {N(25)}));
                       Trace(a, Join({Method(V("d"), "getUTCDate"), Method(V("d"), "getUTCHours")}));
                       Do(a, Method(V("d"), "setUTCFullYear", {N(2000), N(1), N(29)}));
                       Trace(a, Join({Method(V("d"), "getUTCMonth"), Method(V("d"), "getUTCDate"),
                                      Method(M(V("Date"), "UTC"), "call", {Null(), N(2000), N(0), N(1)})}));
                   },
                   {"2009,1,13,5,23,31,30,500,109", "14,1", "1,29,946684800000"}},
                  {"local time from the system's zone; getYear and setYear",
                   8,
                   [t](Avm1Assembler& a)
                   {
                       SetVar(a, "d", New("Date", {N(t)}));
                       Trace(a, Join({Method(V("d"), "getDate"), Method(V("d"), "getHours"),
                                      Method(V("d"), "getTimezoneOffset"), Method(V("d"), "getYear")}));
                       Do(a, Method(V("d"), "setYear", {N(99)}));
                       Trace(a, Join({Method(V("d"), "getFullYear"), Method(V("d"), "getMonth"),
                                      Method(V("d"), "getDate")}));
                       Do(a, Method(V("d"), "setYear", {N(2010)}));
                       Trace(a, Join({Method(V("d"), "getFullYear"), V("d")}));
                       SetVar(a, "local", New("Date", {N(2009), N(1), N(14), N(2)}));
                       Trace(a, Method(V("local"), "getTime"));
                   },
                   {"14,2,-180,109", "1999,1,14", "2010,Sun Feb 14 02:31:30 GMT+0300 2010", "1234566000000"}},
              });
}

} // namespace
