// Writes the seed corpus of fuzz_xpr_http_reply into the folder given as
// argument: successful replies carrying a configuration, a game record (one
// with a shared image), a demo icon and a demo text; redirects, error
// statuses, cut and over-long heads and Content-Lengths that do not match.
#include "PngImageWriter.h"
#include "PromotionFilesWriter.h"
#include "PromotionPackWriter.h"

#include "SeedCorpus.h"

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Reply(const std::string& head, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<uint8_t> Ok(const std::vector<uint8_t>& body)
{
    return Reply("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body);
}
} // namespace

SeedList MakeSeeds()
{
    const std::vector<uint8_t> png = tools::WritePng(tools::GradientPng(4, 4, true));
    tools::PromotionConfig config;
    config.games.resize(2);
    config.games[0].link = "http://packages.xpr.invalid/get.php?n=%d&v=%d";
    config.games[0].fileName = "AAAArec.XPR";
    tools::PromotionRecord shared = tools::SimpleRecord(png);
    shared.images[tools::kPromotionFirstShot] = tools::PromotionImage::SharedWith(0, tools::kPromotionSplash);
    const std::vector<uint8_t> record = tools::WriteGameRecordFile(tools::SimpleRecord(png));
    const std::vector<uint8_t> text = tools::WriteUtf16File(u"A demo");
    return {
        Ok(tools::WriteXprConfig(config)),
        Ok(record),
        Ok(tools::WriteGameRecordFile(shared)),
        Ok(png),
        Ok(text),
        Reply("HTTP/1.1 200 OK\r\n\r\n", text),
        Reply("HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\n", record),
        Reply("HTTP/1.0 302 Found\r\nLocation: http://shop.invalid/x\r\n\r\n", {}),
        Reply("HTTP/1.0 404 Not Found\r\n\r\n", {'<', '!', 'x'}),
        Reply("HTTP/1.0 200 OK\r\nContent-Length: 4\r\nabcd", {}),
        Reply("HTTP/1.0 200 OK\r\nX: " + std::string(16400, 'x') + "\r\n\r\n", text),
    };
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &MakeSeeds);
}
