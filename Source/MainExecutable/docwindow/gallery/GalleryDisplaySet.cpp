/*
 * Builds and drops the engine display objects that the gallery area shows, together with the
 * collections they read. Each show method takes the recursive lock and makes a display. It points
 * the display at the window through show(), then fills the collections and hands them over. The
 * collections are owned here until clear() or a failed build releases them. The current display is
 * always one of the owned displays or null. So browseOrSearchShown and shortcutMenuContext decide
 * by comparing pointers. clear() empties everything under the lock but stops the animation timer
 * only after releasing it.
 */
#include "docwindow/gallery/GalleryDisplaySet.h"

#include "docwindow/gallery/GalleryMessageDisplays.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryStringCollection.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

// The folder that holds a collection's XML file, by its own name.
CAtlString ManifestFolderTitle(CGalleryObject* object)
{
    // The caller has already checked that the object is a manifest. Without an XML path the
    // object's own title is used; "/lib/Animals/gallery.xml" gives "Animals".
    const char16_t* xml = static_cast<CGalleryManifest*>(object)->GetXmlPath();
    if (xml == nullptr)
        return object->GetDisplayTitle();
    return AtlStringFromQ(QFileInfo(QStringFromAtl(CAtlString(xml))).dir().dirName());
}

} // namespace

CGalleryDisplaySet::~CGalleryDisplaySet()
{
    clear();
}

void CGalleryDisplaySet::deleteCollections()
{
    CGalleryFileCollection::DeleteInstance(&m_pgfcFiles);
    CGalleryActivityCollection::DeleteInstance(&m_pgacActivities);
    CGalleryStringCollection::DeleteInstance(&m_pgscSuggestions);
}

void CGalleryDisplaySet::clear()
{
    QTimer* timer = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The timer is taken out under the lock, but it is stopped and handed to deleteLater only
        // after the lock is released. A tick that still arrives finds no waiting display, and
        // animate() does nothing.
        timer = m_timer;
        m_timer = nullptr;
        clearDisplays();
    }
    if (timer != nullptr) {
        timer->stop();
        timer->deleteLater();
    }
}

void CGalleryDisplaySet::clearDisplays()
{
    // Deleting a null pointer does nothing, so slots that were never filled need no check.
    delete m_pBrowseDisplay;
    delete m_pSearchDisplay;
    delete m_pUnsuccessfulSearchDisplay;
    delete m_pUnsuccessfulOnlineDisplay;
    delete m_pWaitDisplay;
    m_pBrowseDisplay = nullptr;
    m_pSearchDisplay = nullptr;
    m_pUnsuccessfulSearchDisplay = nullptr;
    m_pUnsuccessfulOnlineDisplay = nullptr;
    m_pWaitDisplay = nullptr;
    // The current display was one of the five just deleted, so it must not be left pointing at
    // freed memory.
    m_pCurrentDisplay = nullptr;
    // The collections go after the displays that read them.
    deleteCollections();
    m_pCurrentObject = nullptr;
}

void CGalleryDisplaySet::show(CGalleryDisplay* display, IGalleryDisplayWnd* window)
{
    // The window is set before the display becomes current, so the display can reach it from its
    // first call.
    display->SetDisplayWnd(window);
    m_pCurrentDisplay = display;
}

void CGalleryDisplaySet::showFolder(CGalleryObject* folder, KXBitmap* icon, const CAtlArray<CGalleryObject*>& contents,
                                    IGalleryDisplayWnd* window)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // All reads of the gallery objects for this build happen inside one read scope.
    const CGalleryReadScope read;
    const CAtlString title =
        folder->GetType() == eGalleryObjectManifest ? ManifestFolderTitle(folder) : folder->GetDisplayTitle();
    m_pBrowseDisplay = new CGalleryBrowseDisplay(title, icon);
    show(m_pBrowseDisplay, window);
    // When the collection cannot be made, the browse display stays shown with no items.
    if (FAILED(CGalleryFileCollection::CreateInstance(&m_pgfcFiles)))
        return;
    // Sub-folders stay in the tree.
    for (UINT i = 0; i < contents.GetCount(); ++i) {
        // Null entries and anything that is not a file are skipped.
        if (contents[i] != nullptr && contents[i]->GetType() == eGalleryObjectFile)
            IgnoreResult(m_pgfcFiles->Add(static_cast<CGalleryFile*>(contents[i])), "a missing tile only");
    }
    // A folder has no activities collection, so null is passed for it.
    m_pBrowseDisplay->SetDisplayInfo(nullptr, m_pgfcFiles);
}

void CGalleryDisplaySet::showSearchResults(CGallerySearchResults* results, KXBitmap* icon, IGalleryDisplayWnd* window)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    const CGalleryReadScope read;
    CAtlString title;
    // A search for "cats" gives the translation of "Search Results for cats".
    title.Format(GetTranslatedString("Search Results for %s").GetString(), results->GetSearchText().GetString());
    // When either collection fails, both are released and no display is made, so nothing is
    // current.
    if (results->GetSuccessful()) {
        if (FAILED(CGalleryFileCollection::CreateInstance(&m_pgfcFiles)) ||
            FAILED(CGalleryActivityCollection::CreateInstance(&m_pgacActivities))) {
            deleteCollections();
            return;
        }
        const CAtlArray<CGalleryObject*>& list = results->GetList();
        for (UINT i = 0; i < list.GetCount(); ++i) {
            CGalleryObject* found = list[i];
            if (found == nullptr)
                continue;
            // Results may mix files and activities; any other type of object is dropped.
            if (found->GetType() == eGalleryObjectFile)
                IgnoreResult(m_pgfcFiles->Add(static_cast<CGalleryFile*>(found)), "a missing tile only");
            else if (found->GetType() == eGalleryObjectActivity)
                IgnoreResult(m_pgacActivities->Add(static_cast<CGalleryActivity*>(found)), "a missing tile only");
        }
        // Unlike a folder's display, this one is made only after its collections are filled.
        m_pSearchDisplay = new CGalleryBrowseDisplay(title, icon);
        show(m_pSearchDisplay, window);
        m_pSearchDisplay->SetDisplayInfo(m_pgacActivities, m_pgfcFiles);
        return;
    }
    // When the suggestions cannot be held, no display is made.
    if (FAILED(CGalleryStringCollection::CreateInstance(&m_pgscSuggestions))) {
        deleteCollections();
        return;
    }
    const CAtlArray<CAtlString>& suggestions = results->GetSuggestions();
    for (UINT i = 0; i < suggestions.GetCount(); ++i) {
        // Empty suggestions are left out, so they give no links.
        if (!suggestions[i].IsEmpty())
            IgnoreResult(m_pgscSuggestions->Add(suggestions[i].GetString(), false), "a missing link only");
    }
    m_pUnsuccessfulSearchDisplay = new CGalleryUnsuccessfulSearchDisplay(title, icon);
    show(m_pUnsuccessfulSearchDisplay, window);
    m_pUnsuccessfulSearchDisplay->SetDisplayInfo(results->GetSearchText(), m_pgscSuggestions);
}

void CGalleryDisplaySet::showUnsuccessfulOnline(KXBitmap* icon, IGalleryDisplayWnd* window)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pUnsuccessfulOnlineDisplay =
        new CGalleryUnsuccessfulOnlineDisplay(GetTranslatedString("Online Resources"), icon);
    show(m_pUnsuccessfulOnlineDisplay, window);
}

void CGalleryDisplaySet::showWait(const CAtlString& title, const CAtlString& subtitle, IGalleryDisplayWnd* window,
                                  QObject* timerParent)
{
    // The timer is made outside the lock and is not started here. Its parent owns it if clear()
    // never runs. The timer is the connection's context, so the connection goes with it.
    auto* timer = new QTimer(timerParent);
    timer->setInterval(kAnimationMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { animate(); });
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_timer = timer;
    // The waiting display always uses the large folder picture of the resources.
    m_pWaitDisplay = new CGalleryWaitDisplay(title, CGallery::GetDisplayResources().m_pFolderLarge);
    show(m_pWaitDisplay, window);
    m_pWaitDisplay->SetDisplayInfo(subtitle);
}

void CGalleryDisplaySet::animate()
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Ticks only animate while the waiting display is current; a tick after another display took
    // its place does nothing.
    if (m_pWaitDisplay != nullptr && m_pCurrentDisplay == m_pWaitDisplay)
        m_pWaitDisplay->Animate();
}

bool CGalleryDisplaySet::endWait()
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The timer is left as it is here; only clear() stops and drops it.
    if (m_pWaitDisplay == nullptr || m_pCurrentDisplay != m_pWaitDisplay)
        return false;
    delete m_pWaitDisplay;
    m_pWaitDisplay = nullptr;
    m_pCurrentDisplay = nullptr;
    return true;
}

bool CGalleryDisplaySet::select(const CAtlArray<CGalleryObject*>& items)
{
    // The request is remembered even when nothing is shown, so that it can be read later through
    // requestedSelection.
    m_requestedSelection.Copy(items);
    if (m_pCurrentDisplay == nullptr)
        return false;
    CAtlArray<CGalleryObject*> chosen;
    // A copy is handed over because SelectObjects takes an array it may change.
    chosen.Copy(items);
    IgnoreResult(m_pCurrentDisplay->SelectObjects(chosen), "objects without a tile stay unselected");
    return true;
}

bool CGalleryDisplaySet::browseOrSearchShown() const
{
    // The null check matters: unset slots are null too, and null == null would count as shown.
    return m_pCurrentDisplay != nullptr &&
           (m_pCurrentDisplay == m_pBrowseDisplay || m_pCurrentDisplay == m_pSearchDisplay);
}

int CGalleryDisplaySet::shortcutMenuContext() const
{
    // The same null check: with nothing shown and no browse display, both pointers are null.
    if (m_pCurrentDisplay != nullptr && m_pCurrentDisplay == m_pBrowseDisplay)
        return kBrowseContext;
    if (m_pCurrentDisplay != nullptr && m_pCurrentDisplay == m_pSearchDisplay)
        return kSearchContext;
    return 0;
}
