// CRichEditWrapper: one in-place editing session of a text object. It lays
// the edit control over the page view where the object lies, at the page's
// zoom, loads the object's rich text into it, attaches the shared format
// panel and, for a text not inside a shape, the resize frame; when editing
// ends it hands back the edited rich-text model and the control's frame in
// page units. The text-editing layer sees it only as IRichEditWrapper.
#pragma once

#include "drawing/CharFormat2.h"
#include "foundation/Rect.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageview/ObjectRectTracker.h"
#include "pageview/RichEditHostView.h"
#include "pageview/RichEditSpelling.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QPointer>
#include <QRect>

#include <memory>

class CRichEditWrapper;
class CVantricaRichEditCtrl;
class CWhiteboardView;
class IAnnotation4Base;
class QWidget;

// What a session needs of the page view it edits over.
class IRichEditSessionView
{
public:
    virtual ~IRichEditSessionView() = default;
    virtual QWidget* widget() = 0;
    virtual CPoint convertFromDocumentToWindowCoordinates(CPoint point) = 0;
    virtual CPoint ConvertDevicePtToDocumentCoordinates(float x, float y) = 0;
    virtual CSize ConvertDeviceSizeToDocumentCoordinates(float width, float height) = 0;
    // The visible part of the page, in the view's coordinates.
    virtual QRect visibleRect() = 0;
    // The session is going; the view forgets it.
    virtual void NotifyThatRichEditWrapperDestroyed(const CRichEditWrapper* session) = 0;
    // The editor asked to end the editing (Shift-Escape).
    virtual void OnEscapeTextEditing() = 0;
};

// Font traits as CreateCharFormat takes them.
constexpr unsigned kFontItalicTrait = 0x1;
constexpr unsigned kFontBoldTrait = 0x2;

class CRichEditWrapper : public IRichEditWrapper
{
public:
    CRichEditWrapper();
    CRichEditWrapper(const CRichEditWrapper&) = delete;
    CRichEditWrapper& operator=(const CRichEditWrapper&) = delete;

    // Opens the control over the object at the page's zoom.
    HRESULT Initialize(CWhiteboardView* view, unsigned int unused, IAnnotation4Base* object, float zoom);
    // The same over any view; the session owns the adaptor.
    HRESULT Initialize(std::unique_ptr<IRichEditSessionView> view, IAnnotation4Base* object, float zoom);

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IRichEditWrapper
    bool HitTestAgainstRectTracker(tagPOINT point, bool track, CRect* rect) override;
    HRESULT GetSelectedItemsProperty(CAnnProp* property) override;
    HRESULT SetControlProperty(const CAnnProp& property) override;
    void SelectAll() override {}
    bool CanUndo() override;
    bool CanRedo() override;
    void Undo() override;
    void Redo() override;
    void Delete() override {}
    void CreateFromChar(UINT ch) override;
    CTextProperties* FinishEditingText(CRect* rect, float* scale) override;
    int SetCursor() override { return 0; }
    void MoveRichEditCtrl(int x, int y) override;
    void HighlightFontToolbar() override {}
    void SetFocus() override {}
    void ActivateTextEditing() override;

    CPoint GetPositionInDocument() const { return m_ptPosition; }
    // The spelling checks of the text being edited.
    CRichEditSpelling& spelling() { return m_spelling; }
    // Moves the selection to the next misspelled word.
    void CheckSpelling() { CRichEditSpelling::CheckSpelling(control()); }
    // The guesses for the selected word.
    void ShowSpellingSuggestions();

    void ForceCenterJustify();
    void ChangeWidthIfNeeded();
    // The control's frame widened for lines usedWidth wide (at least 400,
    // with 100 to spare), within the visible part; the frame itself when it
    // is wide enough.
    static QRect WidenedFrame(const QRect& frame, float usedWidth, bool rightJustified, const QRect& visible);
    void StripBullets();
    static CHARFORMAT2 CreateCharFormat(const QFont& font, unsigned traits, int underline, const QColor& colour);

    // For the view and tests.
    CVantricaRichEditCtrl* control() const;
    CRichEditHostView* hostView() const { return m_pHost; }
    CVantricaRectTracker* tracker() const { return m_pTracker; }
    float textScale() const { return m_fTextScale; }
    float drawingScale() const { return m_fZoom; }
    bool widthIsImportant() const { return m_bWidthIsImportant; }
    bool centerJustified() const { return m_bCenterJustified; }
    bool frameChanged() const { return m_bFrameChanged; }

private:
    ~CRichEditWrapper();
    void ClosePanel();
    void RemoveFrameAndControl();

    std::unique_ptr<IRichEditSessionView> m_pView;
    QPointer<CRichEditHostView> m_pHost;
    QPointer<CVantricaRectTracker> m_pTracker;
    CRichEditSpelling m_spelling;
    QMetaObject::Connection m_observer;
    CPoint m_ptPosition{0, 0};
    float m_fTextScale = 1.0f;
    bool m_bFrameChanged = false;
    bool m_bWidthIsImportant = false;
    bool m_bRightJustified = false;
    bool m_bCenterJustified = false;
    float m_fZoom = 1.0f;
    unsigned int m_nRefCount = 1;
};
