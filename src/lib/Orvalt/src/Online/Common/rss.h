// The model of an RSS 2.0 feed with the extra item fields of the service's
// advertisement feed: channels, each with its items, read from an element of
// a parsed document (slim). All three are plain values: copies copy every
// text and list; a new one is empty. Reading appends: reading the same feed
// twice lists its channels twice. Writing is not supported: the write
// operations do nothing. The names live in their own namespace, apart from
// the chat library's.
#pragma once

#include <string>
#include <vector>

namespace slim
{
class XmlNode;
}

namespace OrvaltRss
{

struct item
{
    std::string title;
    std::string description;
    std::string link;
    std::string attachment_id;
    std::string fileType;
    std::string fileSize; // numbers stay texts, as the feed writes them
    std::string width;
    std::string height;
    std::string times;

    // The text of each child element of the same name ("attachment_id",
    // "fileType", "fileSize", ...); a missing child leaves its field as it
    // was. A null node reads nothing.
    void read(const slim::XmlNode* node);
    void write(slim::XmlNode* node) const;
};

struct channel
{
    std::string title;
    std::string link;
    std::string description;
    std::vector<item> items;

    // "title", "link" and "description" as for an item, then every child
    // "item", in order, appended as a new item read from it.
    void read(const slim::XmlNode* node);
    void write(slim::XmlNode* node) const;
};

struct rss
{
    std::vector<channel> channels;

    // Every child "channel" of node (normally the "rss" element), in order,
    // appended as a new channel read from it.
    void read(const slim::XmlNode* node);
    void write(slim::XmlNode* node) const;
};

// Plain text from a text with HTML markup: first the entities "&lt;", "&gt;",
// "&amp;", "&quot;" and "&apos;" are decoded, each one all over the text
// before the next (so "&amp;amp;" becomes "&" and "&lt;b&gt;" a tag); then
// every tag, from a "<" through the first ">" after it, is removed; a "<"
// with no ">" after it removes the rest of the text. A ">" alone stays.
std::string trimHTMLstr(std::string text);

} // namespace OrvaltRss
