#include "pageview/WhiteboardView.h"

#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CommandEnabler.h"
#include "pageview/AppFlashInterface.h"
#include "pageview/LinkAnimation.h"
#include "pageview/InsertSoundSheet.h"
#include "pageview/LinkDialogs.h"
#include "pageview/PageFactory.h"
#include "pageview/PageParent.h"
#include "pageview/ViewNotifiers.h"
#include "pageview/ViewPrompts.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

tagWBStrings MakeWBStrings()
{
    // The first text is never translated.
    return tagWBStrings{CAtlString(u"Out of Memory"), GetTranslatedString("Extend Page")};
}

// The page's own resources: picture files of the program's resource folder.
KXImage* LoadResourcePicture(const char* name)
{
    const CAtlString path = CResourceManagerFactory::GetResourceManager()->GetTranslatedResourcePath(name, "png");
    return KXImage::FromFile(path);
}

} // namespace

CWhiteboardView::CWhiteboardView(const tagWHITEBOARDVIEW_SERVICES& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    // The page object paints every pixel of the view; y already runs
    // downwards as in page units.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    m_allowDualPageMode = m_services.settings != nullptr && m_services.settings->m_bStartInDualPage;

    m_pPageParent = new CPageParent(this);
    m_pPageChangeObserver = new CPageChangeObserver(this);
    m_pZoomChangedObserver = new CZoomChangedObserver(this);
    m_pVisiblePartOfDocumentChangedNotifier = new CVisiblePartOfDocumentChangedNotifier(this);
    m_pFullScreenChangedNotifier = new CFullScreenChangedNotifier(this);
    m_pWhiteboardActivatedObserver = new CWhiteboardActivatedObserver(this);
    m_pFinishTextEditingNotifier = new CFinishTextEditingNotifier(this);

    m_input.forgetLastClick();
    // What a drop carries is read when it arrives.
    setAcceptDrops(true);

    m_pScriptAvailablePort = std::make_unique<CMainLoopPort>(this);
    m_pAppFlashInterface = std::make_unique<CAppFlashInterface>(this);
    registerLibServiceCallbacks();
    registerFlashNoInkListener();
    InitializeInput();
}

CWhiteboardView::~CWhiteboardView()
{
    if (!m_bClosed)
        parentWillClose();
    m_pScriptAvailablePort->invalidate();
}

IDocumentUIState* CWhiteboardView::UIState()
{
    return m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
}

void CWhiteboardView::awakeFromNib()
{
    IDocumentUIState* state = UIState();
    if (state == nullptr)
        return;
    state->SetObservers(m_pZoomChangedObserver, m_pVisiblePartOfDocumentChangedNotifier, m_pPageChangeObserver,
                        m_pFullScreenChangedNotifier, m_pWhiteboardActivatedObserver, m_pFinishTextEditingNotifier);
    state->ResetForNewDocument(m_pDocument, -1);
    initWhiteboardPage();
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
    setMouseTracking(true);
}

void CWhiteboardView::DeleteCurrentPage()
{
    if (m_pCurrentPage == nullptr)
        return;
    IWhiteboardPage3* page = m_pCurrentPage;
    m_pCurrentPage = nullptr;
    page->RecalculateScrollBarsAndZoom(true);
    page->Delete();
}

void CWhiteboardView::initWhiteboardPage()
{
    IDocumentUIState* state = UIState();
    if (state == nullptr)
        return;
    CPageListModel* pages = m_pDocument->GetPageListModel();
    CPageListController* controllers = m_pDocument->GetPageListController();
    const tagPAGEID current = state->GetCurrentPage();
    const int index = state->GetCurrentPageIndex();
    m_pCurrentPageModel = pages->GetPageModel(current);
    m_pCurrentPageController = controllers->GetPageController(current);

    const tagWBStrings strings = MakeWBStrings();
    DeleteCurrentPage();
    state->SetVisiblePartOfDocument(CRect(0, 0, 800, 600));
    m_pPageParent->RemoveDualViewScrollbars();

    BuildPageObject(strings, index, current);

    ViewWindowResize();
    ReplaceCommandEnabler();
    ViewWindowResize();
}

void CWhiteboardView::BuildPageObject(const tagWBStrings& strings, int index, const tagPAGEID& current)
{
    IWhiteboardPageFactory* factory = m_services.pageFactory;
    m_pCurrentPage = factory->CreateDualWhiteboard(strings);
    // A build without a side-by-side page object shows one page.
    const bool dual = m_allowDualPageMode && m_pCurrentPage != nullptr;

    const int count = static_cast<int>(m_pDocument->GetPageListModel()->GetNumberOfPages());
    const int previous = index - 1;
    if (dual && ((count > 1 && previous >= 0) || m_pinnedPage)) {
        if (!m_pinnedPage) {
            const tagPAGEID id = m_pDocument->GetPageListModel()->GetIDFromIndex(static_cast<UINT>(previous));
            m_pPreviousPageModel = m_pDocument->GetPageListModel()->GetPageModel(id);
            m_pPreviousPageController = m_pDocument->GetPageListController()->GetPageController(id);
            m_previousPageIndex = previous;
            SetPinIcon(false);
        } else {
            if (m_pPreviousPageModel == nullptr || m_pPreviousPageController == nullptr) {
                m_pPreviousPageModel = m_pCurrentPageModel;
                m_pPreviousPageController = m_pCurrentPageController;
            }
            SetPinIcon(true);
        }
        if (BuildTwoPages(strings, current))
            return;
    }

    if (dual) {
        m_pPreviousPageModel = m_pCurrentPageModel;
        m_pPreviousPageController = m_pCurrentPageController;
        m_previousPageIndex = index;
    } else {
        if (m_pCurrentPage != nullptr)
            m_pCurrentPage->Delete();
        m_pPageParent->RemoveDualViewScrollbars();
        m_pCurrentPage = factory->CreateWhiteboardPage(strings);
    }
    IgnoreResult(m_pCurrentPage->Initialize(AppWindowInformation(), m_services.platform, m_pPageParent,
                                            m_services.tools, UIState(), m_pCurrentPageModel, m_pCurrentPageController,
                                            m_pDocument->GetTempFileManager()),
                 "a page that fails to load shows empty");
}

bool CWhiteboardView::BuildTwoPages(const tagWBStrings&, const tagPAGEID& current)
{
    if (m_pPreviousPageModel == nullptr || m_pPreviousPageController == nullptr)
        return false;
    CAtlArray<INotePageModel*> models;
    CAtlArray<INotePageController*> controllers;
    CAtlArray<tagPAGEID> ids;
    models.Add(m_pCurrentPageModel);
    controllers.Add(m_pCurrentPageController);
    ids.Add(current);
    if (m_pPreviousPageModel != m_pCurrentPageModel) {
        models.Add(m_pPreviousPageModel);
        controllers.Add(m_pPreviousPageController);
        ids.Add(m_pDocument->GetPageListModel()->GetIDFromIndex(static_cast<UINT>(m_previousPageIndex)));
    }
    IgnoreResult(m_pCurrentPage->InitializeMultiplePages(AppWindowInformation(), m_services.platform, m_pPageParent,
                                                         m_services.tools, UIState(), models, controllers, ids,
                                                         m_pDocument->GetTempFileManager()),
                 "as a single page");
    return true;
}

void CWhiteboardView::SetPinIcon(bool pinned)
{
    if (!pinned) {
        m_pCurrentPage->SetPinPageAndIcon(false, nullptr);
        return;
    }
    // The page object keeps its own copy.
    std::unique_ptr<KXImage> picture(LoadResourcePicture("DualPage_Pin_32x32.png"));
    m_pCurrentPage->SetPinPageAndIcon(true, picture.get());
}

void CWhiteboardView::ReplaceCommandEnabler()
{
    delete m_pCommandEnabler;
    const DWORD sound = m_services.settings != nullptr ? m_services.settings->GetSoundCapabilities() : 0;
    m_pCommandEnabler = new CCommandEnabler(m_pDocument, m_services.tools, sound);
    m_pCommandEnabler->SetCurrentPage(m_pCurrentPage);
}

void CWhiteboardView::OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to)
{
    IDocumentUIState* state = UIState();
    if (state == nullptr || m_bClosed)
        return;
    const tagPAGEID current = state->GetCurrentPage();
    DeleteCurrentPage();
    m_pCurrentPageController = m_pDocument->GetPageListController()->GetPageController(current);
    m_pCurrentPageModel = m_pDocument->GetPageListModel()->GetPageModel(current);
    if (m_pCurrentPageController != nullptr && m_pCurrentPageModel != nullptr) {
        initWhiteboardPage();
        setNeedsDisplay();
    }
    if (m_pCommandEnabler != nullptr)
        m_pCommandEnabler->SetCurrentPage(m_pCurrentPage);

    // The page that was left is written to the working folder.
    if (!from.IsEmpty())
        m_pDocument->AutoSavePage(from);
    else if (!to.IsEmpty())
        m_pDocument->AutoSavePage(to);

    if (m_pWindow != nullptr) {
        m_pWindow->OnCurrentPageChanged(from, to);
        m_pWindow->doUpdateFullScreenRemoteToolbar();
        m_pWindow->redisplayToolbarView();
    }
    updateScreenShadeButtonState();

    // Each setting reaches the new page object, which zooms and scrolls
    // afresh.
    const tagZOOMRATIO zoom = state->GetGlobalZoomRatio();
    state->SetGlobalZoomRatio(-1);
    state->SetGlobalZoomRatio(zoom);

    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    setNeedsDisplay();
    if (m_pScrollView != nullptr)
        m_pScrollView->setNeedsDisplay();
    m_input.forgetLastClick();
    // Links are shown again on every new page while that is switched on.
    if (m_bShowAllLinks)
        DoShowLinksOnPage();
}

void CWhiteboardView::WriteStartInDualPage(bool on)
{
    m_allowDualPageMode = on;
    if (m_services.settings != nullptr)
        m_services.settings->m_bStartInDualPage = on;
}

void CWhiteboardView::enableDualPageMode()
{
    WriteStartInDualPage(true);
    if (IDocumentUIState* state = UIState()) {
        const tagPAGEID current = state->GetCurrentPage();
        OnCurrentPageChanged(current, current);
    }
    // The side-by-side page object puts its own scroll bars on the view.
    if (m_pScrollView != nullptr) {
        m_pScrollView->setAutohidesScrollers(true);
        m_pScrollView->setHasHorizontalScroller(false);
        m_pScrollView->setHasVerticalScroller(false);
    }
}

void CWhiteboardView::disableDualPageMode()
{
    WriteStartInDualPage(false);
    if (m_pScrollView != nullptr) {
        m_pScrollView->setAutohidesScrollers(false);
        m_pScrollView->setHasHorizontalScroller(true);
        m_pScrollView->setHasVerticalScroller(true);
    }
    if (IDocumentUIState* state = UIState()) {
        const tagPAGEID current = state->GetCurrentPage();
        OnCurrentPageChanged(current, current);
    }
}

void CWhiteboardView::togglePinnedPage()
{
    m_pinnedPage = !m_pinnedPage;
    initWhiteboardPage();
    setNeedsDisplay();
}

void CWhiteboardView::dualViewChangedPage(const tagPAGEID& page)
{
    IDocumentUIState* state = UIState();
    if (state == nullptr)
        return;
    const tagPAGEID current = state->GetCurrentPage();
    if (!current.IsEmpty())
        m_pDocument->AutoSavePage(current);
    m_pCurrentPageController = m_pDocument->GetPageListController()->GetPageController(page);
    m_pCurrentPageModel = m_pDocument->GetPageListModel()->GetPageModel(page);
}

void CWhiteboardView::createAndGotoEmptyPageIfNeeded(bool create)
{
    IDocumentUIState* state = UIState();
    if (!create || m_pCurrentPageModel == nullptr || state == nullptr)
        return;
    const int index = state->GetCurrentPageIndex();
    const tagPAGEID added = m_pDocument->GetPageListController()->AddPage(static_cast<UINT>(index + 1));
    state->SetCurrentPage(added, true);
}

bool CWhiteboardView::FinishTextEditing()
{
    return m_pCurrentPage != nullptr && m_pCurrentPage->FinishAnyTextEditing();
}

void CWhiteboardView::OnEscapeTextEditing()
{
    if (IDocumentUIState* state = UIState(); state != nullptr)
        state->FinishAnyTextEditingUI();
}

void CWhiteboardView::NotifyZoomChanged(tagZOOMRATIO zoom)
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnGlobalZoomChanged(zoom);
}

void CWhiteboardView::setFocusFlag(bool focus)
{
    if (focus == m_bIsFirstResponder)
        return;
    m_bIsFirstResponder = focus;
    setNeedsDisplay();
    if (m_pWindow != nullptr)
        m_pWindow->redrawDockedWnd(focus);
}

void CWhiteboardView::focusInEvent(QFocusEvent* event)
{
    m_bIsFirstResponder = true;
    setNeedsDisplay();
    QWidget::focusInEvent(event);
}

void CWhiteboardView::focusOutEvent(QFocusEvent* event)
{
    m_bIsFirstResponder = false;
    setNeedsDisplay();
    QWidget::focusOutEvent(event);
}

void CWhiteboardView::setNeedsDisplayInRect(const QRect& rect)
{
    update(rect);
}

void CWhiteboardView::setNeedsDisplay()
{
    update();
}

void CWhiteboardView::queueScript(const CAtlStringA& script)
{
    m_scriptQueue.Add(script);
    // A closed view's port refuses the message; the queue is dropped with
    // the view. A lost wake-up is repeated by the next queued script.
    for (int tries = 0; tries < 100; tries++)
        if (m_pScriptAvailablePort->sendMessage(tagPORTMESSAGE{kVQScriptAvailableMessage, 0}))
            break;
}

void CWhiteboardView::handlePortMessage(const tagPORTMESSAGE& message)
{
    if (message.msgid == kVQScriptAvailableMessage && m_scriptQueue.GetCount() > 0)
        scripting_ExecuteScripts();
}

void CWhiteboardView::addListenerRemoval(std::function<void()> remove)
{
    m_listenerRemovals.push_back(std::move(remove));
}

void CWhiteboardView::RemoveListeners()
{
    std::vector<std::function<void()>> removals;
    removals.swap(m_listenerRemovals);
    for (auto& remove : removals)
        remove();
}

bool CWhiteboardView::validateMenuItem(const char* validation, QAction* item)
{
    if (item == nullptr)
        return false;
    return runUpdate(validation, item);
}

void CWhiteboardView::DeleteAdaptors()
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

void CWhiteboardView::parentWillClose()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    removePopupWindow();
    DeleteCurrentPage();
    // The view state would otherwise call the adaptors freed below.
    if (IDocumentUIState* state = UIState())
        state->SetObservers(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    DeleteAdaptors();
    delete m_pCommandEnabler;
    m_pCommandEnabler = nullptr;
    RemoveListeners();
}
