// libFuzzer target of the XML layer and the RSS reader: the input is parsed
// as a document; a refused one must be empty, a kept one must hold no more
// than the caps allow. Its "rss" element is read into the model and every
// text of the model goes through trimHTMLstr.
#include "lib/Orvalt/src/Online/Common/rss.h"
#include "lib/SlimXml/XmlDocument.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Walks the tree: no deeper, no more elements and no more text than the caps.
void Walk(const slim::XmlNode& node, size_t depth, size_t& elements, size_t& text)
{
    if (depth > slim::XmlDocument::kMaxDepth)
        std::abort();
    text += node.Text().size();
    for (size_t i = 0; i < node.ChildCount(); ++i)
    {
        ++elements;
        Walk(*node.ChildAt(i), depth + 1, elements, text);
    }
}

void Trim(const std::string& text)
{
    const std::string plain = OrvaltRss::trimHTMLstr(text);
    if (plain.find('<') != std::string::npos)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)ready;
    if (size > (1 << 18))
        return 0;
    slim::XmlDocument doc;
    const bool parsed = doc.Parse(reinterpret_cast<const char*>(data), size);
    if (!parsed && !doc.IsEmpty())
        std::abort();
    if (parsed && doc.ChildCount() != 1)
        std::abort();
    size_t elements = 0;
    size_t text = 0;
    Walk(doc, 0, elements, text);
    if (elements > slim::XmlDocument::kMaxNodes || text > slim::XmlDocument::kMaxTextBytes)
        std::abort();
    OrvaltRss::rss feed;
    feed.read(doc.Child("rss"));
    feed.read(&doc);
    const OrvaltRss::rss copy = feed;
    for (const OrvaltRss::channel& channel : copy.channels)
    {
        Trim(channel.title);
        Trim(channel.description);
        for (const OrvaltRss::item& item : channel.items)
        {
            Trim(item.title);
            Trim(item.description);
            Trim(item.fileSize);
        }
    }
    return 0;
}
