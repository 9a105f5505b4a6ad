#include "platform/EnvironmentSetting.h"

#include <cstdlib>

namespace platform
{

std::string EnvironmentSetting(const char* name)
{
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? std::string(value) : std::string();
}

} // namespace platform
