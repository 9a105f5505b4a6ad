// A local-network player driven by text commands, for the tests that run real
// programs in network namespaces: a NetworkManagerWLAN over the system's
// sockets, with the scene stand-in of ListenerEvents, on a fake clock that
// moves only with "tick". Reads one command per line on standard input and
// answers each with its output lines and a final "ok"; every listener event is
// printed as "event <fake ms> <text>" when it happens.
//
// Commands:
//   name <text>                       local player name
//   host <limit> [track variant laps class]   SetGameInfo, SetMaxNumClient, StartServer
//   search                            StartClient, StartServerSearch
//   join <index>                      EndServerSearch, ConnectToServer
//   info <car id> | status <n>        the local player's info (48 bytes) or status
//   start                             SetGameStart (a host also ends the broadcast)
//   send <type> <value> [unreliable]  a game message of 5 bytes
//   tick <ms> [count]                 count updates of ms each, as the frame does them
//   list | state | players | fds | clock   print the server list, state, table,
//                                     open descriptors, fake time
//   leave | close | quit
#include "ListenerEvents.h"
#include "NetDatagramWriter.h"
#include "network/NetGameInfo.h"
#include "network/NetworkManagerWLAN.h"

#include <dirent.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string Dotted(uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

int OpenDescriptors()
{
    DIR* d = opendir("/proc/self/fd");
    if (!d)
        return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        n += e->d_name[0] != '.' ? 1 : 0;
    closedir(d);
    return n - 1; // the listing's own descriptor
}

class Driver
{
public:
    Driver()
    {
        m_events.echo = [this](const std::string& line)
        { std::printf("event %lld %s\n", m_now, line.c_str()); };
        m_net.RegisterListener(&m_events);
        m_net.RegisterInRaceMenuControl(&m_events);
    }

    // False on "quit".
    bool Run(const std::string& line)
    {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "quit")
            return false;
        if (command == "name")
        {
            std::string name;
            in >> name;
            std::snprintf(m_net.m_szPlayerName, sizeof(m_net.m_szPlayerName), "%s", name.c_str());
        }
        else if (command == "host")
        {
            int limit = 6, track = 0, variant = 0, laps = 3, carClass = 0;
            in >> limit >> track >> variant >> laps >> carClass;
            tools::NetGameInfoFields f;
            f.hostName = m_net.m_szPlayerName;
            f.track = static_cast<uint8_t>(track);
            f.variant = static_cast<uint8_t>(variant);
            f.laps = static_cast<uint8_t>(laps);
            f.limit = static_cast<uint8_t>(limit);
            f.carClass = static_cast<uint8_t>(carClass);
            std::vector<uint8_t> info = tools::WriteNetGameInfo(f);
            m_net.SetGameInfo(info.data(), static_cast<int>(info.size()), false);
            m_net.SetMaxNumClient(limit - 1);
            Result(m_net.StartServer(true, true));
        }
        else if (command == "search")
        {
            m_net.StartClient();
            Result(m_net.StartServerSearch(nullptr));
        }
        else if (command == "join")
        {
            int index = 0;
            in >> index;
            m_net.EndServerSearch();
            Result(m_net.ConnectToServer(index));
        }
        else if (command == "info")
        {
            unsigned carId = 0;
            in >> carId;
            std::vector<uint8_t> info = tools::WriteUserInfo(m_net.m_szPlayerName, carId);
            m_net.SetPlayerInfo(m_net.m_nLocalPlayer, info.data(), static_cast<int>(info.size()));
        }
        else if (command == "status")
        {
            int status = 0;
            in >> status;
            m_net.SetPlayerStatus(m_net.m_nLocalPlayer, static_cast<unsigned char>(status), false);
        }
        else if (command == "start")
        {
            m_net.SetGameStart();
            if (m_net.IsServer())
                m_net.EndServerBroadcast();
        }
        else if (command == "send")
        {
            int type = 0;
            unsigned value = 0;
            std::string reliability;
            in >> type >> value >> reliability;
            Packet message(reliability == "unreliable" ? 1 : 0);
            message.WriteU8(static_cast<unsigned char>(type));
            message.WriteU32(value);
            Result(m_net.SendPacket(&message) == 1);
        }
        else if (command == "tick")
        {
            int ms = 20, count = 1;
            in >> ms >> count;
            for (int i = 0; i < count; ++i)
            {
                m_now += ms;
                nettest::UpdateLikeTheFrame(m_net, ms);
            }
        }
        else if (command == "list")
        {
            for (int i = 0; i < m_net.GetServerInfoCount(); ++i)
            {
                const ServerInfo* s = m_net.GetServerInfo(i);
                const char* name = reinterpret_cast<const char*>(s->description.data());
                const unsigned char* d = s->description.data();
                std::printf(
                    "server %d %s %s track %d variant %d laps %d players %d limit %d class %d left %d\n", i,
                    Dotted(s->address).c_str(), name, d[NetGameInfo::kTrack], d[NetGameInfo::kVariant],
                    d[NetGameInfo::kLaps], d[NetGameInfo::kPlayers], d[NetGameInfo::kLimit],
                    d[NetGameInfo::kClass], s->timeLeft);
            }
            std::printf("count %d\n", m_net.GetServerInfoCount());
        }
        else if (command == "state")
        {
            std::printf("state %d local %d server %d clients %d\n", m_net.m_nState, m_net.m_nLocalPlayer,
                        m_net.IsServer() ? 1 : 0, m_net.m_nConnectedClients);
        }
        else if (command == "players")
        {
            for (int i = 0; i < NetworkManager::kMaxPlayers; ++i)
                if (m_net.IsPlayerActive(i))
                    std::printf("player %d status %d info %d\n", i, m_net.GetPlayerStatus(i),
                                m_net.GetPlayerInfo(i) ? 1 : 0);
        }
        else if (command == "clock")
        {
            std::printf("clock %lld\n", m_now);
        }
        else if (command == "fds")
        {
            std::printf("fds %d\n", OpenDescriptors());
        }
        else if (command == "leave")
        {
            if (m_net.IsServer())
                m_net.DisconnectAllClients(false);
            else
                m_net.DisconnectFromServer();
        }
        else if (command == "close")
        {
            m_net.CloseConnection();
        }
        else if (!command.empty())
        {
            std::printf("unknown %s\n", command.c_str());
        }
        std::printf("ok\n");
        std::fflush(stdout);
        return true;
    }

private:
    static void Result(bool ok) { std::printf("result %d\n", ok ? 1 : 0); }

    long long m_now = 0; // the fake clock, ms
    nettest::ListenerEvents m_events;
    NetworkManagerWLAN m_net;
};

} // namespace

int main()
{
    Driver driver;
    std::string line;
    while (std::getline(std::cin, line))
        if (!driver.Run(line))
            break;
    return 0;
}
