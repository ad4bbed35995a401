// CViewAdaptors: the small objects through which the page engine and the
// document's view state reach a page view: the page-parent adaptor the page
// objects are built with, and the six observers the view registers with
// the view state. They live from the view's start to its close.
#pragma once

class CFinishTextEditingNotifier;
class CFullScreenChangedNotifier;
class CPageChangeObserver;
class CPageParent;
class CVisiblePartOfDocumentChangedNotifier;
class CWhiteboardActivatedObserver;
class CWhiteboardView;
class CZoomChangedObserver;
class IDocumentUIState;

class CViewAdaptors
{
public:
    explicit CViewAdaptors(CWhiteboardView& view);
    ~CViewAdaptors();
    CViewAdaptors(const CViewAdaptors&) = delete;
    CViewAdaptors& operator=(const CViewAdaptors&) = delete;

    // Null once the view has closed.
    CPageParent* pageParent() const { return m_pPageParent; }
    // Registers the observers with the view state.
    void Register(IDocumentUIState* state);
    // Takes the observers back from the view state (when there is one) and
    // frees every adaptor; nothing reaches the view through them after.
    void Release(IDocumentUIState* state);

private:
    void Delete();

    CPageParent* m_pPageParent = nullptr;
    CPageChangeObserver* m_pPageChangeObserver = nullptr;
    CZoomChangedObserver* m_pZoomChangedObserver = nullptr;
    CFullScreenChangedNotifier* m_pFullScreenChangedNotifier = nullptr;
    CVisiblePartOfDocumentChangedNotifier* m_pVisiblePartOfDocumentChangedNotifier = nullptr;
    CWhiteboardActivatedObserver* m_pWhiteboardActivatedObserver = nullptr;
    CFinishTextEditingNotifier* m_pFinishTextEditingNotifier = nullptr;
};
