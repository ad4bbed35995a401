// The page in the view: the raw zoom from the document's zoom ratio, a page
// tall enough to fill the view, the visible part, the view's scroll bars and
// the extend-page button at the bottom of the view.
#include "pageengine/PageViewLayout.h"

#include "drawing/Color.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/PageRects.h"
#include "pageengine/PlatformServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr tagZOOMRATIO kZoomWholePage = -2;
constexpr tagZOOMRATIO kZoomPageWidth = -1;
// The fitting modes never scale a page below a quarter.
constexpr float kSmallestFitZoom = 0.25f;
// Page units a page may be too tall before a zoom change shrinks it.
constexpr int kShrinkSlack = 30;
// Pixels the page may overhang the view in page-width mode before the view
// shows a horizontal scroll bar.
constexpr float kScrollBarSlack = 10.0f;
// Visible widths this close to the page width count as the page width.
constexpr int kWidthSnap = 2;
// Page units within which the visible height counts as the page height.
constexpr int kHeightSnap = 2;
// The button shows once the last units of the page are in view.
constexpr int kExpandButtonReach = 25;
// The button's top and bottom, in pixels above the view's bottom.
constexpr int kExpandButtonTop = 27;
constexpr int kExpandButtonBottom = 2;
constexpr ARGB kCaptionFullPage = 0xFFB4B4B4;
constexpr ARGB kCaptionOnDark = 0xFFFFFFFF;
constexpr ARGB kCaptionOnLight = 0xFF0000FF;
constexpr COLORREF kBlueBackground = 0x00FF0000;
constexpr COLORREF kBlackBackground = 0x00000000;

int RoundToInt(float value)
{
    return ClampToInt(std::round(static_cast<double>(value)));
}

// Page heights the page-width and percentage modes ask for.
float LimitPageHeight(float height)
{
    if (height <= static_cast<float>(kMinPageHeight))
        return static_cast<float>(kMinPageHeight);
    if (height >= static_cast<float>(kMaxPageHeight))
        return static_cast<float>(kMaxPageHeight);
    return height;
}

// How close (page units) the shade must come to the page bottom to cover it.
constexpr int kShadeBottomMargin = 30;

} // namespace

void CPageViewLayout::Attach(IDocumentUIState* state, INotePageModel* model, INotePageController* controller,
                             IPlatformServices* platform)
{
    m_pDocumentUIState = state;
    m_pNotePageModel = model;
    m_pNotePageController = controller;
    m_pPlatformServices = platform;
}

void CPageViewLayout::SetViewSize(int width, int height)
{
    m_nViewWidth = width;
    m_nViewHeight = height;
}

int CPageViewLayout::GetPageHeight() const
{
    return m_pNotePageModel != nullptr ? m_pNotePageModel->GetPageHeight() : 0;
}

void CPageViewLayout::SetPageHeight(int height)
{
    if (m_pNotePageController != nullptr)
        m_pNotePageController->SetPageHeight(height);
}

void CPageViewLayout::FitPageToView(bool shrinkPage)
{
    // Without a view size there is nothing to fit: a page fitted to a view
    // of no height would shrink to nothing.
    if (m_pDocumentUIState == nullptr || m_pNotePageModel == nullptr || m_nViewWidth <= 0 || m_nViewHeight <= 0)
        return;
    const tagZOOMRATIO ratio = m_pDocumentUIState->GetGlobalZoomRatio();
    // A percentage of 0 or less has no scale; the geometry stays as it is.
    if (ratio != kZoomWholePage && ratio != kZoomPageWidth && ratio <= 0)
        return;

    // 1. The shade follows the page bottom when it reaches it.
    m_bHorzScrollBar = false;
    const int h0 = GetPageHeight();
    CRect shade(0, 0, 0, 0);
    const DWORD shadeFlags = m_pNotePageModel->GetScreenShade(shade);
    const bool shadeFollowsBottom = shadeFlags != 0 && h0 <= shade.bottom;

    // 2. The zoom, and a page tall enough for the view.
    const float W = static_cast<float>(m_nViewWidth);
    const float H = static_cast<float>(m_nViewHeight);
    float z = 1.0f;
    if (ratio == kZoomWholePage) {
        const int hp = shrinkPage ? m_pNotePageModel->GetUsedPageHeight() : GetPageHeight();
        z = hp > 0 ? std::min(W / static_cast<float>(kPageWidth), H / static_cast<float>(hp))
                   : W / static_cast<float>(kPageWidth);
        if (z < kSmallestFitZoom)
            z = kSmallestFitZoom;
        m_fRawZoom = z;
        const float v = H / z;
        if (static_cast<float>(hp) < v || shrinkPage)
            SetPageHeight(RoundToInt(v));
    } else if (ratio == kZoomPageWidth) {
        z = W / static_cast<float>(kPageWidth);
        if (!(z > kSmallestFitZoom))
            z = kSmallestFitZoom;
        m_fRawZoom = z;
        const float t = LimitPageHeight(H / z);
        if (t > static_cast<float>(GetPageHeight()))
            SetPageHeight(RoundToInt(t));
        else if (t + kShrinkSlack < static_cast<float>(GetPageHeight()) && shrinkPage)
            SetPageHeight(ClampToInt(t));
        m_bHorzScrollBar = z * kPageWidth > W + kScrollBarSlack;
    } else {
        z = static_cast<float>(ratio) / 100.0f;
        m_fRawZoom = z;
        if (W / z < static_cast<float>(kPageWidth))
            m_bHorzScrollBar = true;
        const float t = LimitPageHeight(H / z);
        if (t > static_cast<float>(GetPageHeight()))
            SetPageHeight(RoundToInt(t));
        else if (t + kShrinkSlack < static_cast<float>(GetPageHeight()) && shrinkPage)
            SetPageHeight(RoundToInt(t + kShrinkSlack));
    }

    // 3. The visible size in page units.
    const int pageHeight = GetPageHeight();
    int w = RoundToInt(W / z);
    if (std::abs(w - kPageWidth) <= kWidthSnap)
        w = kPageWidth;
    int v = RoundToInt(H / z);
    if (std::abs(v - pageHeight) <= kHeightSnap)
        v = pageHeight;

    // 4. Keep the visible part on the page; a view wider than the page
    // centres it.
    const CRect current = m_pDocumentUIState->GetVisiblePartOfDocument();
    int left = current.left;
    if (left + w > kPageWidth)
        left = kPageWidth - w;
    if (left < 0)
        left = 0;
    int top = current.top;
    if (h0 < top + v)
        top = h0 - v;
    if (top < 0)
        top = 0;
    if (w > kPageWidth)
        left = (kPageWidth - w) / 2;

    // 5. Not below the page, but not above its top either.
    CRect visible(left, top, left + w, top + v);
    if (visible.bottom > pageHeight)
        visible.OffsetRect(0, -std::min(visible.bottom - pageHeight, visible.top));

    // 6.
    m_pDocumentUIState->SetVisiblePartOfDocument(visible);

    // 7.
    if (shadeFollowsBottom && m_pNotePageController != nullptr) {
        shade.bottom = GetPageHeight();
        m_pNotePageController->SetScreenShade(shade, shadeFlags, true);
    }
}

void CPageViewLayout::ScrollToPageBottom()
{
    if (m_pDocumentUIState == nullptr)
        return;
    CRect visible = m_pDocumentUIState->GetVisiblePartOfDocument();
    const int pageHeight = GetPageHeight();
    if (visible.bottom < pageHeight) {
        visible.OffsetRect(0, pageHeight - visible.bottom);
        m_pDocumentUIState->SetVisiblePartOfDocument(visible);
    }
}

// ------------------------------------------------------------ the extend-page button

CRect CPageViewLayout::GetBottomExpandButtonRect() const
{
    if (m_pDocumentUIState == nullptr || m_pDocumentUIState->GetGlobalZoomRatio() == kZoomWholePage)
        return CRect(0, 0, 0, 0);
    int bottom = m_nViewHeight;
    if (m_bHorzScrollBar && m_pPlatformServices != nullptr)
        bottom -= ClampToInt(m_pPlatformServices->GetScrollBarWidth() + 0.5);
    const int left = (m_nViewWidth - m_expandButton.GetWidth()) / 2;
    return CRect(left, bottom - kExpandButtonTop, left + m_expandButton.GetWidth(), bottom - kExpandButtonBottom);
}

bool CPageViewLayout::IsOnExpandButton(tagPOINT pt) const
{
    if (m_pDocumentUIState == nullptr || m_pNotePageModel == nullptr)
        return false;
    const CRect button = GetBottomExpandButtonRect();
    return m_pDocumentUIState->GetVisiblePartOfDocument().bottom > GetPageHeight() - kExpandButtonReach &&
           !button.IsRectEmpty() && button.PtInRect(pt);
}

bool CPageViewLayout::IsExpandButtonActive() const
{
    if (m_pDocumentUIState == nullptr || m_pNotePageModel == nullptr || IsScreenShadeCoveringPageBottom())
        return false;
    return m_pDocumentUIState->GetVisiblePartOfDocument().bottom > GetPageHeight() - kExpandButtonReach &&
           !GetBottomExpandButtonRect().IsRectEmpty();
}

bool CPageViewLayout::IsPointOnActiveExpandButton(tagPOINT pt) const
{
    return IsExpandButtonActive() && GetBottomExpandButtonRect().PtInRect(pt);
}

void CPageViewLayout::DrawBottomExpandButton(KXGraphicsContext& ctx) const
{
    if (!IsExpandButtonActive())
        return;
    ARGB colour = kCaptionOnLight;
    const COLORREF background = m_pNotePageModel != nullptr ? m_pNotePageModel->GetBackgroundColor() : 0xFFFFFF;
    if (GetPageHeight() >= kMaxPageHeight)
        colour = kCaptionFullPage;
    else if (background == kBlueBackground || background == kBlackBackground)
        colour = kCaptionOnDark;
    m_expandButton.Draw(ctx, GetBottomExpandButtonRect(), colour);
}

bool CPageViewLayout::IsScreenShadeCoveringPageBottom() const
{
    if (m_pNotePageModel == nullptr)
        return false;
    CRect shade(0, 0, 0, 0);
    return m_pNotePageModel->GetScreenShade(shade) != 0 &&
           shade.bottom > m_pNotePageModel->GetPageHeight() - kShadeBottomMargin;
}
