// The car list of the car screens and the carousel of the multi-car screens:
// browsing by car and by class, the drag state machine of "btnDragBg", the
// release animation, the re-centring of the seven slots and the arrows.
#include "Menu/CarRenderingMenu.h"

#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kClassCount = 4;
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);
} // namespace

int CarRenderingMenu::GetCarIndex(int pos) const
{
    if (!m_carClassList || pos < 0 || pos >= m_carListNum)
        return -1;
    const int entry = m_carClassList[pos];
    if (!m_pOwnedCars)
        return entry;
    const int owned = g_pProfileManager ? g_pProfileManager->GetNumberOfCars() : 0;
    return entry >= 0 && entry < owned ? m_pOwnedCars[entry].m_nCarIndex : -1;
}

void CarRenderingMenu::IncCarSelection(int n)
{
    if (m_carListNum < 2)
        return;
    m_nCrtCarSelection = std::clamp(m_nCrtCarSelection + n, 0, m_carListNum - 1);
    UpdateDragRotationArrowsState();
}

void CarRenderingMenu::DecCarSelection(int n)
{
    IncCarSelection(-n);
}

int CarRenderingMenu::BindToClass(int c)
{
    if (c > kClassCount - 1)
        return 0;
    if (c < 0)
        return kClassCount - 1;
    return c;
}

int CarRenderingMenu::GetNextCarClass(int step, int* outPos, bool wrap) const
{
    if (outPos)
        *outPos = -1;
    const int selected = GetCarIndex(m_nCrtCarSelection);
    const int start = g_pCarManager ? g_pCarManager->GetCarClass(selected) : -1;
    if (start < 0 || start >= kClassCount || step == 0)
        return -1;
    int k = start;
    for (int tries = 0; tries < kClassCount; ++tries)
    {
        const int next = BindToClass(k + step);
        if (!wrap && ((step > 0 && next < k) || (step < 0 && next > k)))
            return -1;
        k = next;
        if (k == start)
            return -1;
        for (int pos = 0; pos < m_carListNum; ++pos)
            if (g_pCarManager->GetCarClass(GetCarIndex(pos)) == k)
            {
                if (outPos)
                    *outPos = pos;
                return k;
            }
    }
    return -1;
}

void CarRenderingMenu::UpdateDragRotationArrowsState()
{
    const bool several = m_carListNum > 1;
    if (gameswf::character* left = m_pLeftArrow.get_ptr())
        left->set_visible(several && m_nCrtCarSelection > 0);
    if (gameswf::character* right = m_pRightArrow.get_ptr())
        right->set_visible(several && m_nCrtCarSelection < m_carListNum - 1);
}

bool CarRenderingMenu::LoadNextCar(int move, int classStep)
{
    if (!IsMultiCar())
        return false;
    const bool resting = m_nFrame == m_nTargetFrame;
    const bool placedByDrag = m_nFrame == m_nTargetFrame + m_nDragFrames;
    if (!resting && !placedByDrag)
        return false;
    static constexpr int kOffsets[] = {+1, +2, -1, -2};
    int offset = move >= 0 && move < 4 ? kOffsets[move] : 0;
    CarRenderingSetup* slot = Slot(m_nCentreSlot - 1 + offset);
    if (!slot)
        return false;
    slot->m_nPreviewIndex = 0;
    if (classStep != 0 && m_carListNum > 0)
    {
        int pos = -1;
        if (GetNextCarClass(classStep, &pos, true) >= 0)
        {
            m_nCrtCarSelection = pos;
            offset = 0;
        }
    }
    if (m_nCrtCarSelection + offset < 0 || m_nCrtCarSelection + offset >= m_carListNum)
        offset = 0;
    SetClassFilteredCar(0, slot->GetSetup(), "", "", offset);
    FindFirstCarSpoiler(slot->GetSetup(), slot->m_nPreviewIndex);
    SetSpecInfos(offset);
    SetCarInfo(offset);
    IncCarSelection(offset);
    const bool lower = GetNextCarClass(-1, nullptr, false) >= 0;
    const bool higher = GetNextCarClass(+1, nullptr, false) >= 0;
    if (gameswf::character* left = m_pLeftClassArrow.get_ptr())
        left->set_visible(lower);
    if (gameswf::character* right = m_pRightClassArrow.get_ptr())
        right->set_visible(higher);
    return higher;
}

int CarRenderingMenu::SlotAtFrame(int frame)
{
    // Rest frames are 50 apart; the nearest one names the car in the middle.
    const float cars = std::round(static_cast<float>(frame - kRestFrame) / kFramesPerCar);
    return std::clamp(kCentreSlot - static_cast<int>(cars), 1, kSlots);
}

void CarRenderingMenu::ShowCarouselFrame()
{
    if (m_pOwner && m_pCarDisplay.get_ptr())
        m_pOwner->GotoFrame(m_pCarDisplay.get_ptr(), m_nFrame, false);
}

void CarRenderingMenu::SwapCar()
{
    if (!IsMultiCar() || m_nSwapSlot == kCentreSlot)
        return;
    if (m_nSwapSlot >= 1 && m_nSwapSlot <= kSlots)
    {
        // Slot m_nSwapSlot moves to the centre; set-up, preview and lock go together.
        const int shift = m_nSwapSlot - kCentreSlot;
        CarRenderingSetup* first = s_car_setup;
        CarRenderingSetup* last = s_car_setup + kSlots;
        if (shift > 0)
            std::rotate(first, first + shift, last);
        else
            std::rotate(first, last + shift, last);
    }
    m_nSwapSlot = m_nCentreSlot = kCentreSlot;
    m_nFrame = m_nTargetFrame = kRestFrame;
    ShowCarouselFrame();
    SetSpecInfos(0);
    SetCarInfo(0);
    m_nCrtColorSelection = 0;
    RefreshCarColor(0);
}

void CarRenderingMenu::OnCarouselEvent(RenderFX::Event& event)
{
    const bool animating = (m_nFlags & kFlagAnimating) != 0;
    switch (event.type)
    {
    case RenderFX::PRESS:
        if (animating || m_nFrame != m_nTargetFrame)
            return;
        m_nDragState = 0;
        s_gs_drag = event.x;
        s_gs_drag_height = event.y;
        m_nDragFrames = 0;
        if (SoundManager* sound = SoundManager::getInstance())
            sound->play(kDragSound, false);
        return;
    case RenderFX::DRAG:
    {
        if (animating)
            return;
        m_bSkipClick = true;
        int offset = 0;
        const gameswf::rect b = gameswf::transform_rect(event.character->get_matrix(), event.character->get_bound());
        const float width = (b.m_x_max - b.m_x_min) / kTwips;
        if (m_carListNum > 1 && width > 0.f && std::isfinite(width))
        {
            const float frames = (event.x - s_gs_drag) / kTwips / width * kFramesPerCar;
            offset = static_cast<int>(std::clamp(frames, -static_cast<float>(kFramesPerCar),
                                                 static_cast<float>(kFramesPerCar)));
            const bool first = m_nCrtCarSelection <= 0;
            const bool last = m_nCrtCarSelection >= m_carListNum - 1;
            if (m_nDragState == 0 && ((first && offset > 0) || (last && offset < 0)))
                offset = 0;
            if (offset != 0)
                m_nFlags |= kFlagDragMoved;
        }
        m_nDragFrames = offset;
        m_nFrame = m_nTargetFrame + offset;
        ShowCarouselFrame();
        const int d = m_nFrame - m_nTargetFrame;
        if (m_nDragState == 0 && d > 0)
        {
            LoadNextCar(2, 0);
            --m_nCentreSlot;
            m_nDragState = 1;
        }
        else if (m_nDragState == 0 && d < 0)
        {
            LoadNextCar(0, 0);
            ++m_nCentreSlot;
            m_nDragState = 3;
        }
        else if (m_nDragState == 1 && d == 0)
        {
            LoadNextCar(0, 0);
            ++m_nCentreSlot;
            m_nDragState = 0;
        }
        else if (m_nDragState == 1 && d < 0 && d > -kFramesPerCar)
        {
            IncCarSelection(1);
            LoadNextCar(0, 0);
            ++m_nCentreSlot;
            m_nDragState = 3;
        }
        else if (m_nDragState == 3 && d == 0)
        {
            LoadNextCar(2, 0);
            --m_nCentreSlot;
            m_nDragState = 0;
        }
        else if (m_nDragState == 3 && d > 0 && d < kFramesPerCar)
        {
            DecCarSelection(1);
            LoadNextCar(2, 0);
            --m_nCentreSlot;
            m_nDragState = 1;
        }
        return;
    }
    case RenderFX::RELEASE:
    case RenderFX::FOCUS_OUT:
        if (!animating)
            ReleaseCarousel(event.x);
        return;
    default:
        return;
    }
}

void CarRenderingMenu::ReleaseCarousel(float x)
{
    m_nFlags |= kFlagAnimating;
    m_nFlags &= ~kFlagDragMoved;
    const int i = std::clamp(m_nCentreSlot - 1, 1, kSlots - 2);
    const int offset = m_nDragFrames;
    m_nTargetFrame = DEST_FRAME[i];
    m_nDirection = 0;
    if (offset > 0 || (offset == 0 && x > s_gs_drag))
    {
        m_nTargetFrame = m_nFrame;
        for (int j = i; j <= kSlots - 2; ++j)
            if (DEST_FRAME[j] >= m_nFrame)
            {
                m_nTargetFrame = DEST_FRAME[j];
                m_nDirection = +1;
                break;
            }
    }
    else if (offset < 0 || x < s_gs_drag)
    {
        m_nTargetFrame = m_nFrame;
        for (int j = i; j >= 1; --j)
            if (DEST_FRAME[j] <= m_nFrame)
            {
                m_nTargetFrame = DEST_FRAME[j];
                m_nDirection = -1;
                break;
            }
    }
    m_nCarouselTime = 0;
    if (m_nFrame == m_nTargetFrame)
    {
        m_nSwapSlot = SlotAtFrame(m_nFrame);
        SwapCar();
    }
}

void CarRenderingMenu::StepCarousel()
{
    if (!IsMultiCar())
        return;
    if (!(m_nFlags & kFlagAnimating))
    {
        if (m_nFlags & kFlagDragMoved)
            resetRail();
        return;
    }
    if (m_nFrame == m_nTargetFrame)
    {
        SwapCar();
        m_nFlags &= ~kFlagAnimating;
        if (m_nFlags & kFlagDragMoved)
            resetRail();
        return;
    }
    resetRail();
    if (m_nDirection == 0)
    {
        m_nFrame = m_nTargetFrame;
        m_nFlags &= ~kFlagAnimating;
    }
    const Game* game = g_pMainGameClass;
    m_nCarouselTime += game ? game->m_nFrameTime : 0;
    while ((m_nFlags & kFlagAnimating) && m_nCarouselTime > kCarouselTickMs)
    {
        m_nCarouselTime -= kCarouselTickMs;
        m_nFrame += kFramesPerTick * m_nDirection;
        const bool reached = m_nDirection > 0 ? m_nFrame >= m_nTargetFrame : m_nFrame <= m_nTargetFrame;
        if (reached)
        {
            m_nFrame = m_nTargetFrame;
            m_nFlags &= ~kFlagAnimating;
            m_nSwapSlot = SlotAtFrame(m_nFrame);
            SwapCar();
        }
    }
    ShowCarouselFrame();
    if (m_nFlags & kFlagDragMoved)
        resetRail();
}
