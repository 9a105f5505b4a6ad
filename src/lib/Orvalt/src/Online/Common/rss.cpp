#include "lib/Orvalt/src/Online/Common/rss.h"

#include "lib/SlimXml/XmlNode.h"

namespace OrvaltRss
{

namespace
{
// The text of node's child element name into field, when there is one.
void ReadChild(const slim::XmlNode* node, const char* name, std::string& field)
{
    if (const slim::XmlNode* child = node->Child(name))
        field = child->Text();
}

// Replaces every occurrence of entity by its character, searching again from
// the start after each replacement, until none is left. Done in one pass: an
// occurrence can only appear (through a replacement) at the end of what is
// already written, so checking the written text's end after each character
// gives the same result without rescanning.
void Decode(std::string& text, const char* entity, char character)
{
    const std::string pattern(entity);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        out.push_back(c);
        while (out.size() >= pattern.size() &&
               out.compare(out.size() - pattern.size(), pattern.size(), pattern) == 0)
        {
            out.resize(out.size() - pattern.size());
            out.push_back(character);
        }
    }
    text.swap(out);
}

// Removes every tag: from a "<" through the first ">" after it, or through
// the end when none follows. One pass: after a removal the search goes on
// where the tag was, which is where the next character after it now stands.
void RemoveTags(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] != '<')
        {
            out.push_back(text[at]);
            continue;
        }
        const size_t close = text.find('>', at);
        if (close == std::string::npos)
            break;
        at = close;
    }
    text.swap(out);
}
} // namespace

void item::read(const slim::XmlNode* node)
{
    if (!node)
        return;
    ReadChild(node, "title", title);
    ReadChild(node, "description", description);
    ReadChild(node, "link", link);
    ReadChild(node, "attachment_id", attachment_id);
    ReadChild(node, "fileType", fileType);
    ReadChild(node, "fileSize", fileSize);
    ReadChild(node, "width", width);
    ReadChild(node, "height", height);
    ReadChild(node, "times", times);
}

void item::write(slim::XmlNode*) const {}

void channel::read(const slim::XmlNode* node)
{
    if (!node)
        return;
    ReadChild(node, "title", title);
    ReadChild(node, "link", link);
    ReadChild(node, "description", description);
    for (const slim::XmlNode* child : node->Children("item"))
    {
        items.emplace_back();
        items.back().read(child);
    }
}

void channel::write(slim::XmlNode*) const {}

void rss::read(const slim::XmlNode* node)
{
    if (!node)
        return;
    for (const slim::XmlNode* child : node->Children("channel"))
    {
        channels.emplace_back();
        channels.back().read(child);
    }
}

void rss::write(slim::XmlNode*) const {}

std::string trimHTMLstr(std::string text)
{
    Decode(text, "&lt;", '<');
    Decode(text, "&gt;", '>');
    Decode(text, "&amp;", '&');
    Decode(text, "&quot;", '"');
    Decode(text, "&apos;", '\'');
    RemoveTags(text);
    return text;
}

} // namespace OrvaltRss
