// CViewBoardInput: the interactive board's pens, eraser and pen-tray buttons
// in one page view. The board event handler calls it on the main thread
// with each decoded board message while its view takes board events.
//
// Every pen contact reaches the page object with its pointer id as the input
// stream, so each pen keeps its own stroke; the tool manager is asked and
// told by the board number (the pointer id's low 8 bits), the rule every
// layer of the page follows, so all pens of one board share that board's
// tool, its "contact down" state and its cached pen-tray description.
//
// Projected contacts come in view pixels from the view's top left (y
// downwards, as the window registers its rectangle). Contacts of a board
// without projection come in board units, 4096 a side, over the page's
// width and its height (at least 600 units).
//
// The view owns one and keeps no board state of its own: while a board's
// pen is down, the pen tray's changes wait in the tool manager's cache and
// take effect when that pen is lifted.
#pragma once

#include "foundation/Rect.h"
#include "foundation/WinTypes.h"
#include "pageengine/PointerPoint.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/ViewPart.h"
#include "shell/KDSDK2EventHandlerImpl.h"

#include <QString>

#include <cstdint>

// The board units across and down a board without projection, and the page
// units they span across.
constexpr int32_t kNonProjectedBoardUnits = 4096;
constexpr int32_t kNonProjectedPageWidth = 800;
// The least page height a board without projection spans.
constexpr int32_t kNonProjectedMinimumPageHeight = 600;
// The eraser a selection-tool press of a board without projection gives.
constexpr int kNonProjectedEraserSize = 15;
// Key-state flags of contacts without projection.
constexpr UINT kKeyStateNonProjectedContact = 0x8080;

// The recognised text in a recognition menu item's title: after the first
// double quote (from the start when there is none), up to the next one (to
// the end when there is none).
QString RecognitionTextFromTitle(const QString& title);

class CViewBoardInput : private CViewPart, public IBoardEventTarget
{
public:
    using CViewPart::CViewPart;

    // IBoardEventTarget
    void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYNonProjectedDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYNonProjectedMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYNonProjectedUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    // Page objects the board software sends are not taken.
    void OnXMLAnnotW(const char16_t*) override {}
    void OnXMLToolChangeW(int32_t pointerId, const char16_t* xml) override;
    // The pen tray's buttons; the board does not matter.
    void OnPrint(int32_t board) override;
    void OnNext(int32_t board) override;
    void OnPrevious(int32_t board) override;
    // Clears the page only in the view that has the focus.
    void OnClear(int32_t board) override;
    void OnKDSDKBoardStatusChange() override {}

    // A view point of a projected board: the point itself (the window's
    // rectangle is registered in the view's own orientation).
    CPoint convertFromKDSDK(int32_t x, int32_t y) const { return CPoint(x, y); }
    // A board point without projection, as a view point: whole pixels by the
    // board's integer arithmetic, and the exact point without truncation.
    tagPOINTERPOINT convertFromNonProjected(int32_t x, int32_t y);

    // The recognition commands of the page's menu: the text in the item's
    // title replaces the selected ink; all of it becomes the best candidate.
    void OnRecognize(const QString& title);
    void OnRecognizeAll();

private:
    // A projected contact's view point held within the page's drawing area
    // (moves and releases).
    tagPOINTERPOINT ConstrainedPoint(int32_t x, int32_t y);
    // Tells the stream mediator of a board event; true when it drops it.
    bool Suppressed(eStreamObservation observation);
    // A contact of either kind of board reaches the page object as the
    // press, move or release of its own input stream; a release then gives
    // the board the pen-tray changes that waited for it.
    void PressOnPage(int32_t pointerId, UINT keyState, const tagPOINTERPOINT& point);
    void MoveOnPage(int32_t pointerId, UINT keyState, const tagPOINTERPOINT& point);
    void ReleaseOnPage(int32_t pointerId, UINT keyState, const tagPOINTERPOINT& point);
    // Gives a stream's pen-tray description to the stream's board.
    void ApplyCachedTool(int32_t pointerId);
    int32_t Board(int32_t pointerId) const;
};
