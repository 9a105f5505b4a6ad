// The two folders every path of the library starts from. The defaults are the
// phone's; TARMIQ_ASSET_DIR and TARMIQ_SAVE_DIR override them.
// Rule for the trailing slash: the asset folder always ends with '/', so asset
// paths are folder + name; the save folder never does, so save paths are
// folder + "/" + name.
#pragma once

#include <string>

namespace platform
{

constexpr const char* kDefaultAssetFolder = "/sdcard/corvane/games/Tarmiq/";
constexpr const char* kDefaultSaveFolder = "/data/data/com.corvane.android.KWNL.ZeltoRVQN.RX";

// Asset folder with exactly one trailing '/'.
std::string AssetFolder();
// Save folder without a trailing '/' ("/" stays "/").
std::string SaveFolder();

// Creates the folder and every missing parent (mode 0700 for each one made).
// True when it exists as a folder afterwards; else false with the errno of the
// step that failed in *error (ENOTDIR when a part of the path is a file).
bool MakeFolders(const std::string& path, int* error);

} // namespace platform
