#include "Menu/frontend/BrandSelectionMenu.h"

#include "Menu/EventPointer.h"
#include "Menu/MenuFX.h"
#include "Menu/SpritePass.h"
#include "Touchscreen/CTouchScreen.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kButtonPrefix = "btnBrand";
constexpr size_t kButtonPrefixLength = 8;
constexpr const char* kDragClip = "btnDragBg";
constexpr const char* kLeftArrow = "btnLeftArrow";
constexpr const char* kRightArrow = "btnRightArrow";
constexpr int kPathSize = 96;
constexpr int kAutoEndLow = 3;    // below this the strip has reached the next page
constexpr int kAutoEndHigh = 197; // above this the previous one
constexpr int kRestLow = 97;      // strictly between these the strip rests on its page
constexpr int kRestHigh = 101;

int BrandCount()
{
    return g_pCarManager ? g_pCarManager->GetCarBrandCount() : 0;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

BrandSelectionMenu::BrandSelectionMenu(const char* clipName) : AbstractMenu(clipName) {}

BrandSelectionMenu::~BrandSelectionMenu() = default;

int BrandSelectionMenu::ButtonFromName(const char* name)
{
    if (!name || std::strncmp(name, kButtonPrefix, kButtonPrefixLength) != 0)
        return 0;
    const char* digits = name + kButtonPrefixLength;
    int n = 0;
    int count = 0;
    for (const char* c = digits; *c; ++c, ++count)
    {
        if (*c < '0' || *c > '9' || count >= 2)
            return 0;
        n = n * 10 + (*c - '0');
    }
    return count > 0 && n >= 1 && n <= kButtons ? n : 0;
}

void BrandSelectionMenu::Create()
{
    MenuFX* movie = m_pOwner;
    gameswf::character* screen = GetCharacter();
    m_nPage = 0;
    if (movie && screen)
    {
        movie->SetContext(screen);
        m_pLeftArrow = movie->Find("BrandArrows.btnLeftArrow", screen);
        m_pRightArrow = movie->Find("BrandArrows.btnRightArrow", screen);
        gameswf::character* strip = movie->Find("AllBrands", screen);
        m_pStrip = strip;
        if (!strip)
            LogFailedCheck();
        else
        {
            m_pDragBg = movie->Find(kDragClip, strip);
            char path[kPathSize];
            for (int n = 1; n <= kButtons; ++n)
            {
                std::snprintf(path, sizeof(path), "%s%d.BrandRender", kButtonPrefix, n);
                if (gameswf::character* logo = movie->Find(path, strip))
                {
                    logo->set_visible(true);
                    movie->RegisterDisplayCallback(logo, RenderBrand, this);
                }
            }
        }
    }
    AbstractMenu::Create();
}

void BrandSelectionMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    ComputeMaxPages();
    m_bLocked = m_bPressed = m_bBackgroundDrag = false;
    m_nHoldCounter = 0;
    m_nStripStartX = m_nLastX = m_nPreviousX = 0;
    m_nAutoTimer = 0;
    m_nAutoDirection = 0;
    m_nDragState = DRAG_NONE;
    m_nPosition = m_nShownFrame = m_nDragStartPosition = kRestFrame;
    ResetBrandButton();
    m_nCrtBrandID = -1;
    if (m_pOwner)
        m_pOwner->GotoFrame(m_pStrip.get_ptr(), kRestFrame, false);
}

void BrandSelectionMenu::Hide()
{
    m_nPage = 0;
    AbstractMenu::Hide();
}

void BrandSelectionMenu::ResetBrandButton()
{
    if (!m_pOwner)
        return;
    char path[kPathSize];
    for (int n = 1; n <= kButtons; ++n)
    {
        std::snprintf(path, sizeof(path), "%s.AllBrands.%s%d", m_name, kButtonPrefix, n);
        m_pOwner->SetVisible(path, true);
    }
}

void BrandSelectionMenu::ComputeMaxPages()
{
    const int brands = BrandCount();
    m_nMaxPages = std::max(1, brands / kBrandsPerPage + (brands % kBrandsPerPage != 0 ? 1 : 0));
    m_nPage = std::clamp(m_nPage, 0, m_nMaxPages - 1);
}

void BrandSelectionMenu::UpdatePage(int step)
{
    int page = m_nPage;
    if (step < 0)
        page = std::min(page + 1, m_nMaxPages - 1);
    else if (step > 0)
        page = std::max(page - 1, 0);
    page = std::max(page, 0);
    if (page == m_nPage)
        return;
    ResetBrandButton();
    m_nPage = page;
}

void BrandSelectionMenu::UpdateDragAnim()
{
    switch (m_nDragState)
    {
    case DRAG_STARTED:
        m_nStripStartX = m_nLastX;
        m_nDragStartPosition = m_nPosition;
        m_nAutoDirection = 0;
        m_nDragState = DRAG_MOVING;
        break;
    case DRAG_MOVING:
    {
        const float width = ClipWidthPixels(m_pDragBg.get_ptr());
        if (!(width > 0.f))
            break; // a drag background without width moves nothing
        const float moved = static_cast<float>(m_nLastX - m_nStripStartX) / width * kPageFrames;
        const float position = std::clamp(static_cast<float>(m_nDragStartPosition) + moved, -1.f,
                                          static_cast<float>(kLastFrame + 1));
        if (position >= kLastFrame)
        {
            UpdatePage(1);
            m_nStripStartX = m_nLastX;
            m_nPosition = m_nDragStartPosition = kPageFrames;
        }
        else if (position <= 0.f)
        {
            UpdatePage(-1);
            m_nStripStartX = m_nLastX;
            m_nPosition = m_nDragStartPosition = kRestFrame;
        }
        else
            m_nPosition = static_cast<int>(position);
        break;
    }
    case DRAG_RELEASED:
        if (m_nLastX != m_nPreviousX)
            m_nAutoDirection = Sign(m_nLastX - m_nPreviousX);
        else
            m_nAutoDirection = Sign(m_nLastX - m_nStripStartX);
        m_nDragState = DRAG_NONE;
        break;
    default:
        break;
    }
}

void BrandSelectionMenu::Rest()
{
    m_nPosition = kRestFrame;
    m_nAutoDirection = 0;
    m_nAutoTimer = 0;
}

void BrandSelectionMenu::UpdateAutoAnim()
{
    const Game* game = g_pMainGameClass;
    m_nAutoTimer += game ? game->m_nFrameTime : 0;
    while (m_nAutoTimer > kAutoStepMs && m_nAutoDirection != 0)
    {
        m_nAutoTimer -= kAutoStepMs;
        m_nPosition += kAutoStepFrames * m_nAutoDirection;
        // Unsigned: a position below 0 counts as past the upper end.
        if (static_cast<unsigned>(m_nPosition) < kAutoEndLow || static_cast<unsigned>(m_nPosition) > kAutoEndHigh)
        {
            UpdatePage(m_nAutoDirection);
            Rest();
        }
        else if (m_nPosition > kRestLow && m_nPosition < kRestHigh)
            Rest();
    }
}

void BrandSelectionMenu::Update()
{
    AbstractMenu::Update();
    if (m_nDragState != DRAG_NONE)
    {
        UpdateDragAnim();
        m_nHoldCounter = kHoldFrames;
    }
    if (m_nAutoDirection != 0)
    {
        UpdateAutoAnim();
        m_nHoldCounter = kHoldFrames;
    }
    const bool last = m_nPage >= m_nMaxPages - 1;
    const int low = last ? kRestFrame : 0;
    const int high = m_nPage > 0 ? kLastFrame : kRestFrame;
    m_nPosition = std::clamp(m_nPosition, low, high);
    if (m_nPosition != m_nShownFrame && m_pOwner)
    {
        m_pOwner->GotoFrame(m_pStrip.get_ptr(), m_nPosition, false);
        m_nShownFrame = m_nPosition;
    }
    if (m_nHoldCounter > 0)
        --m_nHoldCounter;
    m_bLocked = m_nHoldCounter != 0;
    const bool idle = m_nHoldCounter == 0 && !m_bPressed;
    if (gameswf::character* left = m_pLeftArrow.get_ptr())
        left->set_visible(idle && m_nPage > 0);
    if (gameswf::character* right = m_pRightArrow.get_ptr())
        right->set_visible(idle && !last);
    gameswf::character* strip = m_pStrip.get_ptr();
    if (!m_pOwner || !strip)
        return;
    const bool enabled = !m_bLocked && !m_bBackgroundDrag;
    char path[kPathSize];
    for (int n = 1; n <= kButtons; ++n)
    {
        std::snprintf(path, sizeof(path), "%s%d", kButtonPrefix, n);
        m_pOwner->SetEnabled(m_pOwner->Find(path, strip), enabled);
    }
}

bool BrandSelectionMenu::PointerX(const RenderFX::Event& event, int& x)
{
    int y = 0;
    return EventPointer(event, x, y);
}

void BrandSelectionMenu::PlaySound(int id)
{
    Game* game = g_pMainGameClass;
    SoundManager* sound = game ? game->m_pSoundManager : nullptr;
    if (!sound)
        return;
    sound->m_bMusicMarker = 1;
    sound->play(id, false);
    sound->m_bMusicMarker = 0;
}

bool BrandSelectionMenu::IsDragClip(const RenderFX::Event& event) const
{
    return event.name && std::strcmp(event.name, kDragClip) == 0;
}

void BrandSelectionMenu::OnRelease(RenderFX::Event& event)
{
    m_bPressed = false;
    if (m_bBackgroundDrag)
    {
        if (m_nDragState != DRAG_NONE)
        {
            PointerX(event, m_nLastX); // the pointer may have left the table: the last sample stays
            m_nDragState = DRAG_RELEASED;
        }
        m_bBackgroundDrag = false;
        return;
    }
    const int button = ButtonFromName(event.name);
    if (button == 0)
        return;
    const int position = BrandPosition(button);
    if (position < 0 || position >= BrandCount())
    {
        LogFailedCheck();
        return;
    }
    m_nCrtBrandID = g_pCarManager->GetCarBrandID(position);
    PlaySound(kChooseSound);
}

void BrandSelectionMenu::OnEvent(RenderFX::Event& event)
{
    const bool brandButton = ButtonFromName(event.name) != 0;
    const bool dragClip = IsDragClip(event);
    switch (event.type)
    {
    case RenderFX::CLICKED:
        if (!m_bLocked && event.name && std::strcmp(event.name, kLeftArrow) == 0)
            UpdatePage(1);
        else if (!m_bLocked && event.name && std::strcmp(event.name, kRightArrow) == 0)
            UpdatePage(-1);
        break;
    case RenderFX::PRESS:
        if (brandButton || dragClip)
        {
            m_bBackgroundDrag = dragClip;
            PlaySound(kPressSound);
            m_bPressed = true;
        }
        break;
    case RenderFX::DRAG:
        if (dragClip || m_bBackgroundDrag)
        {
            if (m_nDragState == DRAG_NONE)
                m_nDragState = DRAG_STARTED;
            m_nPreviousX = m_nLastX;
            PointerX(event, m_nLastX);
            m_bBackgroundDrag = true;
        }
        break;
    case RenderFX::RELEASE:
    case RenderFX::RELEASE_OUTSIDE:
        OnRelease(event);
        break;
    case RenderFX::ROLL_OVER:
        if (dragClip)
            m_bBackgroundDrag = true;
        break;
    default:
        break;
    }
    AbstractMenu::OnEvent(event);
}

void BrandSelectionMenu::RenderBrand(gameswf::render_state& state, void* user)
{
    auto* screen = static_cast<BrandSelectionMenu*>(user);
    gameswf::character* clip = state.m_character;
    gameswf::character* button = clip ? clip->get_parent() : nullptr;
    if (!screen || !button)
        return;
    const int n = ButtonFromName(button->get_name().c_str());
    if (n == 0)
        return;
    const int position = screen->BrandPosition(n);
    if (position < 0 || position >= BrandCount())
    {
        button->set_visible(false);
        return;
    }
    const int car = g_pCarManager->GetBrandFirstCar(g_pCarManager->GetCarBrandID(position));
    if (car < 0 || car >= g_pCarManager->GetCarCount())
        return;
    SpritePass pass;
    PaintFittedFrame(g_pCarManager->m_cars[static_cast<size_t>(car)].m_pBrandLogo.get(), state, 0);
}
