// The archives of one kind in the asset folder, as full paths.
#pragma once

#include <string>
#include <vector>

// Asset folder + name of every file whose name ends with suffix (".ba4",
// ".ba5"), in name order; empty when none is found.
std::vector<std::string> ListArchivePaths(const char* suffix);
