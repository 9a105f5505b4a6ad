#include "promotion/src/XPRLog.h"

namespace xpr
{

void trace(int level, const char* format, ...)
{
    (void)level;
    (void)format;
}

} // namespace xpr
