#include "lib/Orvalt/src/Online/Lobby/DataPacket.h"

DataPacket::~DataPacket() = default;

bool DataPacket::addBlob(const char*, short)
{
    return false;
}

bool DataPacket::getBlob(char*& bytes, short& len)
{
    bytes = nullptr;
    len = 0;
    return false;
}

void DataPacket::InitMessage(int) {}

int DataPacket::GetMessageType()
{
    return -1;
}

void DataPacket::InitMMOMessage(short) {}

short DataPacket::GetMMOMessageType()
{
    return -1;
}
