// The gallery window's search (the search box, the Search button that turns
// into Stop while a search runs, the engine's search started and finished)
// and its Back button over the navigation history.
#include "docwindow/GalleryWnd.h"

#include "docwindow/GalleryDisplayArea.h"
#include "docwindow/GalleryTreeModel.h"
#include "foundation/Check.h"
#include "gallery/Gallery.h"
#include "gallery/GallerySearchResults.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

namespace {

// The engine's one search object lives from its start to its end; it is
// read without the gallery lock, which a running search holds throughout.
CGallerySearchResults* EngineSearch()
{
    return CGallery::GetSearchResults();
}

} // namespace

void CGalleryWnd::searchComboBoxEnableSearch(CSearchComboBox*, bool enable)
{
    m_pSearchButton->setEnabled(enable);
}

void CGalleryWnd::searchComboBoxPerformSearch(CSearchComboBox*, const QString& text)
{
    if (text.isEmpty())
        return;
    doSearch(AtlStringFromQ(text).GetString());
}

void CGalleryWnd::doSearch(const CAtlString& text)
{
    doSearch(text.GetString());
}

void CGalleryWnd::onGallerySearch()
{
    CGallerySearchResults* search = EngineSearch();
    if (search != nullptr && !search->IsFinished()) {
        // Enabled again by the finished notification.
        m_pSearchButton->setEnabled(false);
        search->Cancel();
        return;
    }
    searchComboBoxPerformSearch(m_pSearchComboBox, m_pSearchComboBox->stringValue());
}

void CGalleryWnd::doSearch(const char16_t* text)
{
    CGallerySearchResults* search = EngineSearch();
    if (search == nullptr || m_bClosing || m_bSearchInProgress)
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
    m_display->showWaitDisplay(GetTranslatedNSString("Searching..."), QString());
    CAtlArray<CGalleryObject*> changed;
    changed.Add(search);
    galleryNotify(eGalleryNotifyObjectChanged, &changed);
    m_bSearchInProgress = false;
    if (m_bSearchFinishedWhileStarting) {
        m_bSearchFinishedWhileStarting = false;
        notificationSearchFinished();
    }
}

void CGalleryWnd::changeSearchButton(bool searching)
{
    m_pSearchButton->setIcon(
        GalleryBundleIcon(searching ? u"gallery_searchstopbuttonicon" : u"gallery_searchbuttonicon"));
    m_pSearchButton->setToolTip(GetTranslatedNSString(searching ? "Stop" : "Search"));
    m_pSearchButton->setEnabled(true);
}

void CGalleryWnd::notificationSearchFinished()
{
    if (m_bSearchInProgress) {
        // Finished before this window had selected the results node: told
        // again once it has.
        m_bSearchFinishedWhileStarting = true;
        changeSearchButton(false);
        return;
    }
    CGalleryObject* search = EngineSearch();
    if (m_bInitiatedSearch && search != nullptr && selectedObject() == search)
        m_display->display(search);
    m_bInitiatedSearch = false;
    changeSearchButton(false);
}

void CGalleryWnd::onGalleryBack()
{
    CGalleryObject* object = nullptr;
    eGalleryObjectType kind = eGalleryObjectNone;
    {
        const CGalleryReadScope lock;
        object = m_navigationHistory.Back(0);
        if (object != nullptr)
            kind = object->GetType();
    }
    m_BackButton->setEnabled(m_navigationHistory.CanGoBack());
    if (object == nullptr)
        return;
    if (kind == eGalleryObjectSearchResults)
        doSearch(static_cast<const char16_t*>(nullptr));
    else
        galleryNotifyChangeFolder(object);
}
