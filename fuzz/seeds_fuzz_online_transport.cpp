// Seeds of fuzz_online_transport: a join that holds this phone's entry, a
// lobby list, the pushes of a lobby, the game server push naming the relay at
// 10.0.0.9:7777, and the relay's answer, keep-alive and data frame.
#include "LobbyMessageWriter.h"
#include "NetDatagramWriter.h"
#include "SeedCorpus.h"

namespace
{

// A record of the target: kind, 16-bit length, bytes.
void Record(std::vector<uint8_t>& out, int kind, const std::vector<uint8_t>& bytes)
{
    out.push_back(static_cast<uint8_t>(kind));
    out.push_back(static_cast<uint8_t>(bytes.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The payload alone (the writer's message start cut off).
std::vector<uint8_t> Payload(const tools::LobbyMessageWriter& w, size_t header)
{
    return std::vector<uint8_t>(w.Body().begin() + static_cast<long>(header), w.Body().end());
}

SeedList MakeSeeds()
{
    tools::LobbyMessageWriter join = tools::LobbyMessageWriter::Reply(16, 0);
    join.I32(2).Str16("amy").Str16("").U8(2).Str16("").Str16("fuzz").Str16("").U8(2).Str16("");
    tools::LobbyMessageWriter list = tools::LobbyMessageWriter::Reply(97, 0);
    tools::NetGameInfoFields f;
    f.hostName = "amy";
    list.I32(1).I32(100).Str16("room").Str16("amy").Bytes({0, 0, 0, 0}).I32(1).I32(6).Blob(tools::WriteNetGameInfo(f));
    tools::LobbyMessageWriter joined = tools::LobbyMessageWriter::Push(17);
    joined.Str16("cid").Str16("").U8(2).Str16("i");
    tools::LobbyMessageWriter server = tools::LobbyMessageWriter::Push(50);
    server.Str16("10.0.0.9").I16(0).I16(7777).I32(1);

    std::vector<uint8_t> lobby;
    Record(lobby, 0, Payload(join, 10));
    Record(lobby, 2, Payload(joined, 6));
    std::vector<uint8_t> search;
    Record(search, 1, Payload(list, 10));
    std::vector<uint8_t> relay = lobby;
    Record(relay, 7, Payload(server, 6));
    Record(relay, 8, {3, 0, 0, 0, 0, 0});
    Record(relay, 8, {9, 1, 0, 0, 0});
    Record(relay, 8, tools::WriteDataFrame(1, {{1, {40, 1, 2, 3, 4}}}));
    Record(relay, 9, {4});
    Record(relay, 8, {4});
    return {lobby, search, relay};
}

} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, MakeSeeds);
}
