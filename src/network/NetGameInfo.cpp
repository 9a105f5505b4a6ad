#include "network/NetGameInfo.h"

#include "app/AppLog.h"
#include "career/TrackManager.h"

bool NetGameInfo::IsValid(const unsigned char* bytes, int length)
{
    bool ok = bytes && length >= kSize;
    if (ok)
    {
        const int track = bytes[kTrack];
        const int limit = bytes[kLimit];
        const int players = bytes[kPlayers];
        ok = (!g_pTrackManager || track < g_pTrackManager->GetTrackCount()) &&
             bytes[kVariant] <= kMaxVariant && bytes[kLaps] >= 1 && bytes[kLaps] <= kMaxLaps &&
             bytes[kClass] <= kMaxClass && limit >= kMinLimit && limit <= kMaxLimit && players >= 1 &&
             players <= limit;
    }
    if (!ok)
        LogFailedCheck();
    return ok;
}

void NetGameInfo::TerminateHostName(unsigned char* bytes, int length)
{
    if (bytes && length >= kHostNameSize)
        bytes[kHostName + kHostNameSize - 1] = 0;
}

void NetGameInfo::LowerPlayerCount(unsigned char* bytes, int length)
{
    if (bytes && length > kPlayers)
        bytes[kPlayers] = static_cast<unsigned char>(bytes[kPlayers] > 2 ? bytes[kPlayers] - 1 : 1);
}

bool NetGameInfo::HasTerminatedHostName(const unsigned char* bytes, int length)
{
    return bytes && length >= kHostNameSize && bytes[kHostName + kHostNameSize - 1] == 0;
}
