// CViewScripting: what hosted content asks of a page view through the
// scripting services: the page requests (which page is current, the next,
// previous, first or last one) and the scripts it queues, which wait until
// the event loop runs them, after the call that queued them has returned;
// and recognition asked for while Ink is off, which offers the Ink
// preferences once (the view listens while there is a recogniser, and asks
// whether recognition is on only when such a request comes). The listeners act only in the target view: the one in
// the active window, or in the parent of the active window. Every listener
// the view registered with a service is removed when the view closes.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "pageview/ViewPart.h"
#include "shell/MainLoopPort.h"

#include <functional>
#include <memory>
#include <vector>

// The port message that announces queued scripts.
constexpr uint32_t kVQScriptAvailableMessage = 772311;

class CViewScripting : private CViewPart, public IPortDelegate
{
public:
    explicit CViewScripting(CWhiteboardView& view);
    ~CViewScripting() override;

    // Registers the listeners with the scripting and recognition services.
    void Register();
    // The view closes: every listener goes, and no request reaches the view.
    void Close();
    // A listener the view registered with a service, given as the call that
    // removes it.
    void addListenerRemoval(std::function<void()> remove);

    void queueScript(const CAtlStringA& script);
    const CAtlArray<CAtlStringA>& scriptQueue() const { return m_scriptQueue; }
    void handlePortMessage(const tagPORTMESSAGE& message) override;
    // Runs the queued scripts through the script service, then empties the
    // queue.
    void ExecuteScripts();

    void OnSetCurrentPage(const tagPAGEID& page);
    tagPAGEID OnGetCurrentPage();
    void OnViewNext();
    void OnViewBack();
    void OnViewFirst();
    void OnViewLast();
    // Queues the script (as UTF-8) to run at a later turn of the event loop.
    void OnExecuteScript(const CAtlString& script);
    void onFlashNoInk(int id, int timestamp);
    // The Ink preferences dialog, offered once when hosted content asks for
    // recognition while Ink is off (null: nothing is offered).
    void setInkPreferencesDialog(std::function<void()> dialog) { m_inkPreferencesDialog = std::move(dialog); }
    // Where queued scripts run; the script service unless set.
    using ScriptRunner = std::function<void(const CAtlStringA&)>;
    void setScriptRunner(ScriptRunner runner) { m_scriptRunner = std::move(runner); }

private:
    void RegisterFlashNoInkListener();
    void RemoveFlashNoInkListener();
    void RemoveListeners();
    bool IsScriptingTarget() const;
    // Turns the page of the target view's document; other views do nothing.
    void StepTargetDocument(void (IDocumentUIState::*step)());

    CAtlArray<CAtlStringA> m_scriptQueue;
    std::unique_ptr<CMainLoopPort> m_pScriptAvailablePort;
    std::vector<std::function<void()>> m_listenerRemovals;
    // The scripting services' listeners watch it: they are disconnected
    // when the view lets it go (closing or destroyed).
    std::shared_ptr<int> m_pScriptingLifetime = std::make_shared<int>(0);
    int m_iFlashNoInkListener = -1;
    std::function<void()> m_inkPreferencesDialog;
    ScriptRunner m_scriptRunner;
};
