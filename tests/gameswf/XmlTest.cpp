// XML and XMLNode as tables of scripts with their trace lines: parsing
// (attributes, entities, CDATA, comments, declarations, white space, the
// status of malformed text), walking, building and writing trees back.
#include "RuntimeFixtures.h"
#include "ScriptBuilder.h"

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

Emit Xml(const std::string& text)
{
    return New("XML", {S(text)});
}

Emit Child(Emit node, int index)
{
    return M(M(node, "childNodes"), std::to_string(index));
}

Emit Status(const std::string& text)
{
    return M(Xml(text), "status");
}

TEST(XmlTest, ParsingWalkingAndWriting)
{
    const std::vector<TraceCase> cases = {
        {"elements, attributes, text, siblings and parents",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", Xml("<menu id=\"main\" v='2'><item>Play</item><item>Quit</item></menu>"));
             SetVar(a, "menu", M(V("x"), "firstChild"));
             Trace(a, Join({M(V("menu"), "nodeName"), M(V("menu"), "nodeType"),
                            M(M(V("menu"), "attributes"), "id"), M(M(V("menu"), "attributes"), "v"),
                            M(M(V("menu"), "childNodes"), "length")}));
             SetVar(a, "second", M(M(V("menu"), "firstChild"), "nextSibling"));
             Trace(a, Join({M(M(V("second"), "firstChild"), "nodeValue"),
                            M(M(V("second"), "firstChild"), "nodeType"),
                            M(M(V("second"), "parentNode"), "nodeName"),
                            M(M(M(V("second"), "previousSibling"), "firstChild"), "nodeValue"),
                            M(V("second"), "nextSibling"), Method(V("second"), "hasChildNodes"),
                            M(V("x"), "status")}));
             Trace(a, V("x"));
         },
         {"menu,1,main,2,2", "Quit,3,menu,Play,null,true,0",
          "<menu id=\"main\" v=\"2\"><item>Play</item><item>Quit</item></menu>"}},
        {"entities, CDATA and comments; text written back escaped",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x",
                    Xml("<t a=\"&lt;&amp;&quot;\">x &gt; 1 &#65;&#x42; &unknown;<!-- gone "
                        "--><![CDATA[<b>&amp;]]></t>"));
             SetVar(a, "t", M(V("x"), "firstChild"));
             Trace(a, Join({M(M(V("t"), "attributes"), "a"), M(M(V("t"), "firstChild"), "nodeValue"),
                            M(M(V("t"), "lastChild"), "nodeValue"), M(M(V("t"), "childNodes"), "length")}));
             Trace(a, V("x"));
         },
         {"<&\",x > 1 AB &unknown;,<b>&amp;,2",
          "<t a=\"&lt;&amp;&quot;\">x &gt; 1 AB &amp;unknown;&lt;b&gt;&amp;amp;</t>"}},
        {"declarations kept as text; ignoreWhite drops white text",
         8,
         [](Avm1Assembler& a)
         {
             const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE menu><a>\n  <b/>\n</a>";
             SetVar(a, "x", Xml(text));
             Trace(a, Join({M(V("x"), "xmlDecl"), M(V("x"), "docTypeDecl"),
                            M(M(M(V("x"), "firstChild"), "childNodes"), "length")}));
             SetVar(a, "y", New("XML"));
             SetMem(a, V("y"), "ignoreWhite", B(true));
             Do(a, Method(V("y"), "parseXML", {S(text)}));
             Trace(a, Join({M(M(M(V("y"), "firstChild"), "childNodes"), "length"), V("y")}));
         },
         {"<?xml version=\"1.0\"?>,<!DOCTYPE menu>,3",
          "1,<?xml version=\"1.0\"?><!DOCTYPE menu><a><b /></a>"}},
        {"malformed text gives its status and the tree read so far",
         8,
         [](Avm1Assembler& a)
         {
             Trace(a,
                   Join({Status("<a><b></a>"), Status("</a>"), Status("<a x=\"1></a>"), Status("<a><!-- x"),
                         Status("<a><![CDATA[x"), Status("<?xml x"), Status("<!DOCTYPE x"),
                         Status("<a x></a>"), Status("<a>"), Status("plain text")}));
             SetVar(a, "x", Xml("<a><b>kept</b><c>"));
             Trace(a, Join({M(V("x"), "status"), M(M(M(V("x"), "firstChild"), "firstChild"), "nodeName")}));
         },
         {"-9,-10,-8,-5,-2,-3,-4,-6,-9,0", "-9,b"}},
        {"building: createElement, createTextNode, appendChild, insertBefore, removeNode, cloneNode",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", New("XML"));
             SetVar(a, "root", Method(V("x"), "createElement", {S("list")}));
             Do(a, Method(V("x"), "appendChild", {V("root")}));
             SetVar(a, "one", Method(V("x"), "createElement", {S("one")}));
             SetVar(a, "two", Method(V("x"), "createElement", {S("two")}));
             Do(a, Method(V("root"), "appendChild", {V("two")}));
             Do(a, Method(V("root"), "insertBefore", {V("one"), V("two")}));
             Do(a, Method(V("one"), "appendChild", {Method(V("x"), "createTextNode", {S("a<b")})}));
             SetMem(a, M(V("two"), "attributes"), "k", S("v"));
             Trace(a, V("x"));
             SetVar(a, "copy", Method(V("root"), "cloneNode", {B(true)}));
             Do(a, Method(V("two"), "removeNode"));
             Do(a, Method(V("root"), "appendChild", {V("root")})); // a node never holds its ancestor
             Trace(a, Join({V("x"), V("copy"), M(V("copy"), "parentNode"),
                            Method(V("root"), "cloneNode", {B(false)})}));
             Do(a, Method(V("one"), "appendChild", {M(V("one"), "firstChild")})); // moves to the end: stays
             SetVar(a, "n", New("XMLNode", {N(3), S("loose")}));
             Trace(a, Join({M(V("n"), "nodeType"), M(V("n"), "nodeName"), V("n"),
                            Op(V("x"), M(V("flash"), "nothing"), &Avm1Assembler::Equals2),
                            Op(V("x"), V("XMLNode"), &Avm1Assembler::InstanceOf)}));
         },
         {"<list><one>a&lt;b</one><two k=\"v\" /></list>",
          "<list><one>a&lt;b</one></list>,<list><one>a&lt;b</one><two k=\"v\" /></list>,null,<list />",
          "3,null,loose,false,true"}},
        {"namespaces of prefixes",
         8,
         [](Avm1Assembler& a)
         {
             SetVar(a, "x", Xml("<r xmlns:m=\"urn:menu\"><m:item/></r>"));
             SetVar(a, "item", M(M(V("x"), "firstChild"), "firstChild"));
             Trace(a, Join({M(V("item"), "localName"), M(V("item"), "prefix"),
                            Method(V("item"), "getNamespaceForPrefix", {S("m")}),
                            Method(V("item"), "getPrefixForNamespace", {S("urn:menu")}),
                            Method(V("item"), "getNamespaceForPrefix", {S("z")})}));
         },
         {"item,m,urn:menu,m,null"}},
    };
    RunTable(cases);
}

} // namespace
