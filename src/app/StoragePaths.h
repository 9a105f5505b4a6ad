// The asset and save folders as the shell keeps them, and the names built from
// them. Every file the game opens is named through these functions.
#pragma once

#include <cstddef>

constexpr size_t kAppPathSize = 1024;  // g_appPath
constexpr size_t kSavePathSize = 255;  // g_savePath

// Asset folder with its trailing '/', e.g. "/sdcard/corvane/games/Tarmiq/".
extern char g_appPath[kAppPathSize];
// Save folder without a trailing '/'.
extern char g_savePath[kSavePathSize];

// Copies the platform's folders (defaults or TARMIQ_ASSET_DIR / TARMIQ_SAVE_DIR)
// into g_appPath and g_savePath. A folder that does not fit its buffer is refused:
// the buffer is left empty and false is returned.
bool InitStoragePaths();

// The save folder every save path starts with: g_savePath once recorded, else
// the platform's. A folder too long for g_savePath is refused here and by every
// function below, before and after InitStoragePaths: false, out empty.
bool GetSaveFolder(char* out, size_t outSize);
// Makes the save folder and its parents when they are missing (the start does
// this), then removes the temporary files that saves cut short by a kill left
// there (platform::RemoveStaleTemporaries, logged). False, with a log line
// naming the folder and the cause, when it cannot, or when the folder is refused.
bool CreateSaveFolder();

// "%s/%s" of the save folder and name into out (outSize bytes), logged under
// "CORVANE". False (out empty) when the result does not fit or the save folder
// is refused.
bool GetSaveFilePath(char* out, size_t outSize, const char* name);
// The same with the asset folder as the folder (asset folder + name).
bool GetSaveFilePath_Kst(char* out, size_t outSize, const char* name);
// Asset folder + name without logging; false when it does not fit.
bool GetAssetFilePath(char* out, size_t outSize, const char* name);
