/*
 * Builds the hyperlink sheet once, with no parent, and reuses it for every activation; the
 * destructor deletes it. activateInsertOldHyperlink fills the field, reparents the dialog to the
 * given window and opens it window-modally. OK and Remove end the dialog with done(1), Cancel with
 * done(0). Its finished signal reaches sheetDidEndInsertLink, which reads the field again and
 * writes the link to the page's selected items. An empty field at that point clears the link, and
 * that is how Remove takes effect.
 */
#include "dialogs/InsertHyperlinkController.h"

#include "dialogs/DialogButtonRow.h"
#include "dialogs/LinkTargetPage.h"
#include "foundation/Check.h"
#include "foundation/UrlHelpers.h"
#include "pageview/ViewPrompts.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The help topic on adding a link to an object, as this sheet names it.
constexpr int kHyperlinkHelpID = 4;

} // namespace

InsertHyperlinkController::InsertHyperlinkController(IViewPrompts* prompts, std::function<void(int)> showHelp)
    : m_pPrompts(prompts), m_showHelp(std::move(showHelp))
{
    // With no parent the controller owns the dialog; it is given the document window as parent on
    // each activation.
    m_insertHyperlinkPanel = new QDialog();
    m_insertHyperlinkPanel->setWindowTitle(GetTranslatedNSString("Insert Hyperlink"));
    auto* layout = new QVBoxLayout(m_insertHyperlinkPanel);
    layout->addWidget(new QLabel(GetTranslatedNSString("Hyperlink:"), m_insertHyperlinkPanel));
    m_hyperlinkField = new QLineEdit(m_insertHyperlinkPanel);
    layout->addWidget(m_hyperlinkField);
    auto* help = new QPushButton(GetTranslatedNSString("Help"), m_insertHyperlinkPanel);
    m_RemoveHyperlinkButton = new QPushButton(GetTranslatedNSString("Remove Link"), m_insertHyperlinkPanel);
    m_CancelButton = new QPushButton(GetTranslatedNSString("Cancel"), m_insertHyperlinkPanel);
    m_OKButton = new QPushButton(GetTranslatedNSString("OK"), m_insertHyperlinkPanel);
    AddButtonRow(*layout, {help}, {m_RemoveHyperlinkButton, m_CancelButton, m_OKButton});

    connect(m_OKButton, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_CancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_RemoveHyperlinkButton, &QPushButton::clicked, this, [this] { onRemoveHyperlink(); });
    connect(help, &QPushButton::clicked, this, [this] { onHelp(); });
    connect(m_insertHyperlinkPanel, &QDialog::finished, this, [this](int code) { sheetDidEndInsertLink(code); });
}

InsertHyperlinkController::~InsertHyperlinkController()
{
    // If a parent window deleted the dialog, the QPointer has turned null and this deletes
    // nothing.
    delete m_insertHyperlinkPanel.data();
}

void InsertHyperlinkController::activateInsertOldHyperlink(QWidget* window, const CAtlString& link,
                                                           ILinkTargetPage* page)
{
    if (m_insertHyperlinkPanel == nullptr)
        return;
    m_pCurrentPage = page;
    m_hyperlinkField->setText(QStringFromAtl(link));
    m_OKButton->setDefault(true);
    // Remove is offered only when the object already has a link.
    m_RemoveHyperlinkButton->setEnabled(!link.IsEmpty());
    // Qt::Dialog is passed with the new parent because setParent resets the window flags; without
    // it the dialog would become a child widget inside the window.
    if (window != nullptr)
        m_insertHyperlinkPanel->setParent(window, Qt::Dialog);
    m_insertHyperlinkPanel->setWindowModality(Qt::WindowModal);
    // open() returns at once; the result arrives later through finished.
    m_insertHyperlinkPanel->open();
    m_hyperlinkField->setFocus();
}

void InsertHyperlinkController::onOK()
{
    m_hyperlink = AtlStringFromQ(m_hyperlinkField->text());
    // Validation works on a copy, so m_hyperlink keeps the text as typed. The address is made
    // valid again after the sheet ends.
    CAtlString valid = m_hyperlink;
    // An empty field is accepted and later removes the link.
    if (m_hyperlink.IsEmpty() || MakeValidHyperlink(valid)) {
        m_insertHyperlinkPanel->done(1);
        return;
    }
    // After an address is rejected, OK stops being the default button, so Return no longer presses
    // it.
    m_OKButton->setDefault(false);
    if (m_pPrompts != nullptr)
        IgnoreResult(m_pPrompts->RunAlert(nullptr, GetTranslatedNSString("ORVEL Vantrica"),
                                          GetTranslatedNSString(
                                              "Please enter a valid URL.  URLs should have the format http://address."),
                                          {GetTranslatedNSString("OK")}),
                     "the alert has one button; the sheet stays open whatever it answers");
}

void InsertHyperlinkController::onCancel()
{
    m_insertHyperlinkPanel->done(0);
}

void InsertHyperlinkController::onRemoveHyperlink()
{
    // The cleared field is what sheetDidEndInsertLink reads, so Remove ends up writing an empty
    // link.
    m_hyperlinkField->clear();
    m_insertHyperlinkPanel->done(1);
}

void InsertHyperlinkController::onHelp()
{
    if (m_showHelp)
        m_showHelp(kHyperlinkHelpID);
}

void InsertHyperlinkController::sheetDidEndInsertLink(int returnCode)
{
    // The dialog is only hidden, because the same one is shown again next time.
    m_insertHyperlinkPanel->hide();
    // Cancel (code 0), or having no page, changes nothing.
    if (returnCode != 1 || m_pCurrentPage == nullptr)
        return;
    m_hyperlink = AtlStringFromQ(m_hyperlinkField->text());
    if (m_hyperlink.IsEmpty()) {
        // Empty link and display text with launch type 0 remove the link from the selected items.
        IgnoreResult(m_pCurrentPage->PutSelectedItemsLinkProperties(CAtlString(), CAtlString(), 0),
                     "the page object changes what it can; the sheet has nothing to report");
        return;
    }
    CAtlString link = m_hyperlink;
    // An address that cannot be made valid at this point is dropped without a message.
    if (!MakeValidHyperlink(link))
        return;
    // The valid form serves as both the link and its display text.
    IgnoreResult(m_pCurrentPage->PutSelectedItemsLinkProperties(link, link, 0),
                 "the page object changes what it can; the sheet has nothing to report");
}
