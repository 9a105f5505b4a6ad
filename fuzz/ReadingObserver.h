// An online-service observer for the fuzz targets: it reads every rest it is
// handed, whole, and aborts on a rest that is not there or has a negative
// length.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltObserver.h"

#include <cstdlib>

class ReadingObserver : public OrvaltObserver
{
public:
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    void OnRequestSuccess(int, char* rest, int length) override
    {
        if (length < 0 || (!rest && length != 0))
            std::abort();
        for (int i = 0; i < length; ++i)
            sum += static_cast<unsigned char>(rest[i]);
    }
    void OnRequestFailure(int, int code) override { sum += static_cast<unsigned>(code); }
    unsigned sum = 0;
};
