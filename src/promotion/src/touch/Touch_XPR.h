// One pointer event as the controller's pointer entry hands it to the cover
// flow: the position in the logical screen, the previous position, the phase
// and the host's value.
#pragma once

namespace xpr
{

struct Touch_XPR
{
    static constexpr int kPress = 0;
    static constexpr int kMove = 1;
    static constexpr int kCancel = 2;
    static constexpr int kRelease = 3;

    int x = 0;
    int y = 0;
    int lastX = 0;
    int lastY = 0;
    int phase = kPress;
    int value = 0; // 1 for moves and releases; for presses the host's value
};

} // namespace xpr
