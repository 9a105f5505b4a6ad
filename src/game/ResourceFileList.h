// Lists the asset folder for archive files by a part of their name.
#pragma once

constexpr int kResourceNameSize = 128; // bytes of each listed name, terminator included

// The names (without the folder) of the asset-folder entries whose name contains
// pattern, sorted by name; count is set to the number returned. A name longer than
// kResourceNameSize - 1 characters keeps its first kResourceNameSize - 1
// characters (always terminated). Null and count 0 (logging "NOT FOUND")
// when nothing matches or the folder cannot be read. The caller frees every name
// and then the array with Dealloc.
char** GetResourceFileList(const char* pattern, int& count);
