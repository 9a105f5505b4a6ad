// Writes the seed corpus of fuzz_slim_xml_rss into the folder given as
// argument: advertisement feeds, texts with entities, CDATA and markup, an
// internal DTD, other encodings, and documents at and past the caps.
#include "RssFeedWriter.h"

#include "SeedCorpus.h"

#include <string>

namespace
{
SeedList MakeSeeds()
{
    return TextSeeds({
        tools::WriteRssFeed({{{{"title", "Ads"}, {"link", "http://ads.test/"}, {"description", "Games"}},
                              {tools::AdvertisementItem("1"), tools::AdvertisementItem("2")}},
                             {{{"title", "Empty"}}, {}}}),
        tools::WriteRssFeed({{{{"title", "a &amp;amp; b &lt;i&gt;x&lt;/i&gt;"},
                               {"description", "<![CDATA[<b>bold</b> &amp;]]>"}},
                              {{{"title", "&#233;&#x20AC;"}, {"fileSize", "12"}}}}},
                            ""),
        "<!DOCTYPE rss [<!ENTITY w \"word\">]><rss><channel><title>&w;</title></channel></rss>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><title>caf\xE9</title></channel></rss>",
        tools::NestedElements("d", 64, "deep"),
        tools::NestedElements("d", 65, "deeper"),
        "<rss><channel><item><title>x</item></channel></rss>",
    });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
