// Writers of the SWF records that carry scripts, beside SwfWriter: the clip
// actions of a placed sprite (onClipEvent handlers), buttons (DefineButton
// and DefineButton2 with their records and condition actions), ExportAssets
// and DoInitAction.
#pragma once

#include "SwfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

enum SwfScriptTagCode
{
    kSwfDefineButton = 7,
    kSwfDefineButton2 = 34,
    kSwfExportAssets = 56,
    kSwfDoInitAction = 59,
};

// Clip event bits as written (Load 0x1, EnterFrame 0x2, Unload 0x4, MouseMove
// 0x8, MouseDown 0x10, MouseUp 0x20, KeyDown 0x40, KeyUp 0x80, Data 0x100,
// Initialize 0x200, Press 0x400, Release 0x800, ReleaseOutside 0x1000,
// RollOver 0x2000, RollOut 0x4000, DragOver 0x8000, DragOut 0x10000, KeyPress
// 0x20000, Construct 0x40000).
struct SwfClipAction
{
    uint32_t events = 0;
    uint8_t keyCode = 0;          // with KeyPress
    std::vector<uint8_t> actions; // with their End action
};
// The CLIPACTIONS record: 16-bit event flags before SWF 6, 32-bit from 6.
std::vector<uint8_t> ClipActionsRecord(const std::vector<SwfClipAction>& handlers, int swfVersion);

struct SwfButtonRecord
{
    uint8_t states = 0x0F; // up 0x1, over 0x2, down 0x4, hit 0x8
    uint16_t characterId = 0;
    uint16_t depth = 1;
    SwfMatrix matrix;
};

// Condition bits of DefineButton2 (IdleToOverUp 0x1, OverUpToIdle 0x2,
// OverUpToOverDown 0x4, OverDownToOverUp 0x8, OverDownToOutDown 0x10,
// OutDownToOverDown 0x20, OutDownToIdle 0x40, IdleToOverDown 0x80,
// OverDownToIdle 0x100) and the key press code (1..19 special, 32..126).
struct SwfButtonAction
{
    uint16_t conditions = 0;
    uint8_t keyCode = 0;
    std::vector<uint8_t> actions; // with their End action
};

struct SwfButton
{
    uint16_t id = 1;
    bool trackAsMenu = false;
    std::vector<SwfButtonRecord> records;
    std::vector<SwfButtonAction> actions;
};
std::vector<uint8_t> DefineButton2Tag(const SwfButton& b);
// DefineButton: the records and one action list (run on release).
std::vector<uint8_t> DefineButtonTag(const SwfButton& b, const std::vector<uint8_t>& actions);

std::vector<uint8_t> ExportAssetsTag(const std::vector<std::pair<uint16_t, std::string>>& symbols);
std::vector<uint8_t> DoInitActionTag(uint16_t spriteId, const std::vector<uint8_t>& actions);

} // namespace tools
