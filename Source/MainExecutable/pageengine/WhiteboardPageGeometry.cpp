// The page's answers to the view's size, zoom and scrolling; the fitting
// itself is the page's CPageViewLayout.
#include "pageengine/WhiteboardPage.h"

#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/IPageParent.h"
#include "pageengine/PageRects.h"

#include <cstdint>

namespace {

// A paint of everything, wherever the view has scrolled.
const CRect kEverything(-5000, -5000, 15000, 15000);
// What a zoom change repaints.
const CRect kZoomRedraw(0, 0, kPageWidth, 2000);

} // namespace

void CWhiteboardPage::OnViewWindowResize(int width, int height)
{
    IgnoreResult(FinishAnyTextEditing(), "whether an edit was open does not matter here");
    if (width == 0 || height == 0)
        return;
    m_layout.SetViewSize(width, height);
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
        m_pPageParent->OnPageCallbackSetScrollbarsEtc(CRect(0, 0, kPageWidth, m_layout.GetPageHeight()),
                                                      m_pDocumentUIState->GetVisiblePartOfDocument(),
                                                      m_layout.HasHorizontalScrollBar());
    RequestPageRedraw(kEverything);
}

void CWhiteboardPage::RecalculateScrollBarsAndZoom(bool shrinkPage)
{
    m_layout.FitPageToView(shrinkPage);
}

HRESULT CWhiteboardPage::ExpandPage(int amount, bool scrollToBottom)
{
    if (amount < 0)
        return S_OK;
    if (amount > 0) {
        const int64_t grown = static_cast<int64_t>(m_layout.GetPageHeight()) + amount;
        m_layout.SetPageHeight(grown >= kMaxPageHeight ? kMaxPageHeight : static_cast<int>(grown));
    }
    // Virtual: a page of a side-by-side view is fitted by its parent.
    RecalculateScrollBarsAndZoom(false);
    if (scrollToBottom && amount != 0)
        m_layout.ScrollToPageBottom();
    return S_OK;
}
