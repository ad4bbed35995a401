/*
 * Runs the two dialogs that add attachments and hands their results to the attachments controller.
 * Both dialogs go through RunDialog, which uses the injected runner when one is set and exec()
 * otherwise, so tests can answer without a modal loop. The file panel is Qt's widget dialog, with
 * a copy/alias radio pair added below its grid. The hyperlink sheet's address is checked, and
 * possibly completed, before it is added. Focus returns to the list afterwards, whether the dialog
 * was accepted or cancelled.
 */
#include "docwindow/AttachmentInserter.h"

#include "docwindow/FilePageView.h"
#include "foundation/Check.h"
#include "foundation/UrlHelpers.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

int CAttachmentInserter::RunDialog(QDialog& dialog)
{
    return m_runDialog ? m_runDialog(dialog) : dialog.exec();
}

void CAttachmentInserter::InsertFile(CAttachmentsController* controller, bool asAlias)
{
    if (controller == nullptr)
        return;
    QFileDialog panel(m_list.window());
    // The accessory below is placed through the panel's layout, which exists only for the widget
    // dialog and not for a native one.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    // The choice between a copy and an alias, inside the panel.
    auto* accessory = new QWidget(&panel);
    accessory->setObjectName(QStringLiteral("insertAsPanel"));
    auto* choices = new QHBoxLayout(accessory);
    auto* copy = new QRadioButton(GetTranslatedNSString("Insert copy of file"), accessory);
    auto* alias = new QRadioButton(GetTranslatedNSString("Insert alias of file"), accessory);
    copy->setObjectName(QStringLiteral("insertCopy"));
    alias->setObjectName(QStringLiteral("insertAlias"));
    auto* group = new QButtonGroup(accessory);
    // The ids only tell the buttons apart within the group. The result is read from
    // alias->isChecked(), not from the ids.
    group->addButton(copy, 0);
    group->addButton(alias, 1);
    (asAlias ? alias : copy)->setChecked(true);
    choices->addWidget(copy);
    choices->addWidget(alias);
    // The accessory takes a new row that spans every column below the panel's own rows. If the
    // layout is not a grid, the accessory is left out of the layout.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());

    if (RunDialog(panel) == QDialog::Accepted) {
        // Read now, while the panel still exists, since the user may have changed the preset
        // choice.
        const bool aliases = alias->isChecked();
        CAtlArray<COrvelFilePath> paths;
        for (const QString& file : panel.selectedFiles())
            if (!file.isEmpty() && QFileInfo(file).isFile())
                paths.Add(COrvelFilePath(AtlStringFromQ(file)));
        controller->AddThesePaths(paths, aliases);
    }
    // Focus goes back to the list after a cancel too.
    m_list.setFocus();
}

void CAttachmentInserter::InsertHyperlink(CAttachmentsController* controller, IDocumentPrompts* prompts,
                                          std::function<void(int)> showHelp)
{
    if (controller == nullptr)
        return;
    // Parented to the list's window, so the sheet is modal over it. showHelp moves into the sheet
    // for its Help button.
    CInsertHyperlinkSheet sheet(prompts, m_list.window(), std::move(showHelp));
    // The address field has focus when the sheet opens, so typing goes straight into it.
    sheet.hyperlinkField()->setFocus();
    if (RunDialog(sheet) == QDialog::Accepted) {
        // Not const, because MakeValidHyperlink may rewrite the address in place.
        CAtlString link = AtlStringFromQ(sheet.hyperlinkField()->text());
        const CAtlString name = AtlStringFromQ(sheet.displayNameField()->text());
        // The check may complete the address (a protocol in front): a link
        // without a name is named after the completed address.
        if (!link.IsEmpty() && MakeValidHyperlink(link))
            IgnoreResult(controller->AddURL(name.IsEmpty() ? link : name, link),
                         "the controller reports its own failures");
    }
    m_list.setFocus();
}
