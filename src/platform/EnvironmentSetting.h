// Settings the process is started with (environment variables such as the
// online client's service addresses). Read when asked, never cached, so a test
// can change one between two reads.
#pragma once

#include <string>

namespace platform
{

// The value of the variable name, or "" when it is unset.
std::string EnvironmentSetting(const char* name);

} // namespace platform
