/*
 * Connects a page view to the scripting and recognition services. Register adds listeners that
 * route page requests and scripts back here, ties each one to the view's lifetime token, and
 * records how to remove it; Close runs those removals. A script is not run in the call that
 * delivers it: it is queued and announced through a main-loop port, and that port's message later
 * drains the queue through a set runner or the script service. Page requests take effect only when
 * this view's window is the active one, or the parent of the active one.
 */
#include "pageview/ViewScripting.h"

#include "activecontent/GenPtr.h"
#include "activecontent/InkRecognizer.h"
#include "activecontent/TextRecognitionComponent.h"
#include "foundation/Check.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/ViewPages.h"
#include "pageview/WhiteboardView.h"
#include "shell/ScriptingServices.h"

#include <QApplication>

CViewScripting::CViewScripting(CWhiteboardView& view)
    : CViewPart(view), m_pScriptAvailablePort(std::make_unique<CMainLoopPort>(this))
{}

CViewScripting::~CViewScripting()
{
    // The listeners go first, so none can queue a script through the port after it is invalidated.
    Close();
    m_pScriptAvailablePort->invalidate();
}

void CViewScripting::Register()
{
    InitializeServices();
    // Every listener watches the view's lifetime token, which the view lets
    // go when it closes: nothing reaches a closed or destroyed view.
    addListenerRemoval([this]() { m_pScriptingLifetime.reset(); });
    const std::shared_ptr<int>& lifetime = m_pScriptingLifetime;
    CGenPtr<IPageNavigator> navigatorHandle;
    // A missing navigator or script service leaves those requests unheard.
    if (IPageNavigator* navigator = FindComponent(IID_IPageNavigator, navigatorHandle)) {
        navigator->addSetPageListener(
            CTextListener([this](CAtlString page) { OnSetCurrentPage(page); }).track_foreign(lifetime));
        navigator->addGetPageListener(
            CTextQuestionListener([this]() { return OnGetCurrentPage(); }).track_foreign(lifetime));
        navigator->addNextPageListener(CPageNavigatorListener([this]() { OnViewNext(); }).track_foreign(lifetime));
        navigator->addPreviousPageListener(CPageNavigatorListener([this]() { OnViewBack(); }).track_foreign(lifetime));
        navigator->addLastPageListener(CPageNavigatorListener([this]() { OnViewLast(); }).track_foreign(lifetime));
        navigator->addFirstPageListener(CPageNavigatorListener([this]() { OnViewFirst(); }).track_foreign(lifetime));
    }
    CGenPtr<IScriptService> scriptsHandle;
    if (IScriptService* scripts = FindComponent(IID_IScriptService, scriptsHandle))
        scripts->addEvaluateListener(CDelegate<CAtlString>::listener_type([this](CAtlString script) {
                                         OnExecuteScript(script);
                                     }).track_foreign(lifetime));
    RegisterFlashNoInkListener();
}

void CViewScripting::RegisterFlashNoInkListener()
{
    // Whether recognition is on is asked when hosted content asks for it,
    // not here: the answer makes the recogniser, which a new window must
    // not wait for, and the user may switch recognition off and on.
    if (pInkRecognizer_G == nullptr)
        return;
    CGenPtr<ITextRecognitionHostComponent> handle;
    ITextRecognitionHostComponent* recognition = FindComponent(IID_ITextRecognitionHostComponent, handle);
    if (recognition == nullptr)
        return;
    m_iFlashNoInkListener = recognition->addGetTextOptionsListener(
        CTextRecognitionDelegates::CGetTextOptionsDelegate::listener_type([this](int id, int timestamp) {
            onFlashNoInk(id, timestamp);
        }).track_foreign(m_pScriptingLifetime));
    // A negative id means the service refused the listener; it becomes -1, the value the other
    // methods test for "not registered", and no removal is recorded.
    if (m_iFlashNoInkListener < 0) {
        m_iFlashNoInkListener = -1;
        return;
    }
    // Unlike the token-tracked listeners, this one is removed by its id.
    addListenerRemoval([this]() { RemoveFlashNoInkListener(); });
}

void CViewScripting::RemoveFlashNoInkListener()
{
    // Calling this twice, or before registering, does nothing.
    if (m_iFlashNoInkListener < 0)
        return;
    CGenPtr<ITextRecognitionHostComponent> handle;
    if (ITextRecognitionHostComponent* recognition = FindComponent(IID_ITextRecognitionHostComponent, handle))
        recognition->removeGetTextOptionsListener(m_iFlashNoInkListener);
    m_iFlashNoInkListener = -1;
}

void CViewScripting::onFlashNoInk(int /*id*/, int /*timestamp*/)
{
    // Offered once: the listener goes before the dialog runs, so a request
    // made while it is open does not offer it again.
    if (m_iFlashNoInkListener < 0)
        return;
    if (pInkRecognizer_G == nullptr || pInkRecognizer_G->IsInkRecognitionEnabled())
        return;
    RemoveFlashNoInkListener();
    if (m_inkPreferencesDialog)
        m_inkPreferencesDialog();
}

void CViewScripting::addListenerRemoval(std::function<void()> remove)
{
    m_listenerRemovals.push_back(std::move(remove));
}

void CViewScripting::RemoveListeners()
{
    // The list is swapped out first, so each removal runs once even if Close is called again, and
    // removals added while these run wait for the next Close.
    std::vector<std::function<void()>> removals;
    removals.swap(m_listenerRemovals);
    for (auto& remove : removals)
        remove();
}

void CViewScripting::Close()
{
    RemoveListeners();
}

void CViewScripting::queueScript(const CAtlStringA& script)
{
    m_scriptQueue.Add(script);
    // A closed view's port refuses the message; the queue is dropped with
    // the view. A lost wake-up is repeated by the next queued script.
    for (int tries = 0; tries < 100; tries++)
        if (m_pScriptAvailablePort->sendMessage(tagPORTMESSAGE{kVQScriptAvailableMessage, 0}))
            break;
}

void CViewScripting::handlePortMessage(const tagPORTMESSAGE& message)
{
    // An empty queue means an earlier message already ran the scripts, so a surplus message does
    // nothing.
    if (message.msgid == kVQScriptAvailableMessage && m_scriptQueue.GetCount() > 0)
        ExecuteScripts();
}

bool CViewScripting::IsScriptingTarget() const
{
    const QWidget* own = m_view.window();
    const QWidget* main = QApplication::activeWindow();
    // With no active window, or with the pages closed, this view is not the target.
    if (main == nullptr || m_view.pages().isClosed())
        return false;
    if (main == own)
        return true;
    // The active window may be one owned by this view's window; then its parent's top-level window
    // decides.
    const QWidget* parent = main->parentWidget();
    return parent != nullptr && parent->window() == own;
}

void CViewScripting::OnSetCurrentPage(const tagPAGEID& /*page*/)
{
    // Hosted content does not choose pages by name.
}

tagPAGEID CViewScripting::OnGetCurrentPage()
{
    IDocumentUIState* state = IsScriptingTarget() ? m_view.UIState() : nullptr;
    // A view that is not the target answers an empty page id.
    return state != nullptr ? state->GetCurrentPage() : tagPAGEID();
}

void CViewScripting::StepTargetDocument(void (IDocumentUIState::*step)())
{
    // The member pointer lets the four page requests share the target test; for example,
    // OnViewNext passes ViewNextPage.
    if (IDocumentUIState* state = IsScriptingTarget() ? m_view.UIState() : nullptr)
        (state->*step)();
}

void CViewScripting::OnViewNext()
{
    StepTargetDocument(&IDocumentUIState::ViewNextPage);
}

void CViewScripting::OnViewBack()
{
    StepTargetDocument(&IDocumentUIState::ViewPreviousPage);
}

void CViewScripting::OnViewFirst()
{
    StepTargetDocument(&IDocumentUIState::ViewFirstPage);
}

void CViewScripting::OnViewLast()
{
    StepTargetDocument(&IDocumentUIState::ViewLastPage);
}

void CViewScripting::OnExecuteScript(const CAtlString& script)
{
    if (IsScriptingTarget())
        queueScript(MakeUTF8StringFromUnicodeString(script));
}

void CViewScripting::ExecuteScripts()
{
    // Scripts queued while these run wait for their own message.
    CAtlArray<CAtlStringA> scripts;
    // The queue is copied and then cleared before anything runs, so a script queued by a running
    // one joins the emptied queue and runs on its own message.
    scripts.Copy(m_scriptQueue);
    m_scriptQueue.RemoveAll();
    // A set runner takes every script in place of the service.
    if (m_scriptRunner) {
        for (UINT i = 0; i < scripts.GetCount(); i++)
            m_scriptRunner(scripts[i]);
        return;
    }
    CGenPtr<IScriptService> handle;
    IScriptService* service = FindComponent(IID_IScriptService, handle);
    if (service == nullptr)
        return;
    for (UINT i = 0; i < scripts.GetCount(); i++)
        IgnoreResult(service->RunScript(scripts[i].GetString(), nullptr, nullptr, nullptr),
                     "a page script's failure is the page's own business");
}
