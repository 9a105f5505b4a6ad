// Paths, names and files of the promotion module. Every file of the module
// lives in the controller's data folder (cXPR::m_dataDir): its path is the
// folder, a slash and the name. Without a controller no path is formed and
// every call here fails.
//
// Names that come from files or downloads are checked before they name a
// file: a game code is four letters or digits; a game's own record file (at
// most 15 characters) and a demo file (at most 48) are letters, digits, '_',
// '.' and '-', do not start with a dot and never name one of the module's
// own files. Nothing is then written outside the data folder or over the
// module's files.
#pragma once

#include <cstddef>

namespace xpr
{

class XPRLZMAFile;

constexpr size_t kPathSize = 512;            // room of every path buffer of the module
constexpr size_t kGameCodeLength = 4;        // characters of a game or demo code
constexpr size_t kRecordFileNameLength = 15; // longest own record file name
constexpr size_t kDemoFileNameLength = 48;   // longest demo file name

// snprintf that refuses to cut: false, with out empty, when the text does not
// fit in size bytes (or size is 0 or formatting fails).
bool FormatPath(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// "folder/name" into out; false (out empty) for a null folder or name or
// when the path does not fit.
bool PathInFolder(const char* folder, const char* name, char* out, size_t size);
// The data-folder path of the name ("%s/%s") into out; false (out empty) when
// there is no controller, the name is null or the path does not fit. The
// flag has no effect.
bool GetFileName(const char* name, int flag, char* out, size_t size);
// The same.
bool getSaveFileName(const char* name, char* out, size_t size);
// The data-folder file opened for reading, or null when it is missing (or no
// path can be formed). The caller closes it with XPRLZMAFile::Close.
XPRLZMAFile* openFile(const char* name);
// Whether openFile succeeds (the file is closed again).
bool fileExists(const char* name);
// Writes the bytes as the data-folder file of that name through the atomic
// writer: the old file stays unless everything was written. A failure is
// logged with the name and the cause and gives false.
bool WriteDataFile(const char* name, const void* data, size_t size);

// Exactly four ASCII letters or digits.
bool IsValidGameCode(const char* code);
// One of the module's own files: "XPRConfig", "xprdata", "textures",
// "demodata", "first_run", "xpr_textinfo.bar", the font maps
// "FontMapping_*", sprites "*.bsprite" and their images "*_image.mp3", price
// states "priceUpdate_*", configurations "XPRCFG_*" and marks "*.save" (any
// case).
bool IsModuleFileName(const char* name);
// A game's own record file name: 1..15 characters as above.
bool IsValidRecordFileName(const char* name);
// A demo file name: 1..48 characters as above.
bool IsValidDemoFileName(const char* name);

// Removes the data-folder file of that name; false when it could not be
// removed (or no path can be formed).
bool RemoveDataFile(const char* name);

// The names of a demo's files in the data folder: its icon "<demo>_icon.png",
// its title "<demo>_gametitle_<lang>.txt" and description
// "<demo>_gamedescription_<lang>.txt". False (out empty) when the demo code
// is not a game code or the name is refused or does not fit.
bool DemoIconFileName(const char* demoCode, char* out, size_t size);
bool DemoTitleFileName(const char* demoCode, const char* languageCode, char* out, size_t size);
bool DemoDescriptionFileName(const char* demoCode, const char* languageCode, char* out, size_t size);

// The downloaded configuration "XPRCFG_<lang>_<locale>" (old: with "_old"
// after it) and a game's mark "<code>_<lang>.save". False (out empty) when a
// code is not two (language, locale) or four (game) letters or digits, or
// the name does not fit.
bool ConfigFileName(const char* languageCode, const char* locale, bool old, char* out, size_t size);
bool MarkFileName(const char* gameCode, const char* languageCode, char* out, size_t size);

} // namespace xpr
