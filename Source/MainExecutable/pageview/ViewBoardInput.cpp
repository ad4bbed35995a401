/*
 * Turns the board service's callbacks into mouse events on the current page. For projected boards,
 * convertFromKDSDK maps the positions, and the event-stream mediator is told of each event and may
 * drop it. For boards without projection, board units are scaled onto a page of fixed width and at
 * least a minimum height, and the mediator is bypassed. A press marks the board's tool as down; a
 * tool change that arrives while it is down is cached and applied at the release. The pen-tray
 * buttons print, turn pages and clear the page.
 */
#include "pageview/ViewBoardInput.h"

#include "board/KDSDK2.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/BoardToTool.h"
#include "pageengine/IToolManager.h"
#include "pageengine/ViewGeometry.h"
#include "pageview/ViewInputContext.h"
#include "pageview/WhiteboardView.h"
#include "shell/EventClock.h"
#include "shell/QtText.h"

#include <algorithm>
#include <limits>

namespace {

// Board units to page units in 64 bits, truncated toward zero, so that no
// value the service sends can overflow; the result is kept to 32 bits.
int32_t BoardToPage(int32_t value, int32_t span)
{
    // The product is taken in 64 bits before dividing, so a large value times the span cannot
    // overflow. For example, a value of exactly a quarter of kNonProjectedBoardUnits on a span of
    // 1000 gives 250.
    const int64_t page = static_cast<int64_t>(value) * span / kNonProjectedBoardUnits;
    return static_cast<int32_t>(
        std::clamp<int64_t>(page, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The same without truncation, for the stroke's exact point.
float ExactBoardToPage(int32_t value, int32_t span)
{
    // Computed in double and only then narrowed to float, so the fraction that the integer path
    // drops is kept.
    return static_cast<float>(static_cast<double>(value) * span / kNonProjectedBoardUnits);
}

} // namespace

QString RecognitionTextFromTitle(const QString& title)
{
    // Takes the text between the first pair of double quotes. For Recognize "cat" the opening
    // quote is found, the search for the closing one starts after it, and mid returns cat. A title
    // with no quote is returned whole; a title with only an opening quote gives everything after
    // it.
    const qsizetype open = title.indexOf(QLatin1Char('"'));
    const qsizetype start = open < 0 ? 0 : open + 1;
    const qsizetype close = title.indexOf(QLatin1Char('"'), start);
    return title.mid(start, close < 0 ? -1 : close - start);
}

int32_t CViewBoardInput::Board(int32_t pointerId) const
{
    return CKDSDK2::KDSDKGetBoardNumberFromPointerID(pointerId);
}

// ------------------------------------------------------------ projected boards

void CViewBoardInput::OnXYDown(int32_t x, int32_t y, int32_t, int32_t pointerId)
{
    IToolManager* tools = m_view.services().tools;
    const int32_t board = Board(pointerId);
    // With the selection tool the board's contacts reach the page as the
    // mouse events its driver makes; the mediator drops the board's own.
    if (m_view.input().mediation() != nullptr && tools != nullptr && tools->GetCurrentTool(board) == TOOL_SELECT &&
        Suppressed(eStreamObservation::SelectionToolDown))
        return;
    // Suppressed both reports the event and asks whether to drop it, so the order of the tests
    // matters. The selection-tool observation is reported only when a mediator, a tool manager and
    // the selection tool are all present, and SDKDown is reported even when there is no current
    // page.
    if (Suppressed(eStreamObservation::SDKDown) || m_view.currentPage() == nullptr)
        return;
    // Marking the board's tool state as down makes OnXMLToolChangeW cache tool changes until the
    // release.
    if (tools != nullptr) {
        tools->PutActiveInputStream(board);
        tools->PutToolStateForInputStream(board, true);
    }
    // A press is not kept on the page: the page decides what a press
    // outside it means.
    PressOnPage(pointerId, kKeyStateBoardContact, PointerPointOfWhole(convertFromKDSDK(x, y)));
}

void CViewBoardInput::OnXYMove(int32_t x, int32_t y, int32_t, int32_t pointerId)
{
    // As with the press, the mediator sees the event before the page check.
    if (Suppressed(eStreamObservation::SDKMove) || m_view.currentPage() == nullptr)
        return;
    MoveOnPage(pointerId, kKeyStateBoardContact, ConstrainedPoint(x, y));
}

void CViewBoardInput::OnXYUp(int32_t x, int32_t y, int32_t, int32_t pointerId)
{
    if (Suppressed(eStreamObservation::SDKUp) || m_view.currentPage() == nullptr)
        return;
    ReleaseOnPage(pointerId, kKeyStateBoardContact, ConstrainedPoint(x, y));
}

bool CViewBoardInput::Suppressed(eStreamObservation observation)
{
    // Without a mediator, nothing is suppressed and nothing is observed.
    IEventStreamMediation* mediation = m_view.input().mediation();
    if (mediation == nullptr)
        return false;
    mediation->observe(observation);
    return mediation->shouldSuppressLastEvent();
}

void CViewBoardInput::PressOnPage(int32_t pointerId, UINT keyState, const tagPOINTERPOINT& point)
{
    // A fresh input context is made for each event; it lives until the page's handler returns.
    const auto ctx = m_view.input().MakeInputContext();
    CURSORACTION action{};
    IgnoreResult(
        m_view.currentPage()->OnLButtonDown(static_cast<short>(pointerId), ctx->context(), keyState, point, action),
        "the handler has acted; its answer changes nothing here");
}

void CViewBoardInput::MoveOnPage(int32_t pointerId, UINT keyState, const tagPOINTERPOINT& point)
{
    // The active input stream is set to this event's board before each move, not only at the
    // press.
    if (m_view.services().tools != nullptr)
        m_view.services().tools->PutActiveInputStream(Board(pointerId));
    const auto ctx = m_view.input().MakeInputContext();
    IgnoreResult(m_view.currentPage()->OnMouseMove(static_cast<short>(pointerId), ctx->context(), keyState, point,
                                                   GetEventAgeInMilliseconds()),
                 "the handler has acted; its answer changes nothing here");
}

void CViewBoardInput::ReleaseOnPage(int32_t pointerId, UINT keyState, const tagPOINTERPOINT& point)
{
    if (m_view.services().tools != nullptr)
        m_view.services().tools->PutActiveInputStream(Board(pointerId));
    {
        // The braces end the input context before the cached tool is applied.
        const auto ctx = m_view.input().MakeInputContext();
        IgnoreResult(m_view.currentPage()->OnLButtonUp(static_cast<short>(pointerId), ctx->context(), keyState, point),
                     "the handler has acted; its answer changes nothing here");
    }
    // Clears the board's down state and applies any tool change cached while it was down.
    ApplyCachedTool(pointerId);
}

tagPOINTERPOINT CViewBoardInput::ConstrainedPoint(int32_t x, int32_t y)
{
    const CPoint converted = convertFromKDSDK(x, y);
    QPointF point(converted.x, converted.y);
    // Moves and releases are kept within the view, unlike the press.
    m_view.viewGeometry().constrainPointInWhiteboardView(&point, false);
    return PointerPointOfView(PointF(static_cast<float>(point.x()), static_cast<float>(point.y())));
}

// ------------------------------------------------------ boards without projection

tagPOINTERPOINT CViewBoardInput::convertFromNonProjected(int32_t x, int32_t y)
{
    // Uses the page's height, but never less than kNonProjectedMinimumPageHeight; without a page
    // model, the minimum alone is the span of y.
    int32_t height = kNonProjectedMinimumPageHeight;
    if (m_view.pages().currentModel() != nullptr)
        height = std::max(height, static_cast<int32_t>(m_view.pages().currentModel()->GetPageHeight()));
    const CViewGeometry geometry = m_view.viewGeometry().pageGeometry();
    const CPoint page(BoardToPage(x, kNonProjectedPageWidth), BoardToPage(y, height));
    // Both the truncated and the exact page point are converted to window coordinates, filling
    // both halves of the pointer point.
    const PointF exact(ExactBoardToPage(x, kNonProjectedPageWidth), ExactBoardToPage(y, height));
    return tagPOINTERPOINT{geometry.convertFromDocumentToWindowCoordinates(page),
                           geometry.ConvertFromDocumentToWindowCoordinates(exact)};
}

void CViewBoardInput::OnXYNonProjectedDown(int32_t x, int32_t y, int32_t, int32_t pointerId)
{
    if (m_view.currentPage() == nullptr)
        return;
    const int32_t board = Board(pointerId);
    if (IToolManager* tools = m_view.services().tools) {
        tools->PutActiveInputStream(board);
        // A board without projection cannot select: its selection tool
        // erases.
        if (tools->GetCurrentTool() == TOOL_SELECT)
            tools->SetEraserTool(board, kNonProjectedEraserSize);
        // The board is marked down only after any eraser swap, so the press reaches the page with
        // the board's final tool.
        tools->PutToolStateForInputStream(board, true);
    }
    PressOnPage(pointerId, kKeyStateNonProjectedContact, convertFromNonProjected(x, y));
}

void CViewBoardInput::OnXYNonProjectedMove(int32_t x, int32_t y, int32_t, int32_t pointerId)
{
    if (m_view.currentPage() == nullptr)
        return;
    MoveOnPage(pointerId, kKeyStateNonProjectedContact, convertFromNonProjected(x, y));
}

void CViewBoardInput::OnXYNonProjectedUp(int32_t x, int32_t y, int32_t, int32_t pointerId)
{
    if (m_view.currentPage() == nullptr)
        return;
    ReleaseOnPage(pointerId, kKeyStateNonProjectedContact, convertFromNonProjected(x, y));
}

// ------------------------------------------------------------------ pen tray

void CViewBoardInput::ApplyCachedTool(int32_t pointerId)
{
    IToolManager* tools = m_view.services().tools;
    if (tools == nullptr)
        return;
    const int32_t board = Board(pointerId);
    // The down state is cleared first, so that OnXMLToolChangeW applies the cached change instead
    // of caching it again.
    tools->PutToolStateForInputStream(board, false);
    if (!tools->HasCacheToolForInputStream(board))
        return;
    // The cached description is copied out before the cache is overwritten, so the string passed
    // on below stays valid.
    const CAtlString xml = tools->GetCachedToolForInputStream(board);
    tools->PutCachedToolForInputStream(board, u"");
    OnXMLToolChangeW(pointerId, xml.GetString());
}

void CViewBoardInput::OnXMLToolChangeW(int32_t pointerId, const char16_t* xml)
{
    CBoardToTool* converter = m_view.services().boardToTool;
    // With no converter or no description, nothing is cached or applied.
    if (converter == nullptr || xml == nullptr)
        return;
    const int32_t board = Board(pointerId);
    IToolManager* tools = m_view.services().tools;
    // While a pen of the board is on the surface, the change waits for its
    // release; a later change replaces it.
    if (tools != nullptr && tools->GetToolStateForInputStream(board)) {
        tools->PutCachedToolForInputStream(board, xml);
        return;
    }
    // Applied at once when the board has no pen down or there is no tool manager; the toolbar is
    // refreshed afterward when a document window exists.
    IgnoreResult(converter->SetToolToStreamFromXML(board, xml),
                 "a description the converter cannot read leaves the board's tool as it was");
    if (m_view.documentWindow() != nullptr)
        m_view.documentWindow()->UpdateToolbar();
}

void CViewBoardInput::OnPrint(int32_t)
{
    if (m_view.documentWindow() != nullptr)
        m_view.documentWindow()->printCurrentDocument();
}

void CViewBoardInput::OnNext(int32_t)
{
    // Page turns go through the document's view state, so nothing happens when the view has none.
    if (IDocumentUIState* state = m_view.UIState())
        state->ViewNextPage();
}

void CViewBoardInput::OnPrevious(int32_t)
{
    if (IDocumentUIState* state = m_view.UIState())
        state->ViewPreviousPage();
}

void CViewBoardInput::OnClear(int32_t)
{
    // With several windows open, only the page the teacher works on clears.
    if (m_view.hasFocus())
        m_view.actions().pageActions().ClearPage();
}

// -------------------------------------------------------------- recognition

void CViewBoardInput::OnRecognize(const QString& title)
{
    const QString text = RecognitionTextFromTitle(title);
    // An empty extracted text, such as from an empty title or an empty quoted part, does nothing.
    if (text.isEmpty() || m_view.currentPage() == nullptr)
        return;
    IgnoreResult(m_view.currentPage()->SelectionCommands().OnRecognize(0, AtlStringFromQ(text)),
                 "a recognition that fails leaves the ink as it was");
}

void CViewBoardInput::OnRecognizeAll()
{
    if (m_view.currentPage() != nullptr)
        IgnoreResult(m_view.currentPage()->SelectionCommands().OnRecognize(),
                     "a recognition that fails leaves the ink as it was");
}
