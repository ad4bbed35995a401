/*
 * Opens the dialogs of a page view's commands through the services the view was given, and does
 * nothing when the service or the current page is missing (and, for transparency, the page
 * controller). Sheets are made on first use and then kept. The insert-link sheet is asked for only
 * once, and the older hyperlink sheet serves every later command if that first request gave null.
 * Saving the page as a gallery item runs in two steps: a save panel, then its completion handler,
 * which saves and shows an alert when the save fails.
 */
#include "pageview/ViewDialogs.h"

#include "annotations/AnnProp.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageview/ILinkDialogs.h"
#include "pageview/ImageTransparencySheet.h"
#include "pageview/InsertSoundSheet.h"
#include "pageview/ViewPages.h"
#include "pageview/ViewPrompts.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QPointer>

CViewDialogs::CViewDialogs(CWhiteboardView& view) : CViewPart(view)
{}

CViewDialogs::~CViewDialogs() = default;

void CViewDialogs::DoImageTransparency()
{
    IImageTransparencySheet* sheet = m_view.services().imageTransparency;
    IWhiteboardPage3* page = m_view.currentPage();
    INotePageController* controller = m_view.pages().currentController();
    if (sheet == nullptr || page == nullptr || controller == nullptr)
        return;
    sheet->beginDialogForPage(page, controller, m_view.window());
}

void CViewDialogs::DoInvokeSoundDialog()
{
    ISoundDialogs* dialogs = m_view.services().soundDialogs;
    IWhiteboardPage3* page = m_view.currentPage();
    if (dialogs == nullptr || page == nullptr)
        return;
    // The sound sheet is made once and reused. If the factory gives null, the next command asks it
    // again.
    if (m_insertSoundDialog == nullptr)
        m_insertSoundDialog = dialogs->CreateInsertSoundSheet();
    if (m_insertSoundDialog != nullptr)
        m_insertSoundDialog->activateInsertSoundDialogForDocument(m_view.document(), page, m_view.window());
}

void CViewDialogs::InvokeHyperlinkDialog()
{
    ILinkDialogs* dialogs = m_view.services().linkDialogs;
    IWhiteboardPage3* page = m_view.currentPage();
    if (dialogs == nullptr || page == nullptr)
        return;
    // The selection's link and launch type; none in common reads as no link
    // started from the corner icon.
    CStringProp link(PROP_LINK, CAtlString());
    if (page->SelectionCommands().GetSelectedItemsProperty(&link) != S_OK)
        link.m_value.Empty();
    CLongProp launch(PROP_LINK_LAUNCH, 0);
    if (page->SelectionCommands().GetSelectedItemsProperty(&launch) != S_OK)
        launch.m_value = 0;
    // The flag stops a null result from being requested again. After one failure, every later
    // command goes straight to the hyperlink sheet.
    if (!m_bInsertLinkTried) {
        m_bInsertLinkTried = true;
        m_pInsertLink = dialogs->CreateInsertLinkSheet();
    }
    if (m_pInsertLink != nullptr) {
        m_pInsertLink->activateInsertLink(m_view.window(), link.m_value, static_cast<int>(launch.m_value),
                                          m_view.document(), page);
        return;
    }
    if (m_pInsertHyperlink == nullptr)
        m_pInsertHyperlink = dialogs->CreateHyperlinkSheet();
    if (m_pInsertHyperlink != nullptr)
        m_pInsertHyperlink->activateInsertOldHyperlink(m_view.window(), link.m_value, page);
}

IViewPrompts* CViewDialogs::Prompts()
{
    // A prompts object given through setPrompts wins. Otherwise the program's own is made on first
    // need and owned here.
    if (m_pPrompts != nullptr)
        return m_pPrompts;
    if (m_pOwnPrompts == nullptr)
        m_pOwnPrompts = std::make_unique<CQtViewPrompts>();
    return m_pOwnPrompts.get();
}

void CViewDialogs::DoSavePageAsTemplate()
{
    // The panel can finish after the view is gone. The guarded pointer is then null and the
    // callback does nothing.
    QPointer<CWhiteboardView> view(&m_view);
    Prompts()->BeginSavePanel(m_view.window(), GetTranslatedNSString("Save page as gallery item"),
                              GetTranslatedNSString("Save"), QStringLiteral("galleryitem"),
                              [view](int returnCode, const QString& path) {
                                  if (view != nullptr)
                                      view->actions().dialogs().savePageAsTemplatePanelDidEnd(returnCode, path);
                              });
}

void CViewDialogs::savePageAsTemplatePanelDidEnd(int returnCode, const QString& path)
{
    // Any return code but 1, or an empty path, ends here with neither a save nor an alert.
    if (returnCode != 1 || path.isEmpty())
        return;
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->UnselectAll();
    INotePageModel* model = m_view.pages().currentModel();
    // A missing page model counts as a failed save, so the alert is still shown.
    const HRESULT saved =
        model != nullptr ? model->SaveToGalleryItemFile(COrvelFilePath(AtlStringFromQ(path))) : E_FAIL;
    if (FAILED(saved)) {
        Prompts()->RunAlert(m_view.window(),
                            GetTranslatedNSString("Sorry, we are unable to save the current page as a template."),
                            GetTranslatedNSString("This page will still be saved inside the Vantrica file."),
                            {GetTranslatedNSString("OK")});
    }
}
