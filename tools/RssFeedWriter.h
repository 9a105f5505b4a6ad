// Writer of RSS 2.0 documents with the advertisement feed's item fields, for
// the tests and fuzz seeds of the XML layer and the RSS reader. Contents are
// written as they are, so a test can put entities, character references,
// CDATA sections or broken markup in them on purpose.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools
{

// Child elements in order: name, then the raw content between its tags.
using XmlFields = std::vector<std::pair<std::string, std::string>>;

struct RssChannelSpec
{
    XmlFields fields;              // "title", "link", "description", ...
    std::vector<XmlFields> items;  // each written as an "item" element
};

// "<?xml ...?>" (unless prolog is empty), then
// <rss version="2.0"><channel>fields<item>fields</item>...</channel>...</rss>.
std::string WriteRssFeed(const std::vector<RssChannelSpec>& channels,
                         const std::string& prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// An item with every field of the advertisement feed, the values derived from tag.
XmlFields AdvertisementItem(const std::string& tag);

// depth nested elements named name around text: <a><a>text</a></a>.
std::string NestedElements(const std::string& name, int depth, const std::string& text = "");

} // namespace tools
