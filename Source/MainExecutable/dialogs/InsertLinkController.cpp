/*
 * Builds the link sheet once, with four panels (web page, page in this file, file, attachment)
 * stacked under a kind chooser, and reuses it for every activation. activateInsertLink gives every
 * panel the document and the two callbacks, clears them all, then fills and shows the panel that
 * matches the existing link before opening the sheet window-modally. OK takes the link, display
 * text and launch choice from the shown panel and checks them. The dialog's finished signal leads
 * to sheetDidEndInsertLink, which applies the result inside one undo group. A file chosen as an
 * attachment is first copied into the document's attachments, and the link names the stored copy.
 */
#include "dialogs/InsertLinkController.h"

#include "dialogs/DialogButtonRow.h"
#include "dialogs/LinkListPanels.h"
#include "dialogs/LinkPanels.h"
#include "pageengine/LinkText.h"
#include "dialogs/LinkTargetPage.h"
#include "foundation/Check.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/ViewPrompts.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The help topic on adding a link to an object.
constexpr int kInsertLinkHelpID = 3;

} // namespace

InsertLinkController::InsertLinkController(IViewPrompts* prompts, std::function<void(int)> showHelp)
    : m_pPrompts(prompts), m_showHelp(std::move(showHelp))
{
    BuildSheet();
}

InsertLinkController::~InsertLinkController()
{
    delete m_pLinkDialog.data();
}

void InsertLinkController::BuildSheet()
{
    // With no parent the controller owns the dialog; the destructor deletes it.
    m_pLinkDialog = new QDialog();
    m_pLinkDialog->setWindowTitle(GetTranslatedNSString("Insert Link"));
    m_pLinkDialog->setObjectName(QStringLiteral("InsertLink"));
    auto* layout = new QVBoxLayout(m_pLinkDialog);

    auto* kindRow = new QHBoxLayout();
    kindRow->addWidget(new QLabel(GetTranslatedNSString("Link to:"), m_pLinkDialog));
    m_typeOfLink = new QComboBox(m_pLinkDialog);
    // The item index is compared with LinkWeb, LinkPage, LinkFile and LinkAttachment both here and
    // in showPanel, so the order of these four texts must follow those values.
    m_typeOfLink->addItems({GetTranslatedNSString("Web Page"), GetTranslatedNSString("Page in this File"),
                            GetTranslatedNSString("File on this Computer"), GetTranslatedNSString("Attachment")});
    kindRow->addWidget(m_typeOfLink, 1);
    layout->addLayout(kindRow);

    m_currentView = new QStackedWidget(m_pLinkDialog);
    m_URLview = new CHyperlinkCWnd(m_currentView);
    m_pageView = new CPageLinkCWnd(m_currentView);
    m_fileView = new CBrowseToFileCWnd(m_currentView);
    m_attachmentView = new CAttachmentsCWnd(m_currentView);
    for (CHyperlinkCWndAbstract* panel : {static_cast<CHyperlinkCWndAbstract*>(m_URLview),
                                          static_cast<CHyperlinkCWndAbstract*>(m_pageView),
                                          static_cast<CHyperlinkCWndAbstract*>(m_fileView),
                                          static_cast<CHyperlinkCWndAbstract*>(m_attachmentView)})
        m_currentView->addWidget(panel);
    layout->addWidget(m_currentView, 1);

    auto* launch = new QGroupBox(GetTranslatedNSString("Start the link by clicking"), m_pLinkDialog);
    auto* launchLayout = new QVBoxLayout(launch);
    m_launchByCornerIcon = new QRadioButton(GetTranslatedNSString("An icon in the corner of the object"), launch);
    m_launchByObject = new QRadioButton(GetTranslatedNSString("The object"), launch);
    m_launchMatrix = new QButtonGroup(launch);
    // The button ids match the launch type values used throughout: 0 for the corner icon, 1 for
    // the object.
    m_launchMatrix->addButton(m_launchByCornerIcon, 0);
    m_launchMatrix->addButton(m_launchByObject, 1);
    launchLayout->addWidget(m_launchByCornerIcon);
    launchLayout->addWidget(m_launchByObject);
    layout->addWidget(launch);

    auto* help = new QPushButton(GetTranslatedNSString("Help"), m_pLinkDialog);
    m_RemoveButton = new QPushButton(GetTranslatedNSString("Remove Link"), m_pLinkDialog);
    m_CancelButton = new QPushButton(GetTranslatedNSString("Cancel"), m_pLinkDialog);
    m_OKbutton = new QPushButton(GetTranslatedNSString("OK"), m_pLinkDialog);
    m_OKbutton->setDefault(true);
    AddButtonRow(*layout, {help}, {m_RemoveButton, m_CancelButton, m_OKbutton});

    connect(m_OKbutton, &QPushButton::clicked, this, [this] { DoOK(); });
    connect(m_CancelButton, &QPushButton::clicked, this, [this] { DoCancel(); });
    connect(m_RemoveButton, &QPushButton::clicked, this, [this] { DoRemoveLink(); });
    connect(help, &QPushButton::clicked, this, [this] { DoHelp(); });
    // activated fires only when the user picks an item, not when showPanel calls setCurrentIndex,
    // so the two never call each other in a loop.
    connect(m_typeOfLink, &QComboBox::activated, this, [this](int item) {
        switch (item) {
        case LinkWeb:
            showPanel(m_URLview);
            break;
        case LinkPage:
            showPanel(m_pageView);
            break;
        case LinkFile:
            showPanel(m_fileView);
            break;
        case LinkAttachment:
            showPanel(m_attachmentView);
            break;
        default:
            break;
        }
    });
    // The close box and Escape end the sheet as Cancel does.
    connect(m_pLinkDialog, &QDialog::finished, this, [this](int code) { sheetDidEndInsertLink(code); });
}

void InsertLinkController::activateInsertLink(QWidget* window, const CAtlString& link, int launchType,
                                              IVantricaDocument* document, ILinkTargetPage* page)
{
    if (m_pLinkDialog == nullptr)
        return;
    m_pCurrentPage = page;
    m_pDocument = document;
    m_parentWindow = window;

    // An edit in any panel recomputes whether OK is enabled; a double click in a panel acts as OK.
    const auto update = [this](CHyperlinkCWndAbstract*) { updateUI(); };
    const auto doubleClick = [this](CHyperlinkCWndAbstract*) { DoOK(); };
    CHyperlinkCWndAbstract* const panels[] = {m_URLview, m_pageView, m_fileView, m_attachmentView};
    for (CHyperlinkCWndAbstract* panel : panels) {
        panel->SetVantricaDocument(document);
        panel->SetObserver(update, doubleClick);
    }
    // Every panel is cleared so that none shows a link from an earlier activation; only the panel
    // chosen next receives the current link.
    for (CHyperlinkCWndAbstract* panel : panels)
        panel->SetInitialURL(CAtlString());

    showCorrectPanelWithInitialLink(link, launchType);
    m_RemoveButton->setEnabled(!link.IsEmpty());

    // Launching by clicking the object is disabled when the page has video annotations and
    // something is selected, or has sound or object-launch annotations.
    const bool video = page != nullptr && page->HasVideoAnnotations() && page->GetSelectedAnnotationCount() != 0;
    const bool clickedSound = page != nullptr && page->HasSoundAndObjectLaunchAnns();
    m_launchByObject->setEnabled(!(video || clickedSound));

    // A sheet: modal to the document window only.
    if (window != nullptr)
        m_pLinkDialog->setParent(window, Qt::Dialog);
    m_pLinkDialog->setWindowModality(Qt::WindowModal);
    m_pLinkDialog->open();
    // The height is set again for the shown panel once the dialog is open.
    resizePanel();
}

void InsertLinkController::showCorrectPanelWithInitialLink(const CAtlString& link, int launchType)
{
    // The web panel is the fallback, and is what LinkText's Web result selects.
    CHyperlinkCWndAbstract* panel = m_URLview;
    switch (LinkText::InitialPanel(link)) {
    case LinkText::eLinkPanel::Page:
        panel = m_pageView;
        break;
    case LinkText::eLinkPanel::File:
        panel = m_fileView;
        break;
    case LinkText::eLinkPanel::Attachments:
        panel = m_attachmentView;
        break;
    case LinkText::eLinkPanel::Web:
        break;
    }
    showPanel(panel);
    panel->SetInitialURL(link);
    // Only 1 means launch by the object; any other value, for example 0 or 2, checks the corner
    // icon.
    const bool byObject = launchType == 1;
    m_launchByObject->setChecked(byObject);
    m_launchByCornerIcon->setChecked(!byObject);
    updateUI();
}

void InsertLinkController::showPanel(CHyperlinkCWndAbstract* panel)
{
    if (panel == nullptr)
        return;
    m_shownView = panel;
    resizePanel();
    m_currentView->setCurrentWidget(panel);
    // Tab runs from the panel to the launch choice.
    QWidget::setTabOrder(m_typeOfLink, panel);
    QWidget::setTabOrder(panel, m_launchByCornerIcon);
    // The panel is mapped back to its item so the chooser agrees with the panel when it is shown
    // from code.
    int item = LinkWeb;
    if (panel == m_pageView)
        item = LinkPage;
    else if (panel == m_fileView)
        item = LinkFile;
    else if (panel == m_attachmentView)
        item = LinkAttachment;
    m_typeOfLink->setCurrentIndex(item);
    panel->setFocus();
    updateUI();
}

void InsertLinkController::resizePanel()
{
    if (m_pLinkDialog == nullptr || m_shownView == nullptr)
        return;
    // The page and attachment panels get the tall height; the web and file panels get the short
    // one.
    const bool tall = m_shownView == m_pageView || m_shownView == m_attachmentView;
    // Qt keeps the top edge where it is when a window changes its height.
    m_pLinkDialog->resize(m_pLinkDialog->width(), tall ? kTallSheetHeight : kShortSheetHeight);
}

void InsertLinkController::updateUI()
{
    // OK is enabled only while the shown panel holds something.
    m_OKbutton->setEnabled(m_shownView != nullptr && !m_shownView->IsPanelEmpty());
}

void InsertLinkController::updateLaunchType()
{
    // Reads the radio buttons: 0 when the corner icon is checked, otherwise 1.
    m_iLaunchType = m_launchByCornerIcon->isChecked() ? 0 : 1;
}

void InsertLinkController::DoOK()
{
    if (m_shownView == nullptr || m_pLinkDialog == nullptr)
        return;
    // The link first: the file panel records the path its validity test and
    // the copy use.
    m_strFinalURL = m_shownView->GetLink();
    m_strTextToDisplay = m_shownView->GetTextToDisplay();
    updateLaunchType();
    // An empty link is accepted and clears the link, as Remove does; a non-empty one must pass the
    // panel's own check.
    if (m_strFinalURL.IsEmpty() || m_shownView->IsHyperlinkValid()) {
        m_pLinkDialog->done(1);
        return;
    }
    // The alert shows the panel's own error message, and the sheet stays open for a correction.
    if (m_pPrompts != nullptr)
        IgnoreResult(m_pPrompts->RunAlert(nullptr, GetTranslatedNSString("There is a problem with the link."),
                                          QStringFromAtl(m_shownView->GetErrorMessage()),
                                          {GetTranslatedNSString("OK")}),
                     "the alert has one button; the sheet stays open whatever it answers");
}

void InsertLinkController::DoRemoveLink()
{
    // Remove empties the link and text and resets the launch type to the corner icon; done(1) lets
    // sheetDidEndInsertLink apply that empty link.
    m_strFinalURL.Empty();
    m_strTextToDisplay.Empty();
    m_iLaunchType = 0;
    if (m_pLinkDialog != nullptr)
        m_pLinkDialog->done(1);
}

void InsertLinkController::DoCancel()
{
    if (m_pLinkDialog != nullptr)
        m_pLinkDialog->done(0);
}

void InsertLinkController::DoHelp()
{
    if (m_showHelp)
        m_showHelp(kInsertLinkHelpID);
}

bool InsertLinkController::needToAddFileToAttachments() const
{
    // Copying is needed only when the file panel is shown and it marks the file as an attachment.
    return m_shownView == m_fileView && m_fileView->IsAttachment();
}

CAtlString InsertLinkController::fullFilename() const
{
    return needToAddFileToAttachments() ? m_fileView->GetFullFilename() : CAtlString();
}

void InsertLinkController::sheetDidEndInsertLink(int returnCode)
{
    if (m_pLinkDialog != nullptr)
        m_pLinkDialog->hide();
    if (returnCode != 1)
        return;
    // With no document or undo manager the link is still applied, just outside any undo group.
    CUndoRedoManager* undo = m_pDocument != nullptr ? m_pDocument->GetUndoRedoManager() : nullptr;
    if (undo != nullptr)
        undo->BeginUndoGrouping(UNDOTYPE_NONE);
    // Every road out of ApplyLink comes back here, so the group closes.
    ApplyLink();
    if (undo != nullptr)
        undo->EndUndoGrouping();
}

void InsertLinkController::ApplyLink()
{
    const CAtlString link = finalURL();
    const CAtlString text = displayName();
    const int launch = launchType();
    // An empty link is never copied, even when the file panel marks an attachment.
    if (!link.IsEmpty() && needToAddFileToAttachments()) {
        CopyIntoAttachments(text, launch);
        return;
    }
    if (m_pCurrentPage != nullptr)
        IgnoreResult(m_pCurrentPage->PutSelectedItemsLinkProperties(link, text, launch),
                     "the page object changes what it can; the sheet has nothing to undo or report");
}

void InsertLinkController::CopyIntoAttachments(const CAtlString& text, int launch)
{
    if (m_pDocument == nullptr || m_pDocument->GetAttachmentsController() == nullptr ||
        m_pDocument->GetAttachmentsModel() == nullptr)
        return;
    // The file panel's path never holds the "file://" it may have been
    // typed with.
    const COrvelFilePath path(fullFilename());
    // An empty id means no new attachment was added.
    const tagATTACHMENT_ID id = m_pDocument->GetAttachmentsController()->AddThisPath(path, true);
    IAttachmentsModel* model = m_pDocument->GetAttachmentsModel();
    if (!id.IsEmpty()) {
        IPublicAttachmentInfo* info = nullptr;
        // If the new attachment's information cannot be read, the link stays as it was and nothing
        // is reported.
        if (FAILED(model->GetAttachmentInfo(id, &info)) || info == nullptr)
            return;
        // The link names the stored copy, whose name the attachments chose.
        const CAtlString stored = CAtlString(u"file://attachments/") + info->GetRawFilePath().GetFileName();
        if (m_pCurrentPage != nullptr)
            IgnoreResult(m_pCurrentPage->PutSelectedItemsLinkProperties(stored, text, launch),
                         "the page object changes what it can; the sheet has nothing to undo or report");
        return;
    }
    // An attachment of that name already there was the user's choice (the
    // attachments asked); only a copy that failed is reported.
    if (!model->FindFile(path.GetFileName()).IsEmpty() || m_pPrompts == nullptr)
        return;
    IgnoreResult(
        m_pPrompts->RunAlert(
            m_parentWindow, GetTranslatedNSString("The file cannot be copied into the Attachments tab."),
            GetTranslatedNSString("You might not have permission to access the file or the file could be locked."),
            {GetTranslatedNSString("OK")}),
        "the alert has one button and the link stays as it was");
}
