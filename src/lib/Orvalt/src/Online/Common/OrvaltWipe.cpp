#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"

void OrvaltWipe(void* block, size_t size)
{
    if (!block)
        return;
    volatile unsigned char* p = static_cast<volatile unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}
