#include "lib/Orvalt/src/Online/Lobby/CLobbyParameterAndQuery.h"

#include "lib/Orvalt/src/Online/Common/QV_API.h"
#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"
#include "lib/Orvalt/src/Online/Lobby/internal/PacketBytes.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kCountKey = "GAME_PARAM_COUNT";
constexpr const char* kTypeKey = "GAME_PARAM_TYPE";
constexpr char kTypeSeparator = '|';
} // namespace

CLobbyParameterAndQuery::CLobbyParameterAndQuery()
    : m_iParamCount(0), m_ParamType(), m_ppEntries(nullptr), m_EntryLength()
{
    OrvaltKeyValues lines;
    if (!OrvaltKeyValueFile::ReadOnlineFile("oconf.bar", &lines))
    {
        QV_DEBUG_OUT("[CLobbyParameterAndQuery] not found \n");
        return;
    }
    for (const auto& line : lines)
    {
        if (line.first == kCountKey)
        {
            const long count = std::strtol(line.second.c_str(), nullptr, 10);
            m_iParamCount = count < 0 ? 0 : count > kMaxParameters ? kMaxParameters : static_cast<int>(count);
        }
        else if (line.first == kTypeKey)
        {
            // Only the types of parameters already counted.
            const char* text = line.second.c_str();
            for (int n = 0; n < m_iParamCount; ++n)
            {
                m_ParamType[n] = static_cast<unsigned char>(std::strtol(text, nullptr, 10));
                const char* next = std::strchr(text, kTypeSeparator);
                if (!next)
                    break;
                text = next + 1;
            }
        }
    }
    if (m_iParamCount > 0)
        m_ppEntries = new unsigned char*[m_iParamCount]();
}

CLobbyParameterAndQuery::~CLobbyParameterAndQuery()
{
    for (int i = 0; i < m_iParamCount && m_ppEntries; ++i)
        delete[] m_ppEntries[i];
    delete[] m_ppEntries;
}

unsigned char CLobbyParameterAndQuery::GetParameterType(int index) const
{
    return index >= 0 && index < m_iParamCount ? m_ParamType[index] : 0;
}

void CLobbyParameterAndQuery::SetEntry(int index, unsigned char type, const char* value)
{
    if (index < 0 || index >= m_iParamCount || !value)
        return;
    const size_t length = std::strlen(value);
    if (length > static_cast<size_t>(kMaxValueLength))
        return;
    const int size = kEntryHeaderBytes + static_cast<int>(length);
    unsigned char* entry = new unsigned char[static_cast<size_t>(size)];
    entry[0] = static_cast<unsigned char>(index);
    entry[1] = type;
    lobby_bytes::PutShort(entry + 2, static_cast<int>(length));
    std::memcpy(entry + kEntryHeaderBytes, value, length);
    delete[] m_ppEntries[index];
    m_ppEntries[index] = entry;
    m_EntryLength[index] = size;
}

void CLobbyParameterAndQuery::SetParameterValue(int index, char* value)
{
    SetEntry(index, GetParameterType(index), value);
}

void CLobbyParameterAndQuery::AddQueryCondition(int index, compareOptT op, char* value)
{
    SetEntry(index, static_cast<unsigned char>(op), value);
}

char* CLobbyParameterAndQuery::PackParameter(int& length)
{
    length = 0;
    int entries = 0;
    int total = 1;
    for (int i = 0; i < m_iParamCount; ++i)
        if (m_ppEntries[i])
        {
            ++entries;
            total += m_EntryLength[i];
        }
    if (entries == 0)
        return nullptr;
    char* packed = new char[static_cast<size_t>(total)];
    packed[0] = static_cast<char>(entries);
    int at = 1;
    for (int i = 0; i < m_iParamCount; ++i)
        if (m_ppEntries[i])
        {
            std::memcpy(packed + at, m_ppEntries[i], static_cast<size_t>(m_EntryLength[i]));
            at += m_EntryLength[i];
        }
    length = total;
    return packed;
}
