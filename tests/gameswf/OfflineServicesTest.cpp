// The classes of services the phone's player has not: each operation fails
// as on a player without the service (false, null, an error status on the
// next frame) and the script goes on.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"
#include "TimelineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace gameswf_test;
using tools::Avm1Assembler;

Emit StatusTracer(const std::string& tag)
{
    return Fn({"info"},
              [tag](Avm1Assembler& b) {
                  Trace(b, Join({S(tag), M(V("info"), "level"), M(V("info"), "code")}));
              });
}

TEST(OfflineServicesTest, OperationsFailAndScriptsGoOn)
{
    RunTimeline({
        {"streams, connections, files, printing, menus and devices",
         [](tools::SwfWriter& w)
         {
             w.Tag(
                 tools::kSwfDoAction,
                 Script(
                     [](Avm1Assembler& a)
                     {
                         a.Stop();
                         SetVar(a, "nc", New("NetConnection"));
                         SetMem(a, V("nc"), "onStatus", StatusTracer("nc"));
                         SetVar(a, "local", New("NetConnection"));
                         Trace(a,
                               Join({Method(V("nc"), "connect", {S("rtmp://example.invalid/app")}),
                                     Method(V("local"), "connect", {Null()}), M(V("local"), "isConnected")}));
                         SetVar(a, "ns", New("NetStream", {V("local")}));
                         SetMem(a, V("ns"), "onStatus", StatusTracer("ns"));
                         Do(a, Method(V("ns"), "play", {S("intro.flv")}));
                         SetVar(a, "lc", New("LocalConnection"));
                         Trace(a, Join({Method(V("lc"), "connect", {S("menu")}), Method(V("lc"), "domain"),
                                        Method(New("PrintJob"), "start"), Method(V("Camera"), "get"),
                                        Method(V("Microphone"), "get"),
                                        M(M(M(V("flash"), "external"), "ExternalInterface"), "available")}));
                         Emit file = [](Avm1Assembler& b)
                         {
                             b.PushInt(0).PushString("flash").GetVariable().PushString("net").GetMember();
                             b.PushString("FileReference").NewMethod();
                         };
                         Trace(a, Method(file, "browse"));
                         SetVar(a, "menu", New("ContextMenu"));
                         Do(a, Method(V("menu"), "hideBuiltInItems"));
                         Do(a, Method(M(V("menu"), "customItems"), "push",
                                      {New("ContextMenuItem", {S("About")})}));
                         SetVar(a, "copy", Method(V("menu"), "copy"));
                         Trace(a, Join({M(M(V("menu"), "builtInItems"), "print"),
                                        M(M(M(V("copy"), "customItems"), "0"), "caption"),
                                        M(M(M(V("copy"), "customItems"), "0"), "enabled")}));
                         Trace(a, S("still running"));
                     }));
             w.ShowFrame();
         },
         [](PlayedMovie& m) { Step(m); },
         {"false,true,true", "false,localhost,false,null,null,false", "false", "false,About,true",
          "still running", "nc,error,NetConnection.Connect.Failed",
          "ns,error,NetStream.Play.StreamNotFound"}},
    });
}

} // namespace
