/*
 * Carries out a menu action by its selector, trying in turn the recognition and ink-preference
 * items, the view's clipboard, the static table of the view's own actions, and then the engine's
 * page actions. An earlier step wins over a later one for a selector both know. What a page action
 * reports decides what is refreshed on screen: the shade highlight, or the toolbar and the shade
 * button. A selector nobody handles is emitted as the view's menuCommand signal. The page actions
 * reach their target through a function bound to this object, which builds the target from the
 * view's current page and document.
 */
#include "pageview/ViewActions.h"

#include "pageview/SelectorTable.h"
#include "pageview/ViewBoardInput.h"
#include "pageview/ViewClipboard.h"
#include "pageview/ViewCommandStates.h"
#include "pageview/ViewFormatting.h"
#include "pageview/ViewLinks.h"
#include "pageview/ViewPages.h"
#include "pageview/WhiteboardView.h"

#include <QAction>

#include <cstring>

// m_pageActions is declared first, so it is built before m_flash and m_dialogs. Its lambda
// captures this and builds a fresh target each time it is called, rather than one fixed at
// construction.
CViewActions::CViewActions(CWhiteboardView& view)
    : CViewPart(view), m_pageActions([this] { return PageActionTarget(); }), m_flash(view), m_dialogs(view)
{}

const std::vector<CViewActions::tagACTION_HANDLER>& CViewActions::ActionHandlers()
{
    // Built once, on the first call, and shared by every view. The entries are captureless lambdas
    // turned into plain function pointers, so each one acts on the view it is given, not on a view
    // it holds.
    static const std::vector<tagACTION_HANDLER> actions = {
        {"DoShowLinksOnPage:", [](CWhiteboardView& view) { view.links().DoShowLinksOnPage(); }},
        {"DoAutoShowLinksOnPage:", [](CWhiteboardView& view) { view.links().DoAutoShowLinksOnPage(); }},
        {"DoPinPage:", [](CWhiteboardView& view) { view.togglePinnedPage(); }},
        {"DoImageTransparency:", [](CWhiteboardView& view) { view.actions().dialogs().DoImageTransparency(); }},
        {"DoInsertHyperlink:", [](CWhiteboardView& view) { view.actions().dialogs().InvokeHyperlinkDialog(); }},
        {"DoInvokeSoundDialog:", [](CWhiteboardView& view) { view.actions().dialogs().DoInvokeSoundDialog(); }},
        {"DoSavePageAsTemplate:", [](CWhiteboardView& view) { view.actions().dialogs().DoSavePageAsTemplate(); }},
        {"DoToolbarFormatCurrentColor:",
         [](CWhiteboardView& view) { view.formatting().DoToolbarFormatCurrentColor(); }},
        {"DoFormatBold:", [](CWhiteboardView& view) { view.formatting().DoFormatBold(); }},
        {"DoFormatItalic:", [](CWhiteboardView& view) { view.formatting().DoFormatItalic(); }},
        {"DoFormatUnderline:", [](CWhiteboardView& view) { view.formatting().DoFormatUnderline(); }},
        {"DoLinePropertiesMenu:", [](CWhiteboardView& view) { view.formatting().DoLinePropertiesMenu(); }},
        {"DoTransparencyMenu:", [](CWhiteboardView& view) { view.formatting().DoTransparencyMenu(); }},
        {"DoSetBackgroundColor:", [](CWhiteboardView& view) { view.formatting().DoSetBackgroundColor(); }},
        {"DoFlashPlay:", [](CWhiteboardView& view) { view.actions().flash().DoFlashPlay(); }},
        {"DoFlashRewind:", [](CWhiteboardView& view) { view.actions().flash().DoFlashRewind(); }},
        {"DoFlashStepForward:", [](CWhiteboardView& view) { view.actions().flash().DoFlashStepForward(); }},
        {"DoFlashStepBack:", [](CWhiteboardView& view) { view.actions().flash().DoFlashStepBack(); }},
        {"DoFlashLoop:", [](CWhiteboardView& view) { view.actions().flash().DoFlashLoop(); }},
        {"DoFlashHelp:", [](CWhiteboardView& view) { view.actions().flash().DoFlashHelp(); }},
        {"DoFlashAbout:", [](CWhiteboardView& view) { view.actions().flash().DoFlashAbout(); }},
    };
    return actions;
}

CViewActions::ActionHandler CViewActions::FindActionHandler(const char* selector)
{
    // performMenuAction treats a null result as no entry for the selector.
    return FindBySelector(ActionHandlers(), selector, &tagACTION_HANDLER::action);
}

tagPAGEACTIONTARGET CViewActions::PageActionTarget()
{
    CViewPages& pages = m_view.pages();
    return tagPAGEACTIONTARGET{pages.current(), pages.currentController(), pages.currentModel(), m_view.document(),
                               m_view.services().tools};
}

void CViewActions::performMenuAction(const char* action, QAction* sender)
{
    // The recognition items carry their text in their titles.
    if (std::strcmp(action, "OnRecognize:") == 0) {
        if (sender != nullptr)
            m_view.boardInput().OnRecognize(sender->text());
        return;
    }
    if (std::strcmp(action, "OnRecognizeAll:") == 0) {
        m_view.boardInput().OnRecognizeAll();
        return;
    }
    if (std::strcmp(action, "OnInkPreferencesDialog:") == 0) {
        // The ink-preferences service is a callable that may be empty, so it is tested before the
        // call.
        if (m_view.services().inkPreferences)
            m_view.services().inkPreferences();
        return;
    }
    if (m_view.clipboard().PerformAction(action, sender))
        return;
    if (const ActionHandler handler = FindActionHandler(action)) {
        handler(m_view);
        return;
    }
    // Only selectors the engine's page actions do not know reach the signal; every other outcome
    // is handled here.
    const ePageActionOutcome outcome = m_pageActions.Perform(action);
    switch (outcome) {
    case ePageActionOutcome::NotAPageAction:
        emit m_view.menuCommand(QString::fromLatin1(action));
        return;
    case ePageActionOutcome::Done:
        return;
    case ePageActionOutcome::ShadeShown:
    case ePageActionOutcome::ShadeHidden:
        // One call serves both outcomes, passing whether the shade is now shown.
        m_view.commandStates().highlightScreenShade(outcome == ePageActionOutcome::ShadeShown);
        return;
    case ePageActionOutcome::DocumentStep:
        if (IWhiteboardViewWindow* window = m_view.documentWindow())
            window->UpdateToolbar();
        m_view.commandStates().updateScreenShadeButtonState();
        return;
    }
}

void CViewActions::OnNotifyShadeChanged(bool finishTextEditing)
{
    if (IWhiteboardPage3* page = m_view.currentPage()) {
        const CRect changed(0, 0, 800, 2000);
        page->OnNotifyThatDocumentChanged(&changed);
    }
    // Text editing ends before the shade button is updated. Without a current page, only these two
    // steps run.
    if (finishTextEditing)
        m_view.FinishTextEditing();
    m_view.commandStates().updateScreenShadeButtonState();
}
