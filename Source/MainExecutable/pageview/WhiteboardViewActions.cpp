// The view's own actions (links, the pinned page, saving the page as a
// gallery item), and the page commands of the engine's CPageActions with
// what they change on screen.
#include "foundation/Check.h"
#include "pageview/LinkAnimation.h"
#include "pageview/ImageTransparencySheet.h"
#include "pageview/InsertSoundSheet.h"
#include "pageview/LinkDialogs.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewPrompts.h"
#include "pageview/WhiteboardView.h"

#include "annotations/AnnProp.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/NotePageModel.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QAction>

#include <cstring>

// Maps menu action names (ending in a colon) to the view's own handlers. The static table is built
// on the first call and shared by every view after that.
const std::vector<CWhiteboardView::tagACTION_HANDLER>& CWhiteboardView::ActionHandlers()
{
    static const std::vector<tagACTION_HANDLER> actions = {
        {"DoShowLinksOnPage:", &CWhiteboardView::DoShowLinksOnPage},
        {"DoAutoShowLinksOnPage:", &CWhiteboardView::DoAutoShowLinksOnPage},
        {"DoPinPage:", &CWhiteboardView::DoPinPage},
        {"DoImageTransparency:", &CWhiteboardView::DoImageTransparency},
        {"DoInsertHyperlink:", &CWhiteboardView::DoInsertHyperlink},
        {"DoInvokeSoundDialog:", &CWhiteboardView::DoInvokeSoundDialog},
        {"DoSavePageAsTemplate:", &CWhiteboardView::DoSavePageAsTemplate},
        {"DoToolbarFormatCurrentColor:", &CWhiteboardView::DoToolbarFormatCurrentColor},
        {"DoFormatBold:", &CWhiteboardView::DoFormatBold},
        {"DoFormatItalic:", &CWhiteboardView::DoFormatItalic},
        {"DoFormatUnderline:", &CWhiteboardView::DoFormatUnderline},
        {"DoLinePropertiesMenu:", &CWhiteboardView::DoLinePropertiesMenu},
        {"DoTransparencyMenu:", &CWhiteboardView::DoTransparencyMenu},
        {"DoSetBackgroundColor:", &CWhiteboardView::DoSetBackgroundColor},
        {"DoFlashPlay:", &CWhiteboardView::DoFlashPlay},
        {"DoFlashRewind:", &CWhiteboardView::DoFlashRewind},
        {"DoFlashStepForward:", &CWhiteboardView::DoFlashStepForward},
        {"DoFlashStepBack:", &CWhiteboardView::DoFlashStepBack},
        {"DoFlashLoop:", &CWhiteboardView::DoFlashLoop},
        {"DoFlashHelp:", &CWhiteboardView::DoFlashHelp},
        {"DoFlashAbout:", &CWhiteboardView::DoFlashAbout},
    };
    return actions;
}

// A linear search with strcmp, so names must match exactly: "DoPinPage:" finds DoPinPage, while
// "DoPinPage" returns null. A null or unknown name returns null, and the caller goes on to other
// handling.
CWhiteboardView::ActionHandler CWhiteboardView::FindActionHandler(const char* selector)
{
    if (selector == nullptr)
        return nullptr;
    for (const tagACTION_HANDLER& entry : ActionHandlers())
        if (std::strcmp(entry.selector, selector) == 0)
            return entry.action;
    return nullptr;
}

void CWhiteboardView::DoImageTransparency()
{
    // All three are needed; if any is missing the command quietly does nothing.
    if (m_services.imageTransparency == nullptr || m_pCurrentPage == nullptr || m_pCurrentPageController == nullptr)
        return;
    m_services.imageTransparency->beginDialogForPage(m_pCurrentPage, m_pCurrentPageController, window());
}

void CWhiteboardView::DoInvokeSoundDialog()
{
    if (m_services.soundDialogs == nullptr || m_pCurrentPage == nullptr)
        return;
    // The sheet is made on first use and reused after that; if the factory returns null, creation
    // is tried again on the next call.
    if (m_insertSoundDialog == nullptr)
        m_insertSoundDialog = m_services.soundDialogs->CreateInsertSoundSheet();
    if (m_insertSoundDialog != nullptr)
        m_insertSoundDialog->activateInsertSoundDialogForDocument(m_pDocument, m_pCurrentPage, window());
}

void CWhiteboardView::InvokeHyperlinkDialog()
{
    if (m_services.linkDialogs == nullptr || m_pCurrentPage == nullptr)
        return;
    // The selection's link and launch type; none in common reads as no link
    // started from the corner icon.
    CStringProp link(PROP_LINK, CAtlString());
    // Only S_OK counts. Any other result, such as a selection with mixed links, falls back to an
    // empty link and launch type 0.
    if (m_pCurrentPage->SelectionCommands().GetSelectedItemsProperty(&link) != S_OK)
        link.m_value.Empty();
    CLongProp launch(PROP_LINK_LAUNCH, 0);
    if (m_pCurrentPage->SelectionCommands().GetSelectedItemsProperty(&launch) != S_OK)
        launch.m_value = 0;
    // Unlike the sound sheet, the insert-link sheet is requested only once. When it is null, every
    // later call goes to the older hyperlink sheet, which is made lazily and retried while it is
    // null.
    if (!m_bInsertLinkTried) {
        m_bInsertLinkTried = true;
        m_pInsertLink = m_services.linkDialogs->CreateInsertLinkSheet();
    }
    if (m_pInsertLink != nullptr) {
        m_pInsertLink->activateInsertLink(window(), link.m_value, static_cast<int>(launch.m_value), m_pDocument,
                                          m_pCurrentPage);
        return;
    }
    if (m_pInsertHyperlink == nullptr)
        m_pInsertHyperlink = m_services.linkDialogs->CreateHyperlinkSheet();
    if (m_pInsertHyperlink != nullptr)
        m_pInsertHyperlink->activateInsertOldHyperlink(window(), link.m_value, m_pCurrentPage);
}

tagPAGEACTIONTARGET CWhiteboardView::PageActionTarget()
{
    // Bundles the current page, its controller and model, the document and the tool manager as the
    // page actions see them at this moment.
    return tagPAGEACTIONTARGET{m_pCurrentPage, m_pCurrentPageController, m_pCurrentPageModel, m_pDocument,
                               m_services.tools};
}

bool CWhiteboardView::PerformClipboardAction(const char* action, QAction* sender)
{
    // The window's menus send the first names, the page's context menus the
    // second; both pass the item on.
    auto is = [action](const char* name, const char* other) {
        // strcmp needs a non-null action. "copy:" and "DoCopy:" both match the copy entry.
        return std::strcmp(action, name) == 0 || std::strcmp(action, other) == 0;
    };
    if (is("cut:", "DoCut:"))
        IgnoreResult(DoCut(sender), "the page shows what was cut");
    else if (is("copy:", "DoCopy:"))
        DoCopy(sender);
    else if (is("paste:", "DoPaste:"))
        IgnoreResult(DoPaste(sender), "nothing to paste changes nothing");
    else if (is("delete:", "DoDelete:"))
        IgnoreResult(DoDelete(0), "the page shows what was deleted");
    else if (is("actionClone:", "DoClone:"))
        IgnoreResult(DoClone(), "the page shows the clone");
    else
        return false;
    return true;
}

// Dispatch order: the recognition items, the ink prompt, the clipboard names, the view's action
// table, the engine's page actions, and last the menuCommand signal. The first match ends the
// search.
void CWhiteboardView::performMenuAction(const char* action, QAction* sender)
{
    // The recognition items carry their text in their titles. There are no
    // handwriting preferences on this system to offer (the application
    // delegate gives no prompt window), so the prompt's item does nothing.
    if (std::strcmp(action, "OnRecognize:") == 0) {
        // The recognised text is the sender's title; without a sender nothing happens.
        if (sender != nullptr)
            m_boardInput.OnRecognize(sender->text());
        return;
    }
    if (std::strcmp(action, "OnRecognizeAll:") == 0) {
        m_boardInput.OnRecognizeAll();
        return;
    }
    if (std::strcmp(action, "OnInkPreferencesDialog:") == 0)
        return;
    if (PerformClipboardAction(action, sender))
        return;
    if (const ActionHandler handler = FindActionHandler(action)) {
        (this->*handler)();
        return;
    }
    // Any action name not caught above is offered to the engine; the outcome decides what the
    // screen still needs.
    const ePageActionOutcome outcome = m_pageActions.Perform(action);
    switch (outcome) {
    case ePageActionOutcome::NotAPageAction:
        // A name no stage knows is passed on as Latin-1 text to the command code.
        emit menuCommand(QString::fromLatin1(action));
        return;
    case ePageActionOutcome::Done:
        return;
    case ePageActionOutcome::ShadeShown:
    case ePageActionOutcome::ShadeHidden:
        // The ScreenShade toolbar item is highlighted for ShadeShown and cleared for ShadeHidden.
        if (m_pToolbar != nullptr)
            m_pToolbar->highlightItemWithIdentifier("ScreenShade", outcome == ePageActionOutcome::ShadeShown);
        return;
    case ePageActionOutcome::DocumentStep:
        // A document step refreshes the whole toolbar as well as the shade button.
        if (m_pWindow != nullptr)
            m_pWindow->UpdateToolbar();
        updateScreenShadeButtonState();
        return;
    }
}

// ----------------------------------------------------------------- screen shade

void CWhiteboardView::OnNotifyShadeChanged(bool finishTextEditing)
{
    // With no current page, only the text editing and the button state are handled.
    if (m_pCurrentPage != nullptr) {
        const CRect changed(0, 0, 800, 2000);
        m_pCurrentPage->OnNotifyThatDocumentChanged(&changed);
    }
    if (finishTextEditing)
        FinishTextEditing();
    updateScreenShadeButtonState();
}

// ----------------------------------------------------------------- links

CLinkAnimation& CWhiteboardView::linkAnimation()
{
    // Made on first use. The callback reads m_pCurrentPage each time it is called, so the
    // animation always works on the page that is current then, not the one current at creation.
    if (m_pLinkAnimation == nullptr)
        m_pLinkAnimation = std::make_unique<CLinkAnimation>(this, [this]() { return m_pCurrentPage; });
    return *m_pLinkAnimation;
}

void CWhiteboardView::DoShowLinksOnPage()
{
    linkAnimation().ShowLinks();
}

void CWhiteboardView::onTimerShowLinks()
{
    linkAnimation().OnTimer();
}

void CWhiteboardView::StopAnimateLink()
{
    linkAnimation().Stop();
}

void CWhiteboardView::DoAutoShowLinksOnPage()
{
    // Turning the automatic mode off only clears the flag; turning it on also shows the links at
    // once.
    if (m_bShowAllLinks) {
        m_bShowAllLinks = false;
        return;
    }
    m_bShowAllLinks = true;
    DoShowLinksOnPage();
}

// ----------------------------------------------------------------- gallery item

IViewPrompts* CWhiteboardView::Prompts()
{
    // Prompts set from outside take priority; otherwise the view makes its own Qt prompts once and
    // keeps them.
    if (m_pPrompts != nullptr)
        return m_pPrompts;
    if (m_pOwnPrompts == nullptr)
        m_pOwnPrompts = std::make_unique<CQtViewPrompts>();
    return m_pOwnPrompts.get();
}

void CWhiteboardView::DoSavePageAsTemplate()
{
    // The panel finishes later. If the view has been destroyed by then, the QPointer is null and
    // the result is dropped.
    QPointer<CWhiteboardView> self(this);
    Prompts()->BeginSavePanel(window(), GetTranslatedNSString("Save page as gallery item"),
                              GetTranslatedNSString("Save"), QStringLiteral("galleryitem"),
                              [self](int returnCode, const QString& path) {
                                  if (self != nullptr)
                                      self->savePageAsTemplatePanelDidEnd(returnCode, path);
                              });
}

void CWhiteboardView::savePageAsTemplatePanelDidEnd(int returnCode, const QString& path)
{
    // Only return code 1 with a non-empty path goes on to save; anything else does nothing.
    if (returnCode != 1 || path.isEmpty())
        return;
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->UnselectAll();
    // Without a page model the save counts as failed, so the alert below is still shown.
    const HRESULT saved = m_pCurrentPageModel != nullptr
                              ? m_pCurrentPageModel->SaveToGalleryItemFile(COrvelFilePath(AtlStringFromQ(path)))
                              : E_FAIL;
    if (FAILED(saved)) {
        Prompts()->RunAlert(window(),
                            GetTranslatedNSString("Sorry, we are unable to save the current page as a template."),
                            GetTranslatedNSString("This page will still be saved inside the Vantrica file."),
                            {GetTranslatedNSString("OK")});
    }
}
