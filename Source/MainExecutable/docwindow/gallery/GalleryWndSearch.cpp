#include "docwindow/gallery/GalleryWndSearch.h"

#include "docwindow/gallery/GalleryDisplayArea.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTreeOutlineView.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchResults.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QToolButton>

namespace {

// The engine's one search object lives from its start to its end; it is
// read without the gallery lock, which a running search holds throughout.
CGallerySearchResults* EngineSearch()
{
    return CGallery::GetSearchResults();
}

} // namespace

CGalleryWndSearch::CGalleryWndSearch(CGalleryWnd& window) : m_window(window) {}

void CGalleryWndSearch::performSearch(const QString& text)
{
    if (text.isEmpty())
        return;
    doSearch(AtlStringFromQ(text).GetString());
}

void CGalleryWndSearch::onGallerySearch()
{
    CGallerySearchResults* search = EngineSearch();
    if (search != nullptr && !search->IsFinished()) {
        // Enabled again by the finished notification.
        m_window.toolbar().searchButton()->setEnabled(false);
        search->Cancel();
        return;
    }
    performSearch(m_window.toolbar().searchBox()->stringValue());
}

void CGalleryWndSearch::doSearch(const char16_t* text)
{
    CGallerySearchResults* search = EngineSearch();
    if (search == nullptr || m_window.isClosing() || m_bSearchInProgress)
        return;
    // Without a text the search was restarted by going back to it: it may
    // be running already and is shown all the same.
    if (text != nullptr && search->IsRunning())
        return;
    m_bInitiatedSearch = true;
    m_bSearchInProgress = true;
    m_bSearchFinishedWhileStarting = false;
    CGallery::NotifyObservers(eGalleryNotifySearchStarted, nullptr);
    if (text != nullptr) {
        // A pasted or suggested text is bounded like a typed one.
        const CAtlString bounded = AtlStringFromQ(CSearchComboBox::boundedSearchText(QStringFromAtl(CAtlString(text))));
        if (FAILED(search->SetSearchText(bounded, false))) {
            // No search runs, so none will finish: the buttons go back.
            m_bInitiatedSearch = false;
            m_bSearchInProgress = false;
            CGallery::NotifyObservers(eGalleryNotifySearchFinished, nullptr);
            return;
        }
    }
    // The wait display first: selecting the results node may wait for the
    // search, which holds the gallery while it runs.
    m_window.displayArea()->showWaitDisplay(GetTranslatedNSString("Searching..."), QString());
    CAtlArray<CGalleryObject*> changed;
    changed.Add(search);
    m_window.galleryNotify(eGalleryNotifyObjectChanged, &changed);
    m_bSearchInProgress = false;
    if (m_bSearchFinishedWhileStarting) {
        m_bSearchFinishedWhileStarting = false;
        notificationSearchFinished();
    }
}

void CGalleryWndSearch::notificationSearchStarted()
{
    m_window.toolbar().showSearching(true);
}

void CGalleryWndSearch::notificationSearchFinished()
{
    if (m_bSearchInProgress) {
        // Finished before this window had selected the results node: told
        // again once it has.
        m_bSearchFinishedWhileStarting = true;
        m_window.toolbar().showSearching(false);
        return;
    }
    CGalleryObject* search = EngineSearch();
    if (m_bInitiatedSearch && search != nullptr && m_window.tree()->selectedObject() == search)
        m_window.displayArea()->display(search);
    m_bInitiatedSearch = false;
    m_window.toolbar().showSearching(false);
}

void CGalleryWndSearch::onGalleryBack()
{
    CGalleryObject* object = nullptr;
    eGalleryObjectType kind = eGalleryObjectNone;
    {
        const CGalleryReadScope lock;
        object = m_navigationHistory.Back(0);
        if (object != nullptr)
            kind = object->GetType();
    }
    m_window.toolbar().backButton()->setEnabled(m_navigationHistory.CanGoBack());
    if (object == nullptr)
        return;
    if (kind == eGalleryObjectSearchResults)
        doSearch(nullptr);
    else
        m_window.galleryNotifyChangeFolder(object);
}

void CGalleryWndSearch::navigate(CGalleryObject* object)
{
    {
        const CGalleryReadScope lock;
        m_navigationHistory.Navigate(object);
    }
    m_window.toolbar().backButton()->setEnabled(m_navigationHistory.CanGoBack());
}

void CGalleryWndSearch::restartHistory(CGalleryObject* object)
{
    m_window.toolbar().backButton()->setEnabled(false);
    m_navigationHistory.RemoveAll();
    const CGalleryReadScope lock;
    m_navigationHistory.Navigate(object);
}
