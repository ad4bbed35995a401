/*
 * Owns seven heap adaptors, each built with the view: the page parent, handed out through
 * pageParent, and six observers that Register passes to the document's view state in SetObservers'
 * order. Release first clears the state's observer pointers and then frees the adaptors. Delete
 * nulls each pointer after deleting it, so the destructor's own Delete after a Release deletes
 * only null pointers, which does nothing.
 */
#include "pageview/ViewAdaptors.h"

#include "libVantricaDocument/DocumentUIState.h"
#include "pageview/PageParent.h"
#include "pageview/ViewNotifiers.h"
#include "pageview/WhiteboardView.h"

CViewAdaptors::CViewAdaptors(CWhiteboardView& view)
{
    m_pPageParent = new CPageParent(&view);
    m_pPageChangeObserver = new CPageChangeObserver(&view);
    m_pZoomChangedObserver = new CZoomChangedObserver(&view);
    m_pVisiblePartOfDocumentChangedNotifier = new CVisiblePartOfDocumentChangedNotifier(&view);
    m_pFullScreenChangedNotifier = new CFullScreenChangedNotifier(&view);
    m_pWhiteboardActivatedObserver = new CWhiteboardActivatedObserver(&view);
    m_pFinishTextEditingNotifier = new CFinishTextEditingNotifier(&view);
}

CViewAdaptors::~CViewAdaptors()
{
    Delete();
}

void CViewAdaptors::Register(IDocumentUIState* state)
{
    // A null state registers nothing; the adaptors stay owned here.
    if (state != nullptr)
        state->SetObservers(m_pZoomChangedObserver, m_pVisiblePartOfDocumentChangedNotifier, m_pPageChangeObserver,
                            m_pFullScreenChangedNotifier, m_pWhiteboardActivatedObserver, m_pFinishTextEditingNotifier);
}

void CViewAdaptors::Release(IDocumentUIState* state)
{
    // The view state would otherwise call the adaptors freed below.
    if (state != nullptr)
        state->SetObservers(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Delete();
}

void CViewAdaptors::Delete()
{
    delete m_pPageParent;
    m_pPageParent = nullptr;
    delete m_pPageChangeObserver;
    m_pPageChangeObserver = nullptr;
    delete m_pZoomChangedObserver;
    m_pZoomChangedObserver = nullptr;
    delete m_pVisiblePartOfDocumentChangedNotifier;
    m_pVisiblePartOfDocumentChangedNotifier = nullptr;
    delete m_pFullScreenChangedNotifier;
    m_pFullScreenChangedNotifier = nullptr;
    delete m_pWhiteboardActivatedObserver;
    m_pWhiteboardActivatedObserver = nullptr;
    delete m_pFinishTextEditingNotifier;
    m_pFinishTextEditingNotifier = nullptr;
}
