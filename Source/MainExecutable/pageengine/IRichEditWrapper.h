// IRichEditWrapper: the view's in-place text editor as the text-editing
// layer sees it. The view opens one with IPageParent::StartEditingText.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/Rect.h"
#include "foundation/Unknown.h"

class CTextProperties;

class IRichEditWrapper : public IUnknown
{
public:
    // Whether the point hits the editor's frame; with track the frame is
    // dragged and rect receives the new frame.
    virtual bool HitTestAgainstRectTracker(tagPOINT point, bool track, CRect* rect) = 0;
    virtual HRESULT GetSelectedItemsProperty(CAnnProp* property) = 0;
    virtual HRESULT SetControlProperty(const CAnnProp& property) = 0;
    virtual void SelectAll() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Delete() = 0;
    virtual void CreateFromChar(UINT ch) = 0;
    // Closes the editor; the edited text as a new object owned by the
    // caller, null when the text is empty.
    virtual CTextProperties* FinishEditingText(CRect* rect, float* scale) = 0;
    // 0 set no pointer, -1 the layer must answer "not handled", else set.
    virtual int SetCursor() = 0;
    virtual void MoveRichEditCtrl(int dx, int dy) = 0;
    virtual void HighlightFontToolbar() = 0;
    virtual void SetFocus() = 0;
    virtual void ActivateTextEditing() = 0;
};
