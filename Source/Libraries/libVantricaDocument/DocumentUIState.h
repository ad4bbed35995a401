// CDocumentUIState: what the windows showing a document share but the file
// does not keep: zoom, the visible part of the page, the current page, full
// screen and three switches. It moves the current page through the page
// list and tells the user interface of each change through the observers
// the application sets.
#pragma once

#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"

class CPageListModel;
class IVantricaDocument;

// -2 shows the whole page, -1 fits the page width, anything else is a
// percentage.
using tagZOOMRATIO = int;

class IZoomChangedNotifier
{
public:
    virtual ~IZoomChangedNotifier() = default;
    virtual void OnNotifyZoomChanged(tagZOOMRATIO zoom) = 0;
};

class IVisiblePartOfDocumentChangedNotifier
{
public:
    virtual ~IVisiblePartOfDocumentChangedNotifier() = default;
    virtual void OnVisiblePartOfDocumentChanged(CRect visible) = 0;
};

class ICurrentPageChangedNotifier
{
public:
    virtual ~ICurrentPageChangedNotifier() = default;
    virtual void OnCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) = 0;
};

class IFullScreenChangedNotifier
{
public:
    virtual ~IFullScreenChangedNotifier() = default;
    virtual void OnNotifyFullScreenChanged(bool fullScreen) = 0;
};

class IWhiteboardActivatedObserver
{
public:
    virtual ~IWhiteboardActivatedObserver() = default;
    virtual void OnWhiteboardActivated() = 0;
};

class IFinishTextEditingNotifier
{
public:
    virtual ~IFinishTextEditingNotifier() = default;
    // True when a text edit was ended.
    virtual bool OnNotifyFinishTextEditing() = 0;
};

class IDocumentUIState
{
public:
    virtual ~IDocumentUIState() = default;
    // Notifies on every call, changed or not.
    virtual void SetGlobalZoomRatio(tagZOOMRATIO zoom) = 0;
    virtual tagZOOMRATIO GetGlobalZoomRatio() = 0;
    virtual CRect GetVisiblePartOfDocument() = 0;
    // Notifies on every call, changed or not.
    virtual void SetVisiblePartOfDocument(CRect visible) = 0;
    virtual bool AllowRecognition() = 0;
    virtual bool IsDrawingAntiAliased() = 0;
    // Stores the page (not checked against the list); notifies on request.
    virtual void SetCurrentPage(const tagPAGEID& page, bool notify) = 0;
    // On the last page, appends a page unless that page is empty.
    virtual void ViewNextPage() = 0;
    virtual void ViewPreviousPage() = 0;
    virtual void ViewFirstPage() = 0;
    virtual void ViewLastPage() = 0;
    virtual tagPAGEID GetCurrentPage() = 0;
    // -1 when the current page is not in the page order.
    virtual int GetCurrentPageIndex() = 0;
    // Notifies only a change.
    virtual void SetFullScreen(bool fullScreen) = 0;
    virtual bool IsFullScreen() = 0;
    virtual bool ShouldShowDebugSnapHints() = 0;
    virtual void SetAllowRecognition(bool allow) = 0;
    // Empties the visible part first, when an observer is set.
    virtual void NotifyThatCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) = 0;
    // True when the view ended a text edit.
    virtual bool FinishAnyTextEditingUI() = 0;
    // Shows the document's first page (none without a document).
    virtual void ResetForNewDocument(IVantricaDocument* document, tagZOOMRATIO zoom) = 0;
    virtual void SetObservers(IZoomChangedNotifier* zoom, IVisiblePartOfDocumentChangedNotifier* visible,
                              ICurrentPageChangedNotifier* currentPage, IFullScreenChangedNotifier* fullScreen,
                              IWhiteboardActivatedObserver* activated, IFinishTextEditingNotifier* finishText) = 0;
    virtual void OnWhiteboardActivated() = 0;
    virtual void ToggleShowSnapHints() = 0;
};

class CDocumentUIState : public IDocumentUIState
{
public:
    CDocumentUIState() { ResetForNewDocument(nullptr, -1); }

    void SetGlobalZoomRatio(tagZOOMRATIO zoom) override;
    tagZOOMRATIO GetGlobalZoomRatio() override { return m_zoom; }
    CRect GetVisiblePartOfDocument() override { return m_visiblePart; }
    void SetVisiblePartOfDocument(CRect visible) override;
    bool AllowRecognition() override { return m_allowRecognition; }
    bool IsDrawingAntiAliased() override { return m_antiAliased; }
    void SetCurrentPage(const tagPAGEID& page, bool notify) override;
    void ViewNextPage() override;
    void ViewPreviousPage() override;
    void ViewFirstPage() override;
    void ViewLastPage() override;
    tagPAGEID GetCurrentPage() override { return m_currentPage; }
    int GetCurrentPageIndex() override;
    void SetFullScreen(bool fullScreen) override;
    bool IsFullScreen() override { return m_fullScreen; }
    bool ShouldShowDebugSnapHints() override { return m_showDebugSnapHints; }
    void SetAllowRecognition(bool allow) override { m_allowRecognition = allow; }
    void NotifyThatCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) override;
    bool FinishAnyTextEditingUI() override;
    void ResetForNewDocument(IVantricaDocument* document, tagZOOMRATIO zoom) override;
    void SetObservers(IZoomChangedNotifier* zoom, IVisiblePartOfDocumentChangedNotifier* visible,
                      ICurrentPageChangedNotifier* currentPage, IFullScreenChangedNotifier* fullScreen,
                      IWhiteboardActivatedObserver* activated, IFinishTextEditingNotifier* finishText) override;
    void OnWhiteboardActivated() override;
    void ToggleShowSnapHints() override { m_showDebugSnapHints = !m_showDebugSnapHints; }

    // Passes the area on to the document.
    void RedrawPage(const tagRECT& rect);

private:
    CPageListModel* PageList() const;
    void MoveTo(const tagPAGEID& page);

    IVantricaDocument* m_pDocument = nullptr;
    bool m_antiAliased = true;
    bool m_allowRecognition = false;
    bool m_fullScreen = false;
    CRect m_visiblePart{0, 0, 0, 0};
    tagPAGEID m_currentPage;
    bool m_showDebugSnapHints = false;
    tagZOOMRATIO m_zoom = -1;
    IZoomChangedNotifier* m_pZoomObserver = nullptr;
    IVisiblePartOfDocumentChangedNotifier* m_pVisiblePartObserver = nullptr;
    ICurrentPageChangedNotifier* m_pCurrentPageObserver = nullptr;
    IFullScreenChangedNotifier* m_pFullScreenObserver = nullptr;
    IWhiteboardActivatedObserver* m_pWhiteboardActivatedObserver = nullptr;
    IFinishTextEditingNotifier* m_pFinishTextEditingObserver = nullptr;
};
