// The RSS model read from parsed feeds, and the HTML-to-text function.
#include "lib/Orvalt/src/Online/Common/rss.h"
#include "RssFeedWriter.h"
#include "lib/SlimXml/XmlDocument.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using OrvaltRss::trimHTMLstr;

// Parses the text once and reads its "rss" element into one model times times. The document dies
// on return, so the checks also need the model to own its strings. Parse's outcome isn't tested
// here; a refused document shows up as a model with no channels.
OrvaltRss::rss ReadFeed(const std::string& document, int times = 1)
{
    slim::XmlDocument doc;
    doc.Parse(document);
    OrvaltRss::rss feed;
    for (int i = 0; i < times; ++i)
        feed.read(doc.Child("rss"));
    return feed;
}

TEST(OrvaltRssTest, TrimHtmlDecodesInOrderThenRemovesTags)
{
    struct Case
    {
        const char* text;
        const char* plain;
    };
    // Each row pairs a raw text with the exact result. In "a>b<c>d" the first ">" stays because no
    // "<" opened before it, while "<c>" goes. "&amp;amp;amp;" shrinks step by step through
    // "&amp;amp;" and "&amp;" to "&".
    const Case cases[] = {
        {"a<b>c</b>d", "acd"},
        {"x&lt;i&gt;y", "xy"},               // decoded markup is markup
        {"1 &gt; 0", "1 > 0"},               // a ">" alone stays
        {"keep<drop the rest", "keep"},      // a "<" with no ">" ends the text
        {"a>b<c>d", "a>bd"},
        {"&amp;amp;", "&"},                  // encoded twice, decoded down to one
        {"&amp;amp;amp; &amp;", "& &"},
        {"&amp;lt;b&amp;gt;", "&lt;b&gt;"},  // "&lt;" is decoded before "&amp;" makes one
        {"&quot;hi&quot; it&apos;s", "\"hi\" it's"},
        {"<p><br/></p>", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimHTMLstr(c.text), c.plain) << c.text;
}

TEST(OrvaltRssTest, ChannelsAndItemsAreReadInOrder)
{
    tools::XmlFields noSize = tools::AdvertisementItem("2");
    // The offset is positional: the sixth field AdvertisementItem writes has to be fileSize. If
    // that order changes, another field is dropped and the checks on the second item fail.
    noSize.erase(noSize.begin() + 5); // fileSize
    const std::string feedText = tools::WriteRssFeed({
        {{{"title", "Ads"}, {"link", "http://ads.test/"}, {"description", "Games"}},
         {tools::AdvertisementItem("1"), noSize, tools::AdvertisementItem("3")}},
        {{{"title", "Empty"}}, {}},
    });
    const OrvaltRss::rss feed = ReadFeed(feedText);
    // The size checks are ASSERTs because the lines after them index into the vectors.
    ASSERT_EQ(feed.channels.size(), 2u);
    const OrvaltRss::channel& ads = feed.channels[0];
    EXPECT_EQ(ads.title, "Ads");
    EXPECT_EQ(ads.link, "http://ads.test/");
    EXPECT_EQ(ads.description, "Games");
    ASSERT_EQ(ads.items.size(), 3u);
    const OrvaltRss::item& first = ads.items[0];
    EXPECT_EQ(first.title, "Title 1");
    EXPECT_EQ(first.description, "About 1");
    EXPECT_EQ(first.link, "http://ads.test/1");
    EXPECT_EQ(first.attachment_id, "a-1");
    EXPECT_EQ(first.fileType, "png");
    EXPECT_EQ(first.fileSize, "1024");
    EXPECT_EQ(first.width, "320");
    EXPECT_EQ(first.height, "48");
    EXPECT_EQ(first.times, "3");
    EXPECT_EQ(ads.items[1].title, "Title 2");
    // A field missing from the feed reads as an empty string and doesn't shift its neighbours:
    // width is still 320.
    EXPECT_EQ(ads.items[1].fileSize, "");
    EXPECT_EQ(ads.items[1].width, "320");
    EXPECT_EQ(ads.items[2].attachment_id, "a-3");
    EXPECT_EQ(feed.channels[1].title, "Empty");
    EXPECT_EQ(feed.channels[1].description, "");
    EXPECT_TRUE(feed.channels[1].items.empty());

    // A read appends.
    const OrvaltRss::rss twice = ReadFeed(feedText, 2);
    // Two reads of a feed with two channels give 4, so the second set starts at index 2, with its
    // three items intact.
    ASSERT_EQ(twice.channels.size(), 4u);
    EXPECT_EQ(twice.channels[2].title, "Ads");
    EXPECT_EQ(twice.channels[2].items.size(), 3u);
    EXPECT_EQ(twice.channels[3].title, "Empty");

    // Plain values: a copy is its own.
    OrvaltRss::rss copy = feed;
    copy.channels[0].items[0].title = "changed";
    copy.channels.pop_back();
    EXPECT_EQ(feed.channels[0].items[0].title, "Title 1");
    EXPECT_EQ(feed.channels.size(), 2u);
    copy.write(nullptr); // writing is not supported and changes nothing
    EXPECT_EQ(copy.channels.size(), 1u);
}

TEST(OrvaltRssTest, TitlesMayHoldEntitiesAndCdata)
{
    // The field texts must reach the document unescaped, or the parser would see no entities and
    // no CDATA section in them.
    const OrvaltRss::rss feed = ReadFeed(tools::WriteRssFeed(
        {{{{"title", "Fast &amp; <![CDATA[<b>Furious</b>]]> &#x263A;"}},
          {{{"title", "<![CDATA[Caf&eacute;]]>"}, {"description", "&lt;i&gt;new&lt;/i&gt; &amp;amp; more"}}}}}));
    ASSERT_EQ(feed.channels.size(), 1u);
    // The three bytes are U+263A in UTF-8, decoded from the numeric reference. The tags from the
    // CDATA section stay in the title until trimHTMLstr removes them.
    EXPECT_EQ(feed.channels[0].title, "Fast & <b>Furious</b> \xE2\x98\xBA");
    EXPECT_EQ(trimHTMLstr(feed.channels[0].title), "Fast & Furious \xE2\x98\xBA");
    ASSERT_EQ(feed.channels[0].items.size(), 1u);
    // Entities inside CDATA are plain characters, so the parser leaves this one undecoded.
    EXPECT_EQ(feed.channels[0].items[0].title, "Caf&eacute;");
    // Parsing takes off one level of encoding, "&amp;amp;" to "&amp;", and trimHTMLstr the next,
    // to "&".
    EXPECT_EQ(feed.channels[0].items[0].description, "<i>new</i> &amp; more");
    EXPECT_EQ(trimHTMLstr(feed.channels[0].items[0].description), "new & more");
}

TEST(OrvaltRssTest, AFeedPastTheCapsGivesAnEmptyModel)
{
    testsupport::LogCapture log;
    // Each item brings at least two elements, itself and its title, so with the rss and channel
    // elements around them the items go past kMaxNodes.
    std::vector<tools::XmlFields> manyItems(slim::XmlDocument::kMaxNodes / 2, tools::XmlFields{{"title", "t"}});
    // The nested elements use up kMaxDepth alone, and they already sit inside rss, channel, item
    // and title.
    const std::string deepTitle =
        tools::NestedElements("b", static_cast<int>(slim::XmlDocument::kMaxDepth), "deep");
    // In order: too many nodes, too deep, and a document cut after 60 characters, before its
    // closing tags.
    const std::vector<std::string> documents = {
        tools::WriteRssFeed({{{{"title", "Ads"}}, manyItems}}),
        tools::WriteRssFeed({{{{"title", "Ads"}}, {{{"title", deepTitle}}}}}),
        tools::WriteRssFeed({{{{"title", "Ads"}}, {{{"title", "cut"}}}}}).substr(0, 60),
    };
    for (const std::string& document : documents)
    {
        EXPECT_TRUE(ReadFeed(document).channels.empty());
        EXPECT_TRUE(ReadFeed(document, 2).channels.empty());
    }
    // Three documents, each parsed by two ReadFeed calls, make 6 lines: one for each parse, and
    // none added by the second read.
    EXPECT_EQ(log.Lines().size(), 6u);

    OrvaltRss::rss feed;
    // A null element must be accepted at every level and leave the default model as it was.
    feed.read(nullptr);
    OrvaltRss::channel channel;
    channel.read(nullptr);
    OrvaltRss::item item;
    item.read(nullptr);
    EXPECT_TRUE(feed.channels.empty());
    EXPECT_TRUE(channel.items.empty());
    EXPECT_EQ(item.title, "");
}

} // namespace
