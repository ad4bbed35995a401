// Hosted content in the view: the scripting services' page requests and the
// scripts they queue, recognition asked for by hosted content while Ink is
// off, the Flash commands on the selection, and the window services given
// to Flash objects.
#include "pageview/AppFlashInterface.h"
#include "pageview/WhiteboardView.h"

#include "activecontent/FlashAnnotation.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InkRecognizer.h"
#include "activecontent/TextRecognitionComponent.h"
#include "annotations/AnnProp.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IPageSelectionCommands.h"
#include "shell/ScriptingServices.h"

#include <QApplication>

IAppWindowInformation* CWhiteboardView::AppWindowInformation() const
{
    // Flash objects get the shell's app-window service when one was given, else the view's own
    // m_pAppFlashInterface.
    return m_services.appWindow != nullptr ? m_services.appWindow : m_pAppFlashInterface.get();
}

void CWhiteboardView::registerLibServiceCallbacks()
{
    // InitializeServices runs before any of the FindComponent lookups below.
    InitializeServices();
    // Every listener watches the view's lifetime token, which the view lets
    // go when it closes: nothing reaches a closed or destroyed view.
    addListenerRemoval([this]() { m_pScriptingLifetime.reset(); });
    // Taken by reference, so every listener tracks the same token, and resetting it cuts them all
    // off together.
    const std::shared_ptr<int>& lifetime = m_pScriptingLifetime;
    CGenPtr<IPageNavigator> navigatorHandle;
    // Without a page navigator the page requests are not hooked up, but the script listener below
    // still is.
    if (IPageNavigator* navigator = FindComponent(IID_IPageNavigator, navigatorHandle)) {
        navigator->addSetPageListener(
            CTextListener([this](CAtlString page) { scripting_OnSetCurrentPage(page); }).track_foreign(lifetime));
        navigator->addGetPageListener(
            CTextQuestionListener([this]() { return scripting_OnGetCurrentPage(); }).track_foreign(lifetime));
        navigator->addNextPageListener(
            CPageNavigatorListener([this]() { scripting_OnViewNext(); }).track_foreign(lifetime));
        navigator->addPreviousPageListener(
            CPageNavigatorListener([this]() { scripting_OnViewBack(); }).track_foreign(lifetime));
        navigator->addLastPageListener(
            CPageNavigatorListener([this]() { scripting_OnViewLast(); }).track_foreign(lifetime));
        navigator->addFirstPageListener(
            CPageNavigatorListener([this]() { scripting_OnViewFirst(); }).track_foreign(lifetime));
    }
    CGenPtr<IScriptService> scriptsHandle;
    // A script request is only queued here; scripting_ExecuteScripts runs the queue later.
    if (IScriptService* scripts = FindComponent(IID_IScriptService, scriptsHandle))
        scripts->addEvaluateListener(CDelegate<CAtlString>::listener_type([this](CAtlString script) {
                                         scripting_OnExecuteScript(script);
                                     }).track_foreign(lifetime));
}

void CWhiteboardView::registerFlashNoInkListener()
{
    // Registered only when a global recognizer exists and ink recognition is off.
    if (pInkRecognizer_G == nullptr || pInkRecognizer_G->IsInkRecognitionEnabled())
        return;
    CGenPtr<ITextRecognitionHostComponent> handle;
    ITextRecognitionHostComponent* recognition = FindComponent(IID_ITextRecognitionHostComponent, handle);
    if (recognition == nullptr)
        return;
    m_iFlashNoInkListener = recognition->addGetTextOptionsListener(
        CTextRecognitionDelegates::CGetTextOptionsDelegate::listener_type([this](int id, int timestamp) {
            onFlashNoInk(id, timestamp);
        }).track_foreign(m_pScriptingLifetime));
    // A negative id means the host added no listener; it is stored as -1 and no removal is
    // scheduled.
    if (m_iFlashNoInkListener < 0) {
        m_iFlashNoInkListener = -1;
        return;
    }
    // Removal is tied to the view's close, in the same way as the scripting listeners.
    addListenerRemoval([this]() { RemoveFlashNoInkListener(); });
}

void CWhiteboardView::RemoveFlashNoInkListener()
{
    // -1 marks that no listener is held, so a second removal does nothing.
    if (m_iFlashNoInkListener < 0)
        return;
    CGenPtr<ITextRecognitionHostComponent> handle;
    if (ITextRecognitionHostComponent* recognition = FindComponent(IID_ITextRecognitionHostComponent, handle))
        recognition->removeGetTextOptionsListener(m_iFlashNoInkListener);
    // Reset even when the component can no longer be found, so the same id is never removed twice.
    m_iFlashNoInkListener = -1;
}

void CWhiteboardView::onFlashNoInk(int /*id*/, int /*timestamp*/)
{
    // Offered once: the listener goes before the dialog runs, so a request
    // made while it is open does not offer it again.
    if (m_iFlashNoInkListener < 0)
        return;
    RemoveFlashNoInkListener();
    OnInkPreferencesDialog();
}

bool CWhiteboardView::IsScriptingTarget() const
{
    const QWidget* own = window();
    const QWidget* main = QApplication::activeWindow();
    // A closed view, or a moment with no active window, answers no scripting requests.
    if (main == nullptr || m_bClosed)
        return false;
    if (main == own)
        return true;
    const QWidget* parent = main->parentWidget();
    // Only one level up counts: a dialog opened by this window targets it, but a dialog opened
    // from that dialog does not.
    return parent != nullptr && parent->window() == own;
}

void CWhiteboardView::scripting_OnSetCurrentPage(const tagPAGEID& /*page*/)
{
    // Hosted content does not choose pages by name.
}

tagPAGEID CWhiteboardView::scripting_OnGetCurrentPage()
{
    // A view that is not the target answers with an empty tagPAGEID.
    IDocumentUIState* state = IsScriptingTarget() ? UIState() : nullptr;
    return state != nullptr ? state->GetCurrentPage() : tagPAGEID();
}

void CWhiteboardView::StepTargetDocument(void (IDocumentUIState::*step)())
{
    // The member pointer picks the page step; a view that is not the target does nothing.
    if (IDocumentUIState* state = IsScriptingTarget() ? UIState() : nullptr)
        (state->*step)();
}

void CWhiteboardView::scripting_OnViewNext()
{
    StepTargetDocument(&IDocumentUIState::ViewNextPage);
}

void CWhiteboardView::scripting_OnViewBack()
{
    StepTargetDocument(&IDocumentUIState::ViewPreviousPage);
}

void CWhiteboardView::scripting_OnViewFirst()
{
    StepTargetDocument(&IDocumentUIState::ViewFirstPage);
}

void CWhiteboardView::scripting_OnViewLast()
{
    StepTargetDocument(&IDocumentUIState::ViewLastPage);
}

void CWhiteboardView::scripting_OnExecuteScript(const CAtlString& script)
{
    // Only the target view queues the script, as UTF-8; every other view drops it.
    if (IsScriptingTarget())
        queueScript(MakeUTF8StringFromUnicodeString(script));
}

void CWhiteboardView::scripting_ExecuteScripts()
{
    // Scripts queued while these run wait for their own message.
    CAtlArray<CAtlStringA> scripts;
    scripts.Copy(m_scriptQueue);
    m_scriptQueue.RemoveAll();
    CGenPtr<IScriptService> handle;
    IScriptService* service = FindComponent(IID_IScriptService, handle);
    // Without a script service the copied scripts are lost, since the queue has already been
    // emptied.
    if (service == nullptr)
        return;
    for (UINT i = 0; i < scripts.GetCount(); i++)
        IgnoreResult(service->RunScript(scripts[i].GetString(), nullptr, nullptr, nullptr),
                     "a page script's failure is the page's own business");
}

void CWhiteboardView::ForEachSelectedFlash(const std::function<void(IAnnotation4Base*, IFlashAnnotation*)>& act)
{
    if (m_pCurrentPage == nullptr)
        return;
    CAnnotationArray selected;
    // Any answer other than S_OK from the selection read skips the command.
    if (m_pCurrentPage->SelectionCommands().GetSelectedAnnotations(selected) != S_OK)
        return;
    for (UINT i = 0; i < selected.GetCount(); i++) {
        CComPtr<IFlashAnnotation> flash;
        // The first selected object that is not a Flash movie ends the walk: objects before it
        // have already been acted on, and those after it are not.
        if (selected[i] == nullptr ||
            selected[i]->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash)) != S_OK ||
            flash == nullptr)
            return;
        act(selected[i], flash);
    }
}

void CWhiteboardView::SendCommandToSelectedFlash(int command)
{
    ForEachSelectedFlash([command](IAnnotation4Base*, IFlashAnnotation* flash) {
        // The int is cast back to eFlashCmd, and the movie's answer is not looked at.
        IgnoreResult(flash->IssueFlashCommand(static_cast<eFlashCmd>(command)),
                     "the movie's player carries the command out as it can");
    });
}

void CWhiteboardView::DoFlashPlay()
{
    SendCommandToSelectedFlash(FLASHCMD_PLAY);
}

void CWhiteboardView::DoFlashRewind()
{
    SendCommandToSelectedFlash(FLASHCMD_REWIND);
}

void CWhiteboardView::DoFlashStepForward()
{
    SendCommandToSelectedFlash(FLASHCMD_STEP_FORWARD);
}

void CWhiteboardView::DoFlashStepBack()
{
    SendCommandToSelectedFlash(FLASHCMD_STEP_BACK);
}

void CWhiteboardView::DoFlashLoop()
{
    SendCommandToSelectedFlash(FLASHCMD_LOOP);
}

void CWhiteboardView::DoFlashHelp()
{
    OpenSelectedFlashFile(PROP_HELP_PAGE);
}

void CWhiteboardView::DoFlashAbout()
{
    OpenSelectedFlashFile(PROP_ABOUT_PAGE);
}

void CWhiteboardView::OpenSelectedFlashFile(int property)
{
    if (m_pDocument == nullptr)
        return;
    ForEachSelectedFlash([this, property](IAnnotation4Base* object, IFlashAnnotation*) {
        CStringProp file(static_cast<PROPERTYID>(property), CAtlString());
        // Objects without this property, or with an empty value in it, are passed over.
        if (object->GetProperty(&file) != S_OK || file.m_value.IsEmpty())
            return;
        // The document opens it as a file link, with the rules of what a
        // document may open.
        const CAtlString path = COrvelFilePath(file.m_value).GetFilePathString();
        bool answeredYes = false;
        IgnoreResult(m_pDocument->ActivateLink(CAtlString(u"file://") + path, answeredYes),
                     "the document has told the user of any failure");
    });
}
