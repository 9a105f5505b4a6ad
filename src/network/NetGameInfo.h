// The 39-byte game description a host publishes: host name, track, variant,
// laps, players, player limit and car class. The manager stores it as opaque
// bytes; these helpers read, check and adjust those bytes in place.
#pragma once

struct NetGameInfo
{
    static constexpr int kSize = 39;
    static constexpr int kHostNameSize = 32;
    // Byte offsets.
    static constexpr int kHostName = 0;
    static constexpr int kTrack = 32;
    static constexpr int kVariant = 33; // bit 1 reverse, bit 0 wet
    static constexpr int kLaps = 34;    // 1..15
    static constexpr int kPlayers = 35; // players in the game, at least 1
    static constexpr int kLimit = 36;   // player limit (6, or 2)
    static constexpr int kClass = 37;   // car class 0..3
    static constexpr int kMaxLaps = 15;
    static constexpr int kMaxVariant = 3;
    static constexpr int kMaxClass = 3;
    static constexpr int kMinLimit = 2; // a game of one player is no game
    static constexpr int kMaxLimit = 6;

    // Whether a received description may be used: at least kSize bytes; a
    // track inside the track catalogue (when one is loaded), a variant, laps,
    // class and player limit (2..6) in their ranges, players 1..limit. A
    // refusal logs the failed-check text.
    static bool IsValid(const unsigned char* bytes, int length);
    // Whether the host name ends inside its 32 bytes.
    static bool HasTerminatedHostName(const unsigned char* bytes, int length);
    // Makes the host name end at its last byte.
    static void TerminateHostName(unsigned char* bytes, int length);
    // Players one fewer, never below 1.
    static void LowerPlayerCount(unsigned char* bytes, int length);
};
