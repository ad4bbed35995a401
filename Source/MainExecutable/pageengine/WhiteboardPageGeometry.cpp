// The page in the view: the raw zoom from the document's zoom ratio, a page
// tall enough to fill the view, the visible part, the view's scroll bars and
// the extend-page button at the bottom of the view.
#include "pageengine/WhiteboardPage.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/IPageParent.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/PageGeometry.h"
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
constexpr int kExpandButtonMinWidth = 120;
// The button's top and bottom, in pixels above the view's bottom.
constexpr int kExpandButtonTop = 27;
constexpr int kExpandButtonBottom = 2;
constexpr ARGB kCaptionFullPage = 0xFFB4B4B4;
constexpr ARGB kCaptionOnDark = 0xFFFFFFFF;
constexpr ARGB kCaptionOnLight = 0xFF0000FF;
constexpr eKXSFType kCaptionFormat = 1;
constexpr eKXStringAlignment kCentred = 1;
constexpr COLORREF kBlueBackground = 0x00FF0000;
constexpr COLORREF kBlackBackground = 0x00000000;
// A paint of everything, wherever the view has scrolled.
const CRect kEverything(-5000, -5000, 15000, 15000);
// What a zoom change repaints.
const CRect kZoomRedraw(0, 0, kPageWidth, 2000);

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

} // namespace

int CWhiteboardPage::GetPageHeight() const
{
    return m_pNotePageModel != nullptr ? m_pNotePageModel->GetPageHeight() : 0;
}

void CWhiteboardPage::SetPageHeight(int height)
{
    if (m_pNotePageController != nullptr)
        m_pNotePageController->SetPageHeight(height);
}

void CWhiteboardPage::OnViewWindowResize(int width, int height)
{
    IgnoreResult(FinishAnyTextEditing(), "whether an edit was open does not matter here");
    if (width == 0 || height == 0)
        return;
    m_nViewWidth = width;
    m_nViewHeight = height;
    RecalculateScrollBarsAndZoom(false);
}

void CWhiteboardPage::OnGlobalZoomChanged(tagZOOMRATIO)
{
    RecalculateScrollBarsAndZoom(true);
    RequestPageRedraw(kZoomRedraw);
}

void CWhiteboardPage::OnVisiblePartOfDocumentChanged(CRect)
{
    if (m_pPageParent != nullptr && m_pDocumentUIState != nullptr)
        m_pPageParent->OnPageCallbackSetScrollbarsEtc(CRect(0, 0, kPageWidth, GetPageHeight()),
                                                      m_pDocumentUIState->GetVisiblePartOfDocument(), m_bHorzScrollBar);
    RequestPageRedraw(kEverything);
}

void CWhiteboardPage::RecalculateScrollBarsAndZoom(bool shrinkPage)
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

HRESULT CWhiteboardPage::ExpandPage(int amount, bool scrollToBottom)
{
    if (amount < 0)
        return S_OK;
    if (amount > 0) {
        const int64_t grown = static_cast<int64_t>(GetPageHeight()) + amount;
        SetPageHeight(grown >= kMaxPageHeight ? kMaxPageHeight : static_cast<int>(grown));
    }
    RecalculateScrollBarsAndZoom(false);
    if (scrollToBottom && amount != 0 && m_pDocumentUIState != nullptr) {
        CRect visible = m_pDocumentUIState->GetVisiblePartOfDocument();
        const int pageHeight = GetPageHeight();
        if (visible.bottom < pageHeight) {
            visible.OffsetRect(0, pageHeight - visible.bottom);
            m_pDocumentUIState->SetVisiblePartOfDocument(visible);
        }
    }
    return S_OK;
}

// ------------------------------------------------------------ the extend-page button

CRect CWhiteboardPage::GetBottomExpandButtonRect()
{
    if (m_pDocumentUIState == nullptr || m_pDocumentUIState->GetGlobalZoomRatio() == kZoomWholePage)
        return CRect(0, 0, 0, 0);
    int bottom = m_nViewHeight;
    if (m_bHorzScrollBar && m_pPlatformServices != nullptr)
        bottom -= ClampToInt(m_pPlatformServices->GetScrollBarWidth() + 0.5);
    const int left = (m_nViewWidth - m_nExpandButtonWidth) / 2;
    return CRect(left, bottom - kExpandButtonTop, left + m_nExpandButtonWidth, bottom - kExpandButtonBottom);
}

bool CWhiteboardPage::IsOnExpandButton(tagPOINT pt)
{
    if (m_pDocumentUIState == nullptr || m_pNotePageModel == nullptr)
        return false;
    const CRect button = GetBottomExpandButtonRect();
    return m_pDocumentUIState->GetVisiblePartOfDocument().bottom > GetPageHeight() - kExpandButtonReach &&
           !button.IsRectEmpty() && button.PtInRect(pt);
}

bool CWhiteboardPage::IsExpandButtonActive()
{
    if (m_pDocumentUIState == nullptr || m_pNotePageModel == nullptr || IsScreenShadeCoveringPageBottom())
        return false;
    return m_pDocumentUIState->GetVisiblePartOfDocument().bottom > GetPageHeight() - kExpandButtonReach &&
           !GetBottomExpandButtonRect().IsRectEmpty();
}

bool CWhiteboardPage::IsPointOnActiveExpandButton(tagPOINT pt)
{
    return IsExpandButtonActive() && GetBottomExpandButtonRect().PtInRect(pt);
}

void CWhiteboardPage::CalculateAndCacheExpandButtonWidth(KXGraphicsContext& ctx)
{
    m_nExpandButtonWidth = kExpandButtonMinWidth;
    RectF bounds;
    if (FAILED(ctx.MeasureString(m_strExtendPage.GetString(), m_strExtendPage.GetLength(), m_pExpandButtonFont.get(),
                                 PointF(0.0f, 0.0f), &bounds)))
        return;
    m_nExpandButtonWidth = std::max(m_nExpandButtonWidth, ClampToInt(bounds.Width));
}

void CWhiteboardPage::DrawBottomExpandButton(KXGraphicsContext& ctx)
{
    if (!IsExpandButtonActive())
        return;
    ARGB colour = kCaptionOnLight;
    const COLORREF background = m_pNotePageModel != nullptr ? m_pNotePageModel->GetBackgroundColor() : 0xFFFFFF;
    if (GetPageHeight() >= kMaxPageHeight)
        colour = kCaptionFullPage;
    else if (background == kBlueBackground || background == kBlackBackground)
        colour = kCaptionOnDark;
    const CRect button = GetBottomExpandButtonRect();
    KXSolidBrush brush{Color(colour)};
    KXStringFormat format(kCaptionFormat);
    IgnoreResult(format.SetAlignment(kCentred), kPaintingGoesOn);
    IgnoreResult(ctx.DrawString(m_strExtendPage.GetString(), m_strExtendPage.GetLength(), m_pExpandButtonFont.get(),
                                RectF(static_cast<float>(button.left), static_cast<float>(button.top),
                                      static_cast<float>(button.Width()), static_cast<float>(button.Height())),
                                &format, &brush),
                 kPaintingGoesOn);
}
