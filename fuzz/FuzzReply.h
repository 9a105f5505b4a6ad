// Hands bytes to an online-service component as the reply of a finished
// request and parses it (OnUpdateParse), for the fuzz targets of the replies.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <cstddef>
#include <vector>

inline void ParseReply(OrvaltWebComponent& component, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    std::vector<char> reply(bytes, bytes + size);
    component.GetRequester()->SetResponseData(reply.data(), static_cast<int>(reply.size()));
    component.OnUpdateParse();
}
