#include "RssFeedWriter.h"

namespace tools
{

namespace
{
void WriteFields(std::string& out, const XmlFields& fields)
{
    for (const auto& field : fields)
        out += "<" + field.first + ">" + field.second + "</" + field.first + ">";
}
} // namespace

std::string WriteRssFeed(const std::vector<RssChannelSpec>& channels, const std::string& prolog)
{
    std::string out = prolog + "<rss version=\"2.0\">";
    for (const RssChannelSpec& channel : channels)
    {
        out += "<channel>";
        WriteFields(out, channel.fields);
        for (const XmlFields& item : channel.items)
        {
            out += "<item>";
            WriteFields(out, item);
            out += "</item>";
        }
        out += "</channel>";
    }
    return out + "</rss>\n";
}

XmlFields AdvertisementItem(const std::string& tag)
{
    return {{"title", "Title " + tag},     {"description", "About " + tag},
            {"link", "http://ads.test/" + tag}, {"attachment_id", "a-" + tag},
            {"fileType", "png"},            {"fileSize", "1024"},
            {"width", "320"},               {"height", "48"},
            {"times", "3"}};
}

std::string NestedElements(const std::string& name, int depth, const std::string& text)
{
    std::string out;
    for (int i = 0; i < depth; ++i)
        out += "<" + name + ">";
    out += text;
    for (int i = 0; i < depth; ++i)
        out += "</" + name + ">";
    return out;
}

} // namespace tools
