// flash.geom, Color and flash.filters as tables of scripts with their trace
// lines, and what clips take from them: the matrix and colour transform of a
// clip through its Transform, and clip.filters as the filter records the
// filter engine reads.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include "gameswf/effect.h"

#include <gtest/gtest.h>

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

Emit Geom(const std::string& cls, const Emits& args = {})
{
    return [cls, args](Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString("flash").GetVariable().PushString("geom").GetMember().PushString(cls).NewMethod();
    };
}

Emit Filter(const std::string& cls, const Emits& args = {})
{
    return [cls, args](Avm1Assembler& a)
    {
        PushArgs(a, args);
        a.PushString("flash").GetVariable().PushString("filters").GetMember().PushString(cls).NewMethod();
    };
}

Emit Str(Emit v)
{
    return Method(v, "toString");
}

TEST(GeomFilterTest, GeomValues)
{
    const std::vector<TraceCase> cases = {
        {"Point",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "p", Geom("Point", {N(3), N(4)}));
             Trace(a, Join({Str(V("p")), M(V("p"), "length"),
                            Str(Method(V("p"), "add", {Geom("Point", {N(1), N(1)})})),
                            Str(Method(V("p"), "subtract", {Geom("Point", {N(1), N(1)})}))}));
             Trace(a, Join({Method(Method(V("p"), "clone"), "equals", {V("p")}),
                            Method(V("p"), "equals", {Obj({{"x", N(3)}, {"y", N(4)}})})}));
             Do(a, Method(V("p"), "normalize", {N(10)}));
             Do(a, Method(V("p"), "offset", {N(1), N(-1)}));
             Trace(a, Str(V("p")));
             Emit point = M(M(V("flash"), "geom"), "Point");
             Trace(a, Join({Method(point, "distance", {Geom("Point"), Geom("Point", {N(6), N(8)})}),
                            Str(Method(point, "interpolate",
                                       {Geom("Point", {N(10), N(0)}), Geom("Point"), N(0.25)})),
                            Str(Method(point, "polar", {N(2), N(0)}))}));
         },
         {"(x=3, y=4),5,(x=4, y=5),(x=2, y=3)", "true,false", "(x=7, y=7)", "10,(x=2.5, y=0),(x=2, y=0)"}},
        {"Rectangle",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "r", Geom("Rectangle", {N(10), N(20), N(30), N(40)}));
             Trace(a, Join({Str(V("r")), M(V("r"), "right"), M(V("r"), "bottom"),
                            Str(M(V("r"), "bottomRight")), Str(M(V("r"), "size"))}));
             Trace(a, Join({Method(V("r"), "contains", {N(10), N(20)}),
                            Method(V("r"), "contains", {N(40), N(20)}),
                            Method(V("r"), "intersects", {Geom("Rectangle", {N(40), N(0), N(5), N(100)})}),
                            Method(V("r"), "isEmpty")}));
             Trace(a, Str(Method(V("r"), "intersection", {Geom("Rectangle", {N(30), N(50), N(20), N(20)})})));
             Trace(a, Str(Method(V("r"), "union", {Geom("Rectangle", {N(0), N(0), N(5), N(5)})})));
             SetMem(a, V("r"), "left", N(0));
             Do(a, Method(V("r"), "inflate", {N(5), N(5)}));
             Trace(a, Str(V("r")));
             Do(a, Method(V("r"), "setEmpty"));
             Trace(
                 a,
                 Join({Method(V("r"), "isEmpty"),
                       Str(Method(V("r"), "intersection", {Geom("Rectangle", {N(0), N(0), N(5), N(5)})}))}));
         },
         {"(x=10, y=20, w=30, h=40),40,60,(x=40, y=60),(x=30, y=40)", "true,false,false,false",
          "(x=30, y=50, w=10, h=10)", "(x=0, y=0, w=40, h=60)", "(x=-5, y=15, w=50, h=50)",
          "true,(x=0, y=0, w=0, h=0)"}},
        {"Matrix",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "m", Geom("Matrix"));
             Do(a, Method(V("m"), "translate", {N(10), N(20)}));
             Do(a, Method(V("m"), "scale", {N(2), N(3)}));
             Trace(a, Str(V("m")));
             SetVar(a, "q", Method(V("m"), "transformPoint", {Geom("Point", {N(1), N(1)})}));
             Trace(a, Join({Str(V("q")),
                            Str(Method(V("m"), "deltaTransformPoint", {Geom("Point", {N(1), N(1)})}))}));
             Do(a, Method(V("m"), "invert"));
             Trace(a, Str(Method(V("m"), "transformPoint", {V("q")})));
             Do(a, Method(V("m"), "createGradientBox", {N(1638.4), N(3276.8), N(0), N(10), N(0)}));
             Trace(a, Str(V("m")));
             Do(a, Method(V("m"), "identity"));
             Do(a, Method(V("m"), "rotate", {Op(M(V("Math"), "PI"), N(2), &Avm1Assembler::Divide)}));
             SetVar(a, "t", Method(V("m"), "transformPoint", {Geom("Point", {N(1), N(0)})}));
             Trace(a, Join({Method(V("Math"), "round", {M(V("t"), "x")}),
                            Method(V("Math"), "round", {M(V("t"), "y")})}));
             SetVar(a, "n", Geom("Matrix", {N(1), N(0), N(0), N(1), N(5), N(0)}));
             Do(a, Method(V("n"), "concat", {Geom("Matrix", {N(2), N(0), N(0), N(2), N(0), N(0)})}));
             Trace(a, Str(V("n")));
         },
         {"(a=2, b=0, c=0, d=3, tx=20, ty=60)", "(x=22, y=63),(x=2, y=3)", "(x=1, y=1)",
          "(a=1, b=0, c=0, d=2, tx=829.2, ty=1638.4)", "0,1", "(a=2, b=0, c=0, d=2, tx=10, ty=0)"}},
        {"ColorTransform",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "c", Geom("ColorTransform"));
             Trace(a, Str(V("c")));
             SetMem(a, V("c"), "rgb", N(0xFF8000));
             Trace(a, Join({M(V("c"), "redOffset"), M(V("c"), "greenOffset"), M(V("c"), "redMultiplier"),
                            M(V("c"), "rgb")}));
             SetVar(a, "d", Geom("ColorTransform", {N(0.5), N(1), N(1), N(1), N(10), N(0), N(0), N(0)}));
             Do(a, Method(V("d"), "concat",
                          {Geom("ColorTransform", {N(0.5), N(1), N(1), N(1), N(100), N(0), N(0), N(0)})}));
             Trace(a, Join({M(V("d"), "redMultiplier"), M(V("d"), "redOffset")}));
         },
         {"(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
          "greenOffset=0, "
          "blueOffset=0, alphaOffset=0)",
          "255,128,0,16744448", "0.25,60"}},
    };
    RunTable(cases);
}

TEST(GeomFilterTest, ClipsTakeTransformsColorsAndFilters)
{
    const std::vector<TimelineCase> cases = {
        {"a clip's Transform reads and writes copies of its matrix and colour transform",
         [](tools::SwfWriter& w) { w.ShowFrame(); },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.Stop();
                       SetVar(a, "p", Method(V("this"), "createEmptyMovieClip", {S("p"), N(1)}));
                       SetMem(a, V("p"), "_x", N(100));
                       SetVar(a, "c", Method(V("p"), "createEmptyMovieClip", {S("c"), N(1)}));
                       SetVar(a, "t", M(V("c"), "transform"));
                       SetMem(a, V("t"), "matrix", Geom("Matrix", {N(2), N(0), N(0), N(2), N(10), N(20)}));
                       Trace(a, Join({M(V("c"), "_xscale"), M(V("c"), "_x"), M(V("c"), "_y"),
                                      Str(M(M(V("c"), "transform"), "concatenatedMatrix"))}));
                       SetVar(a, "k", M(V("t"), "colorTransform"));
                       SetMem(a, V("k"), "alphaMultiplier", N(0.5));
                       Trace(a, M(V("c"), "_alpha")); // a copy: the clip is unchanged
                       SetMem(a, V("t"), "colorTransform", V("k"));
                       Trace(a, Join({M(V("c"), "_alpha"),
                                      M(M(M(V("c"), "transform"), "colorTransform"), "alphaMultiplier")}));
                       SetVar(a, "col", New("Color", {V("c")}));
                       Do(a, Method(V("col"), "setRGB", {N(0x102030)}));
                       Trace(a, Join({Method(V("col"), "getRGB"), M(Method(V("col"), "getTransform"), "rb"),
                                      M(Method(V("col"), "getTransform"), "ra")}));
                   });
         },
         {"200,10,20,(a=2, b=0, c=0, d=2, tx=110, ty=20)", "100", "50,0.5", "1056816,16,0"}},
        {"filters: defaults, copies, clamped records and blend modes",
         [](tools::SwfWriter& w) { w.ShowFrame(); },
         [](PlayedMovie& m)
         {
             RunOn(m,
                   [](Avm1Assembler& a)
                   {
                       a.Stop();
                       SetVar(a, "s", Filter("DropShadowFilter"));
                       Trace(a, Join({M(V("s"), "distance"), M(V("s"), "angle"), M(V("s"), "alpha"),
                                      M(V("s"), "blurX"), M(V("s"), "hideObject")}));
                       SetVar(a, "c", Method(V("this"), "createEmptyMovieClip", {S("c"), N(1)}));
                       SetMem(a, V("c"), "filters",
                              Arr({Filter("BlurFilter", {N(300), N(2), N(3)}),
                                   Filter("GlowFilter", {N(0x00FF00), N(0.5), N(8), N(8), N(2)}),
                                   Filter("BevelFilter"), Filter("ColorMatrixFilter"), Obj({}),
                                   Filter("DisplacementMapFilter")}));
                       SetVar(a, "f", M(V("c"), "filters"));
                       Trace(a, Join({M(V("f"), "length"), M(M(V("f"), "0"), "blurX"),
                                      Op(M(V("f"), "1"), M(M(V("flash"), "filters"), "GlowFilter"),
                                         &Avm1Assembler::InstanceOf),
                                      M(M(V("f"), "2"), "type"), M(M(M(V("f"), "3"), "matrix"), "length")}));
                       SetMem(a, M(V("f"), "0"), "blurX", N(1)); // the clip keeps its own
                       Trace(a, M(M(M(V("c"), "filters"), "0"), "blurX"));
                       SetVar(a, "g", Method(M(V("f"), "1"), "clone"));
                       Trace(a, Join({M(V("g"), "color"), M(V("g"), "alpha")}));
                       SetMem(a, V("c"), "blendMode", S("multiply"));
                       Trace(a, M(V("c"), "blendMode"));
                       SetMem(a, V("c"), "blendMode", N(8));
                       SetMem(a, V("c"), "blendMode", S("unknown"));
                       Trace(a, M(V("c"), "blendMode"));
                   });
             gameswf::character* c = m.Find("c");
             ASSERT_NE(c, nullptr);
             const gameswf::effect& e = c->get_effect();
             EXPECT_EQ(e.m_blend_mode, 8);
             ASSERT_EQ(e.m_filters.size(), 4u);
             EXPECT_EQ(e.m_filters[0].m_type, gameswf::filter::BLUR);
             EXPECT_EQ(e.m_filters[0].m_blur_x, 255.f);
             EXPECT_EQ(e.m_filters[0].m_passes, 3);
             EXPECT_EQ(e.m_filters[1].m_type, gameswf::filter::GLOW);
             EXPECT_EQ(e.m_filters[1].m_color, 0x8000FF00u);
             EXPECT_EQ(e.m_filters[1].m_strength, 2.f);
             EXPECT_EQ(e.m_filters[2].m_type, gameswf::filter::BEVEL);
             EXPECT_EQ(e.m_filters[2].m_highlight_color, 0xFFFFFFFFu);
             EXPECT_TRUE(e.m_filters[2].m_flags & gameswf::filter::FLAG_INNER);
             EXPECT_EQ(e.m_filters[3].m_type, gameswf::filter::COLOR_MATRIX);
             ASSERT_EQ(e.m_filters[3].m_values.size(), 20u);
             EXPECT_EQ(e.m_filters[3].m_values[6], 1.f);
         },
         {"4,45,1,4,false", "4,255,true,inner,20", "255", "65280,0.5", "multiply", "add"}},
    };
    RunTimeline(cases);
}

} // namespace
