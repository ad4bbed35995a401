/*
 * Keeps one page-engine page object for the document's current page and rebuilds it from scratch
 * whenever the current page, the dual mode or the pinned state changes. Build looks up the current
 * page's model and controller, deletes the old object and calls BuildPageObject. BuildPageObject
 * first asks the factory for a side-by-side object, then either gives it two pages through
 * BuildTwoPages or falls back to one page. Afterwards the command enabler is replaced so it points
 * at the new object. OnCurrentPageChanged wraps Build with autosave, window, zoom and link
 * updates. Once Close has set m_bClosed, it does nothing.
 */
#include "pageview/ViewPages.h"

#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CommandEnabler.h"
#include "pageview/AppFlashInterface.h"
#include "pageview/PageFactory.h"
#include "pageview/PageParent.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

namespace {

// Builds the pair of texts every page object is created with, for both the side-by-side and the
// single factory calls.
tagWBStrings MakePageStrings()
{
    // The first text is never translated.
    return tagWBStrings{CAtlString(u"Out of Memory"), GetTranslatedString("Extend Page")};
}

// The page's own resources: picture files of the program's resource folder.
KXImage* LoadPagePicture(const char* name)
{
    // The caller owns the returned picture; SetPinIcon frees it as soon as the page object has
    // taken it.
    const CAtlString path = CResourceManagerFactory::GetResourceManager()->GetTranslatedResourcePath(name, "png");
    return KXImage::FromFile(path);
}

} // namespace

CViewPages::CViewPages(CWhiteboardView& view)
    : CViewPart(view), m_pAppFlashInterface(std::make_unique<CAppFlashInterface>(&view))
{
    const CSettings* settings = m_view.services().settings;
    // The view starts in dual mode only when settings exist and ask for it; WriteStartInDualPage
    // writes the same flag back, so later views follow the last choice.
    m_allowDualPageMode = settings != nullptr && settings->m_bStartInDualPage;
}

CViewPages::~CViewPages()
{
    // Only the command enabler is freed here; Close deletes and nulls it first, so this delete is
    // then a no-op.
    delete m_pCommandEnabler;
}

IAppWindowInformation* CViewPages::AppWindowInformation() const
{
    IAppWindowInformation* given = m_view.services().appWindow;
    // The view's own CAppFlashInterface is used unless the services carry another
    // window-information object.
    return given != nullptr ? given : m_pAppFlashInterface.get();
}

void CViewPages::DeleteCurrentPage()
{
    if (m_pCurrentPage == nullptr)
        return;
    IWhiteboardPage3* page = m_pCurrentPage;
    // The member is cleared before the object deletes itself, so current() already returns null
    // while it goes.
    m_pCurrentPage = nullptr;
    page->RecalculateScrollBarsAndZoom(true);
    page->Delete();
}

void CViewPages::Build()
{
    IDocumentUIState* state = m_view.UIState();
    // Without a UI state nothing is rebuilt and the old page object stays.
    if (state == nullptr)
        return;
    IVantricaDocument* document = m_view.document();
    const tagPAGEID current = state->GetCurrentPage();
    const int index = state->GetCurrentPageIndex();
    // The model and controller are read before the old object is deleted, so BuildPageObject has
    // them ready.
    m_pCurrentPageModel = document->GetPageListModel()->GetPageModel(current);
    m_pCurrentPageController = document->GetPageListController()->GetPageController(current);

    const tagWBStrings strings = MakePageStrings();
    DeleteCurrentPage();
    state->SetVisiblePartOfDocument(CRect(0, 0, 800, 600));
    // Removes any scroll bars a previous side-by-side object put on the parent, before the new
    // object is made.
    m_view.adaptors().pageParent()->RemoveDualViewScrollbars();

    BuildPageObject(strings, index, current);

    m_view.viewGeometry().ViewWindowResize();
    // The enabler is swapped between the two resizes, so it gets the new object.
    ReplaceCommandEnabler();
    m_view.viewGeometry().ViewWindowResize();
}

void CViewPages::BuildPageObject(const tagWBStrings& strings, int index, const tagPAGEID& current)
{
    const tagWHITEBOARDVIEW_SERVICES& services = m_view.services();
    IVantricaDocument* document = m_view.document();
    // The side-by-side object is always requested first; dual mode decides below whether it is
    // kept.
    m_pCurrentPage = services.pageFactory->CreateDualWhiteboard(strings);
    // A build without a side-by-side page object shows one page.
    const bool dual = m_allowDualPageMode && m_pCurrentPage != nullptr;

    const int count = static_cast<int>(document->GetPageListModel()->GetNumberOfPages());
    const int previous = index - 1;
    // Two pages need a page before the current one, or a pinned page. Example: with 5 pages and
    // index 3, page index 2 is shown beside it. At index 0, previous is -1, so only a pinned page
    // gives a second side.
    if (dual && ((count > 1 && previous >= 0) || m_pinnedPage)) {
        if (!m_pinnedPage) {
            const tagPAGEID id = document->GetPageListModel()->GetIDFromIndex(static_cast<UINT>(previous));
            m_pPreviousPageModel = document->GetPageListModel()->GetPageModel(id);
            m_pPreviousPageController = document->GetPageListController()->GetPageController(id);
            m_previousPageIndex = previous;
            SetPinIcon(false);
        } else {
            // Pinned with nothing kept yet: the current page stands in, and BuildTwoPages then
            // shows it once.
            if (m_pPreviousPageModel == nullptr || m_pPreviousPageController == nullptr) {
                m_pPreviousPageModel = m_pCurrentPageModel;
                m_pPreviousPageController = m_pCurrentPageController;
            }
            SetPinIcon(true);
        }
        // False only when no previous model or controller was found; the code then falls through
        // to one page.
        if (BuildTwoPages(current))
            return;
    }

    if (dual) {
        m_pPreviousPageModel = m_pCurrentPageModel;
        m_pPreviousPageController = m_pCurrentPageController;
        // A dual object showing one page records that page as the previous one, so pinning next
        // keeps it.
        m_previousPageIndex = index;
    } else {
        // In single mode any side-by-side object from the factory is discarded, and a plain page
        // object replaces it.
        if (m_pCurrentPage != nullptr)
            m_pCurrentPage->Delete();
        m_view.adaptors().pageParent()->RemoveDualViewScrollbars();
        m_pCurrentPage = services.pageFactory->CreateWhiteboardPage(strings);
    }
    IgnoreResult(m_pCurrentPage->Initialize(AppWindowInformation(), services.platform, m_view.adaptors().pageParent(),
                                            services.tools, m_view.UIState(), m_pCurrentPageModel,
                                            m_pCurrentPageController, document->GetTempFileManager()),
                 "a page that fails to load shows empty");
}

bool CViewPages::BuildTwoPages(const tagPAGEID& current)
{
    if (m_pPreviousPageModel == nullptr || m_pPreviousPageController == nullptr)
        return false;
    IVantricaDocument* document = m_view.document();
    CAtlArray<INotePageModel*> models;
    CAtlArray<INotePageController*> controllers;
    CAtlArray<tagPAGEID> ids;
    // The current page always comes first. The previous page is added only when it is a different
    // model, and its ID is looked up again from the stored index.
    models.Add(m_pCurrentPageModel);
    controllers.Add(m_pCurrentPageController);
    ids.Add(current);
    if (m_pPreviousPageModel != m_pCurrentPageModel) {
        models.Add(m_pPreviousPageModel);
        controllers.Add(m_pPreviousPageController);
        ids.Add(document->GetPageListModel()->GetIDFromIndex(static_cast<UINT>(m_previousPageIndex)));
    }
    const tagWHITEBOARDVIEW_SERVICES& services = m_view.services();
    IgnoreResult(m_pCurrentPage->InitializeMultiplePages(
                     AppWindowInformation(), services.platform, m_view.adaptors().pageParent(), services.tools,
                     m_view.UIState(), models, controllers, ids, document->GetTempFileManager()),
                 "as a single page");
    // Returns true even when the initialization fails, so the caller never retries as a single
    // page.
    return true;
}

void CViewPages::SetPinIcon(bool pinned)
{
    if (!pinned) {
        // Unpinning clears the icon with null.
        m_pCurrentPage->SetPinPageAndIcon(false, nullptr);
        return;
    }
    // The page object keeps its own copy.
    std::unique_ptr<KXImage> picture(LoadPagePicture("DualPage_Pin_32x32.png"));
    m_pCurrentPage->SetPinPageAndIcon(true, picture.get());
}

void CViewPages::ReplaceCommandEnabler()
{
    // The old enabler is freed before the new one is made; with no settings, the sound
    // capabilities are 0.
    delete m_pCommandEnabler;
    const CSettings* settings = m_view.services().settings;
    const DWORD sound = settings != nullptr ? settings->GetSoundCapabilities() : 0;
    m_pCommandEnabler = new CCommandEnabler(m_view.document(), m_view.services().tools, sound);
    m_pCommandEnabler->SetCurrentPage(m_pCurrentPage);
}

void CViewPages::OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to)
{
    IDocumentUIState* state = m_view.UIState();
    // A closed view or one without UI state ignores the change entirely, autosave included.
    if (state == nullptr || m_bClosed)
        return;
    IVantricaDocument* document = m_view.document();
    // The page shown comes from the UI state, not from the `to` argument.
    const tagPAGEID current = state->GetCurrentPage();
    DeleteCurrentPage();
    m_pCurrentPageController = document->GetPageListController()->GetPageController(current);
    m_pCurrentPageModel = document->GetPageListModel()->GetPageModel(current);
    // If either lookup fails, nothing is rebuilt and the view keeps no page object, so the enabler
    // below is given null.
    if (m_pCurrentPageController != nullptr && m_pCurrentPageModel != nullptr) {
        Build();
        m_view.setNeedsDisplay();
    }
    if (m_pCommandEnabler != nullptr)
        m_pCommandEnabler->SetCurrentPage(m_pCurrentPage);

    // The page that was left is written to the working folder.
    if (!from.IsEmpty())
        document->AutoSavePage(from);
    else if (!to.IsEmpty())
        document->AutoSavePage(to);

    if (IWhiteboardViewWindow* window = m_view.documentWindow()) {
        window->OnCurrentPageChanged(from, to);
        window->doUpdateFullScreenRemoteToolbar();
        window->redisplayToolbarView();
    }
    m_view.commandStates().updateScreenShadeButtonState();

    // Each setting reaches the new page object, which zooms and scrolls
    // afresh.
    const tagZOOMRATIO zoom = state->GetGlobalZoomRatio();
    // Setting -1 first makes the restore a real change, even when the ratio is the same.
    state->SetGlobalZoomRatio(-1);
    state->SetGlobalZoomRatio(zoom);

    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    m_view.setNeedsDisplay();
    if (IWhiteboardScrollView* scroll = m_view.enclosingScrollView())
        scroll->setNeedsDisplay();
    // Drops the click remembered from the previous page object.
    m_view.input().forgetLastClick();
    // Links are shown again on every new page while that is switched on.
    if (m_view.links().showsAllLinksOnEveryPage())
        m_view.links().DoShowLinksOnPage();
}

void CViewPages::WriteStartInDualPage(bool on)
{
    // The member changes even when there are no settings to store it in.
    m_allowDualPageMode = on;
    if (CSettings* settings = m_view.services().settings)
        settings->m_bStartInDualPage = on;
}

void CViewPages::EnableDualPageMode()
{
    WriteStartInDualPage(true);
    if (IDocumentUIState* state = m_view.UIState()) {
        const tagPAGEID current = state->GetCurrentPage();
        // The same page is passed as old and new, which forces a rebuild in the new mode.
        OnCurrentPageChanged(current, current);
    }
    // The side-by-side page object puts its own scroll bars on the view.
    if (IWhiteboardScrollView* scroll = m_view.enclosingScrollView()) {
        // Scroll bars are hidden after the rebuild, because the side-by-side object brings its
        // own.
        scroll->setAutohidesScrollers(true);
        scroll->setHasHorizontalScroller(false);
        scroll->setHasVerticalScroller(false);
    }
}

void CViewPages::DisableDualPageMode()
{
    WriteStartInDualPage(false);
    if (IWhiteboardScrollView* scroll = m_view.enclosingScrollView()) {
        // Here the scroll bars come back before the rebuild, in reverse order to enabling.
        scroll->setAutohidesScrollers(false);
        scroll->setHasHorizontalScroller(true);
        scroll->setHasVerticalScroller(true);
    }
    if (IDocumentUIState* state = m_view.UIState()) {
        const tagPAGEID current = state->GetCurrentPage();
        OnCurrentPageChanged(current, current);
    }
}

void CViewPages::TogglePinned()
{
    m_pinnedPage = !m_pinnedPage;
    // BuildPageObject reads the flipped flag. Unpinning picks the page before the current one
    // afresh.
    Build();
    m_view.setNeedsDisplay();
}

void CViewPages::DualViewChangedPage(const tagPAGEID& page)
{
    IDocumentUIState* state = m_view.UIState();
    if (state == nullptr)
        return;
    IVantricaDocument* document = m_view.document();
    const tagPAGEID current = state->GetCurrentPage();
    // The page the UI state calls current is saved, then only the model and controller are
    // switched. Nothing is rebuilt and the UI state is left as is.
    if (!current.IsEmpty())
        document->AutoSavePage(current);
    m_pCurrentPageController = document->GetPageListController()->GetPageController(page);
    m_pCurrentPageModel = document->GetPageListModel()->GetPageModel(page);
}

void CViewPages::CreateAndGotoEmptyPageIfNeeded(bool create)
{
    IDocumentUIState* state = m_view.UIState();
    if (!create || m_pCurrentPageModel == nullptr || state == nullptr)
        return;
    const int index = state->GetCurrentPageIndex();
    // The new page goes right after the current one: at index 2, AddPage(3).
    const tagPAGEID added = m_view.document()->GetPageListController()->AddPage(static_cast<UINT>(index + 1));
    state->SetCurrentPage(added, true);
}

void CViewPages::Close()
{
    // The flag is set first, so page changes arriving during teardown build nothing. Nulling the
    // enabler makes the destructor's delete harmless.
    m_bClosed = true;
    DeleteCurrentPage();
    delete m_pCommandEnabler;
    m_pCommandEnabler = nullptr;
}
