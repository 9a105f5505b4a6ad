// Loads from the asset folder: URLs resolved against the asking movie's
// folder and kept in the asset folder, a movie loaded into a clip with the
// MovieClipLoader's events, loadMovie / loadMovieNum / unloadMovie,
// variables into a clip, LoadVars and XML texts, and every way a load fails
// as offline (a scheme, a path leaving the asset folder, a missing file).
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include "DemoMenus.h"
#include "GifWriter.h"
#include "JpegWriter.h"
#include "PngImageWriter.h"
#include "gameswf/loading/local_path.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;
using Lines = std::vector<std::string>;

// Restores the sandbox a test set.
struct SandboxScope
{
    explicit SandboxScope(const char* folder) { gameswf::set_local_sandbox(folder); }
    ~SandboxScope() { gameswf::set_local_sandbox(nullptr); }
};

TEST(LoadingTest, UrlsStayInTheAssetFolder)
{
    SandboxScope sandbox("/game/assets");
    struct Case
    {
        const char* base;
        const char* url;
        const char* path; // null: refused
        const char* reason;
    };
    const Case cases[] = {
        {"/game/assets/menus/", "child.swf", "/game/assets/menus/child.swf", ""},
        {"/game/assets/menus/", "../texts/en.xml", "/game/assets/texts/en.xml", ""},
        {"/game/assets/menus/", "sub\\deep/./x.txt?v=2#top", "/game/assets/menus/sub/deep/x.txt", ""},
        {"", "vars.txt", "/game/assets/vars.txt", ""},
        {"/game/assets/", "/game/assets/a.swf", "/game/assets/a.swf", ""},
        {"/game/assets/menus/", "../../secret.txt", nullptr, "leaves the asset folder"},
        {"/game/assets/", "../../../../etc/passwd", nullptr, "leaves the asset folder"},
        {"/game/assets/", "/etc/passwd", nullptr, "leaves the asset folder"},
        {"/game/assets/", "/game/assets", nullptr, "leaves the asset folder"},
        {"/game/assets/", "/game/assetsX/a.swf", nullptr, "leaves the asset folder"},
        {"/game/assets/", "http://example.invalid/a.swf", nullptr, "offline"},
        {"/game/assets/", "file:///game/assets/a.swf", nullptr, "offline"},
        {"/game/assets/", "C:\\a.swf", nullptr, "offline"},
        {"/game/assets/", "//server/share/a.swf", nullptr, "offline"},
        {"/game/assets/", "", nullptr, "no file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        gameswf::tu_string path, reason;
        const bool ok = gameswf::resolve_local_url(c.base, c.url, &path, &reason);
        EXPECT_EQ(ok, c.path != nullptr);
        if (c.path)
            EXPECT_EQ(path, c.path);
        else
            EXPECT_NE(reason.find(c.reason), gameswf::tu_string::npos) << reason;
    }
}

// A movie for loading: its frame traces its name and its _root's, and it
// defines hello() on its timeline.
std::vector<uint8_t> ChildMovie()
{
    tools::SwfWriter w(8, kStage, 12.f);
    w.Tag(tools::kSwfDoAction,
          Script(
              [](Avm1Assembler& a)
              {
                  a.Stop();
                  Trace(a, Join({S("child frame"), M(V("this"), "_name"),
                                 Un(V("_root"), &Avm1Assembler::TargetPath)}));
                  Function(a, "hello", {}, [](Avm1Assembler& b) { Return(b, S("hello from the child")); });
              }));
    w.ShowFrame();
    w.ShowFrame();
    return w.Fws();
}

struct LoadCase
{
    const char* name;
    std::function<void(Avm1Assembler&)> script; // the root's first frame (stopped)
    Lines traces;                               // after two more frames
    const char* logged = nullptr;               // a log line holding this
};

class LoadingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders.WriteAsset("child.swf", ChildMovie());
        folders.WriteAsset("vars.txt",
                           {'a', '=', '1', '&', 'b', '=', 't', 'w', 'o', '+', 'w', 'o', 'r', 'd', 's'});
        const std::string xml = "<?xml version=\"1.0\"?><menu><item id=\"1\">Play</item></menu>";
        folders.WriteAsset("menu.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
        folders.WriteAsset("broken.swf", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
        folders.WriteSave("outside.swf", ChildMovie());
        folders.WriteAsset("LoadingMenu.swf", tools::DemoLoadingMovie());
        folders.WriteAsset("picture.png", tools::WritePng(tools::GradientPng(6, 4, true)));
        folders.WriteAsset("photo.jpg", tools::WriteJpeg(tools::SolidJpeg(10, 12, 200, 30, 30)));
        folders.WriteAsset("anim.gif", tools::WriteGif(tools::CheckerGif(8, 6)));
        std::vector<uint8_t> cut = tools::WriteGif(tools::CheckerGif(8, 6));
        cut.resize(cut.size() - 8);
        folders.WriteAsset("cut.gif", cut);
        // Links inside the asset folder: one leading out of it, one to a file in it.
        EXPECT_EQ(symlink(folders.Saves().c_str(), folders.AssetPath("escape").c_str()), 0);
        EXPECT_EQ(symlink(folders.AssetPath("child.swf").c_str(), folders.AssetPath("alias.swf").c_str()), 0);
    }
    void Run(const std::vector<LoadCase>& cases)
    {
        for (const LoadCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            TraceCapture capture;
            {
                Avm1Assembler a;
                a.Stop();
                c.script(a);
                PlayedMovie m(ScriptMovie(8, a.Take()));
                ASSERT_TRUE(m.root);
                m.root->advance(0.f, false);
                m.root->advance(0.1f);
                m.root->advance(0.1f);
            }
            EXPECT_EQ(capture.traces, c.traces);
            if (capture.traces != c.traces)
                for (const std::string& line : capture.log)
                    ADD_FAILURE() << "log: " << line;
            if (c.logged)
                EXPECT_TRUE(capture.Logged(c.logged)) << c.logged;
        }
    }

    testsupport::TempFolders folders;
};

// A MovieClipLoader whose listener traces every event.
void Loader(Avm1Assembler& a)
{
    SetVar(a, "mcl", New("MovieClipLoader"));
    SetVar(a, "l", Obj({}));
    SetMem(a, V("l"), "onLoadStart", Fn({"t"}, [](Avm1Assembler& b) { Trace(b, Add(S("start "), V("t"))); }));
    SetMem(a, V("l"), "onLoadProgress",
           Fn({"t", "n", "total"},
              [](Avm1Assembler& b) {
                  Trace(b, Join({S("progress"), V("t"), Op(V("n"), V("total"), &Avm1Assembler::Equals2)}));
              }));
    SetMem(a, V("l"), "onLoadComplete",
           Fn({"t"}, [](Avm1Assembler& b) { Trace(b, Add(S("complete "), V("t"))); }));
    SetMem(a, V("l"), "onLoadInit",
           Fn({"t"},
              [](Avm1Assembler& b) {
                  Trace(b, Join({S("init"), V("t"), Method(V("t"), "hello")}));
              }));
    SetMem(a, V("l"), "onLoadError",
           Fn({"t", "code"},
              [](Avm1Assembler& b) {
                  Trace(b, Join({S("error"), V("t"), V("code")}));
              }));
    Do(a, Method(V("mcl"), "addListener", {V("l")}));
    Do(a, Method(V("this"), "createEmptyMovieClip", {S("holder"), N(1)}));
    SetMem(a, V("holder"), "_x", N(40));
}

TEST_F(LoadingFixture, MovieClipLoaderLoadsIntoAClipWithItsEvents)
{
    Run({
        {"loadClip: start, progress, complete, the movie's first frame, init; the clip keeps its place",
         [](Avm1Assembler& a)
         {
             Loader(a);
             Trace(a, Method(V("mcl"), "loadClip", {S("child.swf"), V("holder")}));
             Trace(a, Add(S("asked "), M(V("holder"), "_totalframes")));
             SetMem(a, V("l"), "onLoadInit",
                    Fn({"t"},
                       [](Avm1Assembler& b)
                       {
                           Trace(b, Join({S("init"), V("t"), Method(V("t"), "hello"), M(V("t"), "_x"),
                                          M(V("t"), "_totalframes"),
                                          M(Method(V("mcl"), "getProgress", {V("t")}), "bytesTotal")}));
                       }));
         },
         {"true", "asked 1", "start _level0.holder", "progress,_level0.holder,true",
          "complete _level0.holder", "child frame,holder,_level0",
          "init,_level0.holder,hello from the child,40,2,"
          "" + std::to_string(ChildMovie().size())}},
        {"loadClip of the demo loading screen: its clips are there at onLoadInit",
         [](Avm1Assembler& a)
         {
             Loader(a);
             SetMem(a, V("l"), "onLoadInit",
                    Fn({"t"},
                       [](Avm1Assembler& b)
                       {
                           Trace(
                               b,
                               Join({S("init"), V("t"),
                                     Un(M(M(V("t"), "loadingMenu"), "loadingMC"), &Avm1Assembler::TargetPath),
                                     M(M(M(M(V("t"), "loadingMenu"), "loadingMC"), "txtLoading"), "_name")}));
                       }));
             Do(a, Method(V("mcl"), "loadClip", {S("LoadingMenu.swf"), V("holder")}));
         },
         {"start _level0.holder", "progress,_level0.holder,true", "complete _level0.holder",
          "init,_level0.holder,_level0.holder.loadingMenu.loadingMC,txtLoading"}},
        {"a missing file, a URL with a scheme and a file that is no movie give onLoadError",
         [](Avm1Assembler& a)
         {
             Loader(a);
             Do(a, Method(V("mcl"), "loadClip", {S("missing.swf"), V("holder")}));
             Do(a, Method(V("mcl"), "loadClip", {S("http://example.invalid/child.swf"), V("holder")}));
             Do(a, Method(V("mcl"), "loadClip", {S("broken.swf"), V("holder")}));
             Trace(a, Method(V("mcl"), "loadClip", {Undef(), V("holder")}));
         },
         {"false", "error,_level0.holder,URLNotFound", "error,_level0.holder,URLNotFound",
          "error,_level0.holder,LoadNeverCompleted"},
         "offline"},
        {"a path that leaves the asset folder is refused though the file is there",
         [](Avm1Assembler& a)
         {
             Loader(a);
             Do(a, Method(V("mcl"), "loadClip", {S("../saves/outside.swf"), V("holder")}));
         },
         {"error,_level0.holder,URLNotFound"},
         "leaves the asset folder"},
    });
}

TEST_F(LoadingFixture, ImagesLoadIntoClipsAndLinksOutOfTheFolderAreRefused)
{
    const auto sizes = [](Avm1Assembler& a)
    {
        Loader(a);
        SetMem(a, V("l"), "onLoadInit",
               Fn({"t"},
                  [](Avm1Assembler& b) {
                      Trace(b, Join({S("init"), V("t"), M(V("t"), "_width"), M(V("t"), "_height"),
                                     M(V("t"), "_x")}));
                  }));
    };
    Run({
        {"a PNG and a JPEG file load as clips of their pixel size",
         [sizes](Avm1Assembler& a)
         {
             sizes(a);
             Do(a, Method(V("mcl"), "loadClip", {S("picture.png"), V("holder")}));
             Do(a, Method(V("this"), "createEmptyMovieClip", {S("other"), N(2)}));
             Do(a, Method(V("mcl"), "loadClip", {S("photo.jpg"), V("other")}));
         },
         {"start _level0.holder", "progress,_level0.holder,true", "complete _level0.holder",
          "init,_level0.holder,6,4,40", "start _level0.other", "progress,_level0.other,true",
          "complete _level0.other", "init,_level0.other,10,12,0"}},
        {"a GIF file loads as a clip of its pixel size",
         [sizes](Avm1Assembler& a)
         {
             sizes(a);
             Do(a, Method(V("mcl"), "loadClip", {S("anim.gif"), V("holder")}));
         },
         {"start _level0.holder", "progress,_level0.holder,true", "complete _level0.holder",
          "init,_level0.holder,8,6,40"}},
        {"a cut GIF file is refused",
         [sizes](Avm1Assembler& a)
         {
             sizes(a);
             Do(a, Method(V("mcl"), "loadClip", {S("cut.gif"), V("holder")}));
         },
         {"error,_level0.holder,LoadNeverCompleted"},
         "the GIF data does not decode"},
        {"a link in the asset folder that leads out of it is refused like a \"..\" path",
         [sizes](Avm1Assembler& a)
         {
             sizes(a);
             Do(a, Method(V("mcl"), "loadClip", {S("escape/outside.swf"), V("holder")}));
         },
         {"error,_level0.holder,URLNotFound"},
         "leaves the asset folder"},
        {"a link to a file inside the folder loads",
         [](Avm1Assembler& a)
         {
             Loader(a);
             Do(a, Method(V("mcl"), "loadClip", {S("alias.swf"), V("holder")}));
         },
         {"start _level0.holder", "progress,_level0.holder,true", "complete _level0.holder",
          "child frame,holder,_level0", "init,_level0.holder,hello from the child"}},
    });
}

TEST_F(LoadingFixture, LoadMovieLevelsAndUnloading)
{
    Run({
        {"loadMovie into a clip by path, loadMovieNum into a level, unloadMovie",
         [](Avm1Assembler& a)
         {
             Do(a, Method(V("this"), "createEmptyMovieClip", {S("box"), N(1)}));
             Do(a, Method(V("box"), "loadMovie", {S("child.swf")}));
             a.GetUrl("child.swf", "_level2");
             SetMem(a, V("this"), "onEnterFrame",
                    Fn({},
                       [](Avm1Assembler& b)
                       {
                           Trace(b, Join({M(V("box"), "_totalframes"),
                                          Un(V("_level2"), &Avm1Assembler::TargetPath),
                                          Method(V("_level2"), "hello")}));
                           Do(b, Method(V("box"), "unloadMovie"));
                           b.GetUrl("", "_level2");
                           Trace(b, Join({M(V("box"), "_totalframes"),
                                          Un(V("_level2"), &Avm1Assembler::TypeOf)}));
                           SetMem(b, V("this"), "onEnterFrame", Undef());
                       }));
         },
         {"child frame,box,_level0", "child frame,,_level0", "2,_level2,hello from the child",
          "2,undefined"}},
        {"the compiled forms: GetURL to _levelN, GetURL2 with the target flag",
         [](Avm1Assembler& a)
         {
             Do(a, Method(V("this"), "createEmptyMovieClip", {S("box"), N(1)}));
             a.GetUrl("child.swf", "_level1");
             a.PushString("child.swf").PushString("box").GetUrl2(0x40);
         },
         {"child frame,,_level0", "child frame,box,_level0"}},
    });
}

TEST_F(LoadingFixture, VariablesLoadVarsAndXml)
{
    Run({
        {"loadVariables into a clip, then its data event",
         [](Avm1Assembler& a)
         {
             Do(a, Method(V("this"), "createEmptyMovieClip", {S("box"), N(1)}));
             SetMem(a, V("box"), "onData",
                    Fn({},
                       [](Avm1Assembler& b) {
                           Trace(b, Join({S("data"), M(V("this"), "a"), M(V("this"), "b")}));
                       }));
             Do(a, Method(V("box"), "loadVariables", {S("vars.txt")}));
         },
         {"data,1,two words"}},
        {"LoadVars: the variables, the bytes, onLoad; a failed load gives onLoad(false)",
         [](Avm1Assembler& a)
         {
             SetVar(a, "lv", New("LoadVars"));
             SetMem(a, V("lv"), "onLoad",
                    Fn({"ok"},
                       [](Avm1Assembler& b)
                       {
                           Trace(b, Join({S("vars"), V("ok"), M(V("this"), "a"),
                                          Method(V("this"), "getBytesLoaded"), M(V("this"), "loaded")}));
                       }));
             Do(a, Method(V("lv"), "load", {S("vars.txt")}));
             SetVar(a, "bad", New("LoadVars"));
             SetMem(a, V("bad"), "onLoad",
                    Fn({"ok"}, [](Avm1Assembler& b) { Trace(b, Add(S("bad "), V("ok"))); }));
             Do(a, Method(V("bad"), "load", {S("../outside.txt")}));
         },
         {"vars,true,1,15,true", "bad false"},
         "leaves the asset folder"},
        {"XML.load parses the file and tells onLoad; onData can take the text itself",
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", New("XML"));
             SetMem(a, V("x"), "ignoreWhite", B(true));
             SetMem(a, V("x"), "onLoad",
                    Fn({"ok"},
                       [](Avm1Assembler& b)
                       {
                           Emit item = M(M(V("this"), "firstChild"), "firstChild");
                           Trace(b, Join({S("xml"), V("ok"), M(M(V("this"), "firstChild"), "nodeName"),
                                          M(M(item, "attributes"), "id"),
                                          M(M(item, "firstChild"), "nodeValue"), M(V("this"), "xmlDecl")}));
                       }));
             Do(a, Method(V("x"), "load", {S("menu.xml")}));
             SetVar(a, "raw", New("XML"));
             SetMem(a, V("raw"), "onData",
                    Fn({"text"}, [](Avm1Assembler& b) { Trace(b, M(V("text"), "length")); }));
             Do(a, Method(V("raw"), "load", {S("menu.xml")}));
             SetVar(a, "far", New("XML"));
             SetMem(a, V("far"), "onLoad",
                    Fn({"ok"}, [](Avm1Assembler& b) { Trace(b, Add(S("far "), V("ok"))); }));
             Do(a, Method(V("far"), "load", {S("https://example.invalid/menu.xml")}));
         },
         {"xml,true,menu,1,Play,<?xml version=\"1.0\"?>", "58", "far false"}},
    });
}

} // namespace
