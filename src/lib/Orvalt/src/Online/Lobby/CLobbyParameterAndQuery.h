// Game parameters and query conditions, packed for the lobby requests that
// carry them (create lobby, the lobby lists, set game parameter). The number of
// parameters and their type numbers come from "oconf.bar" ("GAME_PARAM_COUNT",
// then "GAME_PARAM_TYPE", numbers separated by '|'); each parameter slot holds
// either a value or a query condition. Type numbers and comparison codes
// belong to the lobby server and pass unchanged.
#pragma once

// A query condition's comparison; the codes are the lobby server's: cast them.
enum compareOptT : unsigned char
{
};

class CLobbyParameterAndQuery
{
public:
    static constexpr int kMaxParameters = 10;
    // The longest value an entry's 16-bit length can carry.
    static constexpr int kMaxValueLength = 32767;
    static constexpr int kEntryHeaderBytes = 4; // index, type, 16-bit length

    // Reads the count (capped at 10) and the types; every entry empty. Without
    // the file: logged, no parameters.
    CLobbyParameterAndQuery();
    CLobbyParameterAndQuery(const CLobbyParameterAndQuery&) = delete;
    CLobbyParameterAndQuery& operator=(const CLobbyParameterAndQuery&) = delete;

    // The virtual slots, in this order.
    virtual ~CLobbyParameterAndQuery();
    // Entry index := the value with the parameter's configured type. Ignored
    // for an index outside 0..count - 1, a null value or one longer than
    // kMaxValueLength. Replaces a condition in the same slot.
    virtual void SetParameterValue(int index, char* value);
    // Entry index := the value with the comparison code as its type; ignored
    // like SetParameterValue. Replaces a value in the same slot.
    virtual void AddQueryCondition(int index, compareOptT op, char* value);
    // A new[] array the caller frees: one byte with the number of entries set,
    // then those entries in index order (byte index, byte type, 16-bit
    // big-endian value length, the value's bytes); length := its size. Null
    // with length 0 when no entry is set.
    virtual char* PackParameter(int& length);

    int GetParameterCount() const { return m_iParamCount; }
    unsigned char GetParameterType(int index) const;

private:
    void SetEntry(int index, unsigned char type, const char* value);

    int m_iParamCount;                         // 0..kMaxParameters
    unsigned char m_ParamType[kMaxParameters]; // configured type of each parameter
    unsigned char** m_ppEntries;               // owned new[] array of count owned entries (new[]), each null until set; null when count is 0
    int m_EntryLength[kMaxParameters];         // bytes of each entry (value length + 4), 0 when empty
};
