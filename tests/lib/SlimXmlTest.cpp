// The XML layer over expat: the tree it builds, the text forms a real parser
// resolves, the encodings, and the documents it refuses whole (malformed,
// past a cap, reaching outside the text), each with one log line.
#include "lib/SlimXml/XmlDocument.h"
#include "RssFeedWriter.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using slim::XmlDocument;
using slim::XmlNode;

// Child and Children look up direct children by their full name, prefix included, while ChildAt
// counts all child elements whatever their name. The feed holds three x:item and one note, so the
// note sits at index 1 and index 4 is past the end.
TEST(SlimXmlTest, ElementsKeepTheirTextAndTheirChildrenInOrder)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<?xml version=\"1.0\"?>\n<feed a=\"1\"><x:item>one</x:item><note>n</note>"
                          "<x:item>two<inner>deep</inner> again</x:item><x:item/></feed>"));
    EXPECT_FALSE(doc.IsEmpty());
    // The document is itself a node, with an empty name and the root element as its child.
    EXPECT_EQ(doc.Name(), "");
    const XmlNode* feed = doc.Child("feed");
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->ChildCount(), 4u);
    EXPECT_EQ(feed->ChildAt(1), feed->Child("note"));
    EXPECT_EQ(feed->ChildAt(4), nullptr);
    const std::vector<const XmlNode*> items = feed->Children("x:item");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Text(), "one");
    EXPECT_EQ(items[1]->Text(), "two again"); // a child's text is its own
    EXPECT_EQ(items[1]->Child("inner")->Text(), "deep");
    EXPECT_EQ(items[2]->Text(), "");
    EXPECT_EQ(feed->Child("x:item"), items[0]);
    EXPECT_EQ(feed->Child("note")->Text(), "n");
    EXPECT_EQ(feed->Child("missing"), nullptr);
    EXPECT_EQ(feed->Child(nullptr), nullptr);
    EXPECT_TRUE(feed->Children("missing").empty());
    EXPECT_EQ(doc.Child("x:item"), nullptr); // only the root is the document's child
}

// The expected text is UTF-8 whatever the source encoding: the single byte E9 in ISO-8859-1 and
// the pair E9 00 in UTF-16 both come out as C3 A9.
TEST(SlimXmlTest, TextFormsAreResolvedByTheParser)
{
    struct Case
    {
        const char* name;
        std::string document;
        std::string text;
    };
    // The UTF-16 case passes its length because the literal contains zero bytes, at which a plain
    // C string would end: 2 bytes of byte-order mark plus 8 characters of 2 bytes make 18.
    const std::vector<Case> cases = {
        {"predefined entities", "<t>&lt;b&gt; &amp; &quot;q&quot; &apos;a&apos;</t>", "<b> & \"q\" 'a'"},
        {"character references", "<t>&#233;&#x20AC;&#x1F600;</t>", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"CDATA keeps markup", "<t>a<![CDATA[<b>&amp;</b>]]>z</t>", "a<b>&amp;</b>z"},
        {"comments and instructions dropped", "<t>a<!-- <x>no</x> --><?pi data?>b</t>", "ab"},
        {"internal entity", "<!DOCTYPE t [<!ENTITY who \"W&#246;rld\">]><t>Hello &who;</t>",
         "Hello W\xC3\xB6rld"},
        {"blanks kept", "<t>  two\n lines </t>", "  two\n lines "},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<t>\xC3\xA9</t>", "\xC3\xA9"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>caf\xE9</t>", "caf\xC3\xA9"},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFE<\0t\0>\0\xE9\0<\0/\0t\0>\0", 18), "\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XmlDocument doc;
        ASSERT_TRUE(doc.Parse(c.document));
        ASSERT_NE(doc.Child("t"), nullptr);
        EXPECT_EQ(doc.Child("t")->Text(), c.text);
    }
}

// Each bad text is parsed into a document that already holds a tree. The failed Parse must leave
// it empty, with neither the old tree nor the part read before the error.
TEST(SlimXmlTest, ABadDocumentIsRefusedWholeWithOneLogLine)
{
    // Stands in the bad documents as content that must not turn up in the log: the line may name
    // the cause but not quote the text.
    const std::string marker = "MARKER-TEXT";
    // Ten levels of ten references each: 10^10 copies of the marker.
    std::string laughs = "<!DOCTYPE t [<!ENTITY a0 \"" + marker + "\">";
    // Each entity refers ten times to the one below, so a1 expands to 10 markers (110 bytes) and
    // a2 to 100. A short text thus grows to about 110 GB at a10 unless the parser gives up early.
    for (int level = 1; level <= 10; ++level)
    {
        laughs += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&a" + std::to_string(level - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><t>&a10;</t>";
    std::string wide = "<t>";
    for (size_t i = 0; i < XmlDocument::kMaxNodes; ++i)
        wide += "<e/>"; // with the root, one element past the cap
    wide += "</t>";
    struct Case
    {
        const char* name;
        std::string document;
        const char* cause; // what the log line says
    };
    // The cause is a fragment looked for in the log line, so the rest of the wording may change
    // without breaking the test.
    const std::vector<Case> cases = {
        {"empty", "", "no text"},
        {"not closed", "<t><a>" + marker + "</a>", "at line 1"},
        {"crossed tags", "<t><a>" + marker + "</t></a>", "mismatched tag"},
        {"two roots", "<t/><u>" + marker + "</u>", "junk after document element"},
        {"undefined entity", "<t>&nbsp;" + marker + "</t>", "undefined entity"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><t>" + marker + "</t>", "encoding"},
        {"too deep", tools::NestedElements("d", static_cast<int>(XmlDocument::kMaxDepth) + 1, marker),
         "nested too deep"},
        {"too many elements", wide, "too many elements"},
        {"too much text", "<t>" + std::string(XmlDocument::kMaxTextBytes + 1, 'x') + "</t>", "too much text"},
        {"entity amplification", laughs, "refused"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the good document is parsed, so the count of one also
        // shows that a successful Parse logs nothing.
        testsupport::LogCapture log;
        XmlDocument doc;
        ASSERT_TRUE(doc.Parse("<old>kept?</old>"));
        EXPECT_FALSE(doc.Parse(c.document));
        EXPECT_TRUE(doc.IsEmpty());
        EXPECT_EQ(doc.Child("old"), nullptr);
        const std::vector<testsupport::LogLine> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, XmlDocument::kLogTag);
        EXPECT_NE(lines[0].text.find(c.cause), std::string::npos) << lines[0].text;
        EXPECT_EQ(lines[0].text.find(marker), std::string::npos) << lines[0].text;
    }
    // A null pointer with a length that is not zero must be refused, not read.
    XmlDocument doc;
    EXPECT_FALSE(doc.Parse(nullptr, 4));
    EXPECT_TRUE(doc.IsEmpty());
}

// The counterpart of the refused documents: the caps are inclusive, so a text exactly at the limit
// must pass where one more level, element or byte fails.
TEST(SlimXmlTest, ADocumentJustInsideTheCapsIsKept)
{
    XmlDocument deep;
    ASSERT_TRUE(deep.Parse(tools::NestedElements("d", static_cast<int>(XmlDocument::kMaxDepth), "bottom")));
    // The walk starts at the document, which is not a level itself, so kMaxDepth steps end at the
    // innermost element.
    const XmlNode* node = &deep;
    for (size_t i = 0; i < XmlDocument::kMaxDepth; ++i)
        node = node->Child("d");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), "bottom");

    std::string wide = "<t>";
    // Counting from 1 leaves room for the root, which takes one of the kMaxNodes places; hence
    // kMaxNodes - 1 children below.
    for (size_t i = 1; i < XmlDocument::kMaxNodes; ++i)
        wide += "<e/>";
    wide += "</t>";
    XmlDocument many;
    ASSERT_TRUE(many.Parse(wide));
    EXPECT_EQ(many.Child("t")->Children("e").size(), XmlDocument::kMaxNodes - 1);

    XmlDocument text;
    ASSERT_TRUE(text.Parse("<t>" + std::string(XmlDocument::kMaxTextBytes, 'x') + "</t>"));
    EXPECT_EQ(text.Child("t")->Text().size(), XmlDocument::kMaxTextBytes);
}

// Covers three ways out of the text: an external entity, an external DTD and an external parameter
// entity. Parsing must succeed each time with the reference adding nothing, so "a&s;b" becomes
// "ab".
TEST(SlimXmlTest, NothingOutsideTheTextIsRead)
{
    testsupport::TempFolders folders;
    const std::string secretPath = folders.AssetPath("secret.txt");
    const std::string dtdPath = folders.AssetPath("outside.dtd");
    // The files really exist with telling content, so a parser that did fetch them would show it
    // in the text; with missing files the test would prove little.
    std::ofstream(secretPath) << "FROM-THE-FILE";
    std::ofstream(dtdPath) << "<!ENTITY inside \"FROM-THE-DTD\">";

    XmlDocument external;
    ASSERT_TRUE(external.Parse("<!DOCTYPE t [<!ENTITY s SYSTEM \"file://" + secretPath + "\">]><t>a&s;b</t>"));
    EXPECT_EQ(external.Child("t")->Text(), "ab");

    // An entity the unread outside DTD would declare is skipped, not fetched.
    XmlDocument withDtd;
    ASSERT_TRUE(withDtd.Parse("<!DOCTYPE t SYSTEM \"file://" + dtdPath + "\"><t>a&inside;b</t>"));
    EXPECT_EQ(withDtd.Child("t")->Text(), "ab");

    // Once %p; is left unread, the parser cannot know whether it declares "inside", so the
    // reference is skipped. Without such an outside part an undeclared entity is an error, as in
    // the "undefined entity" case.
    XmlDocument parameter;
    ASSERT_TRUE(parameter.Parse("<!DOCTYPE t [<!ENTITY % p SYSTEM \"file://" + dtdPath +
                                "\"> %p;]><t>a&inside;b</t>"));
    EXPECT_EQ(parameter.Child("t")->Text(), "ab");
}

} // namespace
