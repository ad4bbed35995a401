// CViewClipboard: the editing commands of a page view on the selection:
// cut, copy, paste, delete and clone. Cut, copy and paste go through the
// pasteboard bridge, which the document window brings (without one they do
// nothing); content the bridge adds to the page comes in one undo step, and
// an add that fails takes its records back.
#pragma once

#include "drawing/RectF.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageview/ViewPart.h"

class IViewPasteboard;
class QAction;
class QMimeData;

class CViewClipboard : private CViewPart
{
public:
    using CViewPart::CViewPart;

    // The pasteboard bridge (not owned; null: none).
    void setPasteboard(IViewPasteboard* bridge) { m_pPasteboard = bridge; }
    IViewPasteboard* pasteboard() const { return m_pPasteboard; }

    // The sender is the menu or toolbar item chosen, or null.
    // One "Cut" step: the copy, then the delete.
    HRESULT DoCut(QAction* sender);
    // The selection to the general pasteboard in every format.
    void DoCopy(QAction* sender);
    // The general pasteboard's content onto the page in one "Paste" step:
    // where the bridge puts it for no sender, a toolbar item or an item of
    // the main menu; centred on the last mouse event for any other sender.
    bool DoPaste(QAction* sender);
    HRESULT DoDelete(char16_t keyCharacter);
    HRESULT DoClone();
    // Carries out an edit action of the clipboard or the selection by its
    // selector name; false for any other action.
    bool PerformAction(const char* action, QAction* sender);

    // Adds the pasteboard's content (null: the general one) to the current
    // page, in an undo group of the kind (none: no group) and after an
    // insert record when asked; a failed add takes its records back.
    bool AddPasteboardContent(const QMimeData* data, tagUNDOREDOTYPE group, PointF location, bool centred,
                              bool pushInsert);

    // The screen capture the general pasteboard holds, at the top-left corner
    // of the current page or of a blank page added after it: one "Screen
    // Capture" step, whose undo takes back the capture and the added page.
    // A pasteboard without a readable capture changes nothing.
    bool GetScreenCapture(bool newPage);

private:
    IViewPasteboard* m_pPasteboard = nullptr;
};
