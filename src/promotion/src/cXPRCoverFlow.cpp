// The cover flow of the WN, BS and FY pages (browse states 6 and 7): the
// covers' resting places, their easing towards them each update, the 3D
// projection, the drawing order and the pointer logic that drags the row or
// taps a cover.
#include "promotion/src/cXPR.h"

#include "promotion/src/XPRAD.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/pages/WhatsNewViewController.h"
#include "promotion/src/pages/cGameInformation.h"
#include "promotion/src/records/XPRGame.h"
#include "promotion/src/sprites/ASpriteXPR.h"
#include "promotion/src/touch/Touch_XPR.h"
#include "promotion/src/util/XPREasing.h"
#include "promotion/src/util/XPRMemory.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdlib>

namespace xpr
{

namespace
{

// An update moves the cover arrays one step towards targets derived from the current index and the
// drag offset, and a paint draws from those arrays. Touches move no cover directly: they change
// the index, the offset or the browse state, and later updates let the row follow. state_main also
// takes over a newly selected view, asks for screenshots and hands the game to the pages. loadData
// has to come first, because easing and painting covers are both skipped while the angle, scale or
// alpha array is null.
constexpr int kUpdateRequestReload = 1;
constexpr int kUpdateRequestReloadNow = 4;
constexpr int kUpdateRequestHandled = -1;
constexpr int kLoadingX = 160;
constexpr int kLoadingY = 240;

constexpr int kCornerLowerLeft = 49;
constexpr int kCornerLowerRight = 50;
constexpr int kCornerNone = 51;

// The sides get opposite angles, so the row mirrors itself about the unturned current cover.
float TargetAngle(int i, int current)
{
    return i < current ? -cXPR::kSideAngle : i > current ? cXPR::kSideAngle : 0.f;
}

float TargetScale(int i, int current)
{
    return i == current ? cXPR::kCurrentScale : cXPR::kSideScale;
}

// The elements get no starting value here; InitCoverStartPositions has to fill a slot before its
// value means anything.
std::unique_ptr<float[]> NewFloats()
{
    return std::unique_ptr<float[]>(new (NEW_XPR) float[cXPR::kMaxGames]);
}

} // namespace

bool cXPR::CoverPageInFront() const
{
    // The null test comes first because a null selection would otherwise equal the pointer of a
    // page that does not exist.
    return m_selectedView && (m_selectedView == m_pageWN.get() || m_selectedView == m_pageBS.get() ||
                              m_selectedView == m_pageFY.get());
}

// The resting place depends only on the distance in list positions from the current game. The
// first neighbour sits kCoverSpacing away and each further one adds kCoverFarSpacing: three places
// to the left gives -(2 * kCoverFarSpacing + kCoverSpacing).
cXPR::CoverPosition cXPR::GetGamePosition(int i) const
{
    const int d = i - GetGameIndex();
    const int distance = std::abs(d);
    CoverPosition position;
    if (distance == 1)
        position.x = kCoverSpacing * d;
    else if (distance > 1)
        position.x = static_cast<int>((d < 0 ? -1.f : 1.f) *
                                      (static_cast<float>(distance - 1) * kCoverFarSpacing + kCoverSpacing));
    return position;
}

// Places the covers at their targets at once, without easing, so a newly shown page does not start
// from the positions of the previous one.
void cXPR::InitCoverStartPositions()
{
    if (!m_coverAngle || !m_coverScale || !m_coverAlpha)
        return;
    const int current = GetGameIndex();
    // The arrays have kMaxGames slots, so a longer game list is cut to that length here and
    // wherever else they are indexed.
    const int count = std::min(GetGameCount(), kMaxGames);
    for (int i = 0; i < count; ++i)
    {
        m_coverPos[i] = GetGamePosition(i);
        m_coverScale[i] = TargetScale(i, current);
        m_coverAngle[i] = TargetAngle(i, current);
        m_coverAlpha[i] = parabolic(static_cast<float>(std::abs(m_coverPos[i].x)), kFadeDistance, 1.f, 0.f);
    }
}

// Arrays that already exist are kept, so calling this again allocates only what is still null.
bool cXPR::InitArrayData()
{
    if (!m_coverAngle)
        m_coverAngle = NewFloats();
    if (!m_coverScale)
        m_coverScale = NewFloats();
    if (!m_coverAlpha)
        m_coverAlpha = NewFloats();
    return m_coverAngle && m_coverScale && m_coverAlpha;
}

bool cXPR::loadData()
{
    if (!InitArrayData())
        return false;
    // The arrays must exist by now, since this call returns without doing anything while one of
    // them is null.
    InitCoverStartPositions();
    return true;
}

void cXPR::state_main(int phase)
{
    const bool infoPainted = m_gameInfo && m_paintedView == m_gameInfo.get();
    if (phase == kPhaseUpdate)
    {
        if (m_updateRequest == kUpdateRequestReload || m_updateRequest == kUpdateRequestReloadNow)
        {
            // The reload state is entered only if m_reinitCount is above zero, but the request is
            // marked handled either way and this update ends without easing.
            if (m_reinitCount > 0)
            {
                m_reinitCount = 0;
                setState(kStateReload);
            }
            m_updateRequest = kUpdateRequestHandled;
            return;
        }
        // While the information page is painted it takes the whole update, and the cover row
        // stands still behind it.
        if (infoPainted)
        {
            m_paintedView->update();
            return;
        }
        // A new selection is taken over only when no screenshot request is pending. Until then the
        // old view stays the painted one.
        if (m_paintedView != m_selectedView && !m_shotsPending)
        {
            m_paintedView = m_selectedView;
            InitCoverStartPositions();
            m_shotsPending = true;
            m_wantedShotsIndex = GetGameIndex();
            if (m_pageWN)
                m_pageWN->loadScreenshots();
        }
        // Browsing to another game requests its screenshots. After a view change above, the
        // pending flag is already set, so the same update does not ask twice.
        if (!m_shotsPending && m_shotsGameIndex != GetGameIndex())
        {
            m_shotsPending = true;
            m_wantedShotsIndex = GetGameIndex();
            if (m_pageWN)
                m_pageWN->loadScreenshots();
        }
        const bool catalogueInFront = m_selectedView && !CoverPageInFront();
        // With another kind of view in front, m_pagesNeedGame stays set and the handover waits for
        // a later update.
        if (m_pagesNeedGame && !catalogueInFront)
        {
            // The index remembered at the request is used, not the current one, because the row
            // may have moved on since. Outside the list the pages get null.
            XPRGame* game = m_wantedShotsIndex >= 0 && m_wantedShotsIndex < GetGameCount()
                                ? GetGameList()[m_wantedShotsIndex]
                                : nullptr;
            for (WhatsNewViewController* page : {m_pageWN.get(), m_pageBS.get(), m_pageFY.get()})
                if (page)
                    page->setGame(game);
            m_pagesNeedGame = false;
        }
        if (!m_dragActive)
            m_dragOffset = static_cast<int>(blendDif(static_cast<float>(m_dragOffset), 0.f));
        const int current = GetGameIndex();
        const int count = std::min(GetGameCount(), kMaxGames);
        // This looks at the position left by the previous update, before the easing below. Once
        // the current cover is close enough and no finger drags, taps count again.
        if (m_state == kStateCoverAnimating && current >= 0 && current < count &&
            std::abs(m_coverPos[current].x) <= kArrivedDistance && !m_dragActive)
        {
            m_dragOffset = 0;
            setState(kStateBrowse);
        }
        if (m_coverAngle && m_coverScale && m_coverAlpha)
            for (int i = 0; i < count; ++i)
            {
                const float spacing = i == current ? kCoverSpacing : kCoverFarSpacing;
                // The drag shows as a small shift of the targets: an offset equal to kDragLimit
                // moves a target left by a fifth of its spacing, a negative offset moves it right.
                const float target = static_cast<float>(GetGamePosition(i).x) -
                                     static_cast<float>(m_dragOffset) / kDragLimit * spacing / 5.f;
                const float x = static_cast<float>(m_coverPos[i].x);
                m_coverPos[i].x = static_cast<int>(x - blendDif(x, target));
                m_coverPos[i].y = 0;
                // The fade is measured from 60 units out, so the first argument is negative for
                // covers nearer the middle than that.
                m_coverAlpha[i] = parabolic(static_cast<float>(std::abs(m_coverPos[i].x)) - 60.f, kFadeDistance, 1.f, 0.f);
                m_coverAngle[i] -= blendDif(m_coverAngle[i], TargetAngle(i, current));
                m_coverScale[i] -= blendDif(m_coverScale[i], TargetScale(i, current));
            }
        if (m_paintedView)
            m_paintedView->update();
        return;
    }
    if (phase != kPhasePaint)
        return;
    setOrientation();
    if (infoPainted)
        return;
    if (!m_paintedView && m_hudSprite)
        m_hudSprite->PaintAnimation(kLoadingAnimation, kLoadingX, kLoadingY, 0, 0);
    if (!CoverPageInFront())
        return;
    const int count = std::min(GetGameCount(), kMaxGames);
    if (count <= 0)
    {
        if (m_hudSprite)
            m_hudSprite->PaintAnimation(kLoadingAnimation, kLoadingX, kLoadingY, 0, 0);
        return;
    }
    setOrientation();
    const int current = GetGameIndex();
    // Both sides are painted from the outside in and the current cover last, so inner covers
    // overlap outer ones. With five covers and index 2 the order is 0, 1, 4, 3, 2.
    for (int i = 0; i < current && i < count; ++i)
        paintCover(i);
    for (int i = count - 1; i > current; --i)
        paintCover(i);
    paintCover(current);
}

// The perspective is built in the modelview matrix while the projection stays identity. OpenGL
// applies the last call to a vertex first, so the quarter turn and shift happen before the
// frustum, and the 0.6 scale comes after it; reordering the calls changes the picture. Both
// matrices start from identity, so repeated calls do not add up.
void cXPR::setOrientation()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(0.6f, 0.6f, 0.6f);
    glTranslatef(0.f, -1.05f, 0.f);
    glFrustumf(-266.f, 266.f, 160.f, -160.f, 410.f, 620.f);
    glTranslatef(320.f, -220.f, 0.f);
    glRotatef(-90.f, 0.f, 0.f, 1.f);
    glViewport(0, 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
}

// Gives a 320 by 480 space with y growing downwards. The modelview matrix is left selected and at
// identity, so transforms that follow do not alter the projection.
void cXPR::setOrientationOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, SCREEN_HEIGHT_SCALE, SCREEN_WIDTH_SCALE);
    glMatrixMode(GL_PROJECTION);
    glOrthof(0.f, 320.f, 480.f, 0.f, -100.f, 1000.f);
    glMatrixMode(GL_MODELVIEW);
}

CGPoint cXPR::translateCoords(CGPoint point, int /*flag*/) const
{
    return point;
}

// The two zones differ in height: (40, 360) is in the left one, while (300, 360) is in none
// because the right one starts at y 400.
int cXPR::getCorner(CGPoint point) const
{
    if (point.x <= 50 && point.y >= 350)
        return kCornerLowerLeft;
    if (point.x >= 270 && point.y >= 400)
        return kCornerLowerRight;
    return kCornerNone;
}

void cXPR::paintCover(int i)
{
    if (i < 0 || i >= std::min(GetGameCount(), kMaxGames) || !m_coverAngle || !m_coverScale || !m_coverAlpha)
        return;
    XPRGame* game = GetGameList()[i];
    XPRTexture* cover = game ? game->GetSplash() : nullptr;
    if (!cover)
        return;
    const float alpha = m_coverAlpha[i];
    const float brightness = lineal(alpha, 1.f, 0.8f, 1.f);
    // The shift is added only when drawing, so m_coverPos and the arrival test in state_main work
    // alike for all three pages.
    const int shift = m_selectedView && m_selectedView == m_pageBS.get() ? kBSShift : 0;
    cover->paint(static_cast<float>(m_coverPos[i].x + shift), static_cast<float>(m_coverPos[i].y - kCoverLift), 1.f,
                 m_coverScale[i] * kDrawnScale, m_coverAngle[i], brightness, alpha, true);
}

void cXPR::handleTouch(const Touch_XPR& touch)
{
    if (m_panelOpen)
        return;
    if ((m_state != kStateBrowse && m_state != kStateCoverAnimating) || !CoverPageInFront())
        return;
    const int count = std::min(GetGameCount(), kMaxGames);
    // A reference into the stored indexes, so changing it below changes the page's current cover
    // itself.
    int& current = m_coverIndex[GetCoverIndex()];
    // The cover of list index i was hit where it was last drawn.
    const auto hit = [&](int i) {
        XPRGame* game = GetGameList()[i];
        XPRTexture* cover = game ? game->GetSplash() : nullptr;
        return cover && cover->pointInRect(static_cast<float>(touch.x), static_cast<float>(touch.y));
    };
    const auto makeCurrent = [&](int i) {
        current = i;
        setState(kStateCoverAnimating);
    };
    switch (touch.phase)
    {
    case Touch_XPR::kCancel:
        m_dragActive = false;
        m_dragOffset = 0;
        return;
    case Touch_XPR::kRelease:
    {
        m_dragActive = false;
        // A tap needs a settled row and little sideways movement; otherwise lifting the finger
        // only ends the drag.
        if (m_state != kStateBrowse || std::abs(touch.lastX - touch.x) > kTapDistance)
        {
            m_dragOffset = 0;
            return;
        }
        // Right-hand covers are tried from the nearest outwards, before the current one, so a
        // point inside both selects the right-hand cover. The left side comes last, also nearest
        // first.
        for (int i = current + 1; i < count; ++i)
            if (hit(i))
            {
                makeCurrent(i);
                return;
            }
        if (current >= 0 && current < count && hit(current))
        {
            if (touch.value == 1)
                if (WhatsNewViewController* page = WhatsNewViewController::PaintedPage())
                    page->openGameInformation();
            return;
        }
        for (int i = std::min(current, count) - 1; i >= 0; --i)
            if (hit(i))
            {
                makeCurrent(i);
                return;
            }
        m_dragOffset = 0;
        return;
    }
    case Touch_XPR::kMove:
    {
        // Leaving the browse state makes a release count as the end of a drag, not as a tap, until
        // the row has settled.
        if (m_state != kStateCoverAnimating)
            setState(kStateCoverAnimating);
        if (m_dragActive)
        {
            // One event adds at most kDragLimit. Moving the finger left makes the offset grow,
            // which leads towards higher indexes.
            const int dx = std::max(-kDragLimit, std::min(kDragLimit, touch.x - touch.lastX));
            m_dragOffset -= dx;
        }
        // One event changes the index by at most one. The step is taken back out of the offset and
        // the rest carries on into the next move; at either end of the list the offset is dropped
        // instead.
        if (std::abs(m_dragOffset) >= kDragStep)
        {
            if (m_dragOffset > 0)
            {
                if (current + 1 < count)
                {
                    m_dragOffset -= kDragStep;
                    ++current;
                }
                else
                    m_dragOffset = 0;
            }
            else if (current > 0)
            {
                m_dragOffset += kDragBackStep;
                --current;
            }
            else
                m_dragOffset = 0;
        }
        return;
    }
    case Touch_XPR::kPress:
        // A drag can begin only at or below this height, but a press higher up can still end as a
        // tap.
        if (touch.y >= kDragLowest)
            m_dragActive = true;
        return;
    default:
        return;
    }
}

} // namespace xpr
