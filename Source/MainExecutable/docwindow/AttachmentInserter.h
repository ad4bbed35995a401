// CAttachmentInserter: the attachments list's two ways of adding: the open
// panel, with its choice between a copy of each file and an alias of it,
// and the insert-hyperlink sheet. The list's window owns both dialogs; the
// focus goes back to the list when they close.
#pragma once

#include <functional>

class CAttachmentsController;
class IDocumentPrompts;
class QDialog;
class QWidget;

class CAttachmentInserter
{
public:
    explicit CAttachmentInserter(QWidget& list) : m_list(list) {}

    // Runs the open panel and the hyperlink sheet; tests answer them.
    void setDialogRunner(std::function<int(QDialog&)> runner) { m_runDialog = std::move(runner); }

    // Adds the files chosen in the open panel, as aliases when the panel's
    // choice says so (it starts at asAlias). Nothing without a controller.
    void InsertFile(CAttachmentsController* controller, bool asAlias);
    // Adds the address of the sheet, under its display name or, without
    // one, under the address itself. The sheet's Help button calls
    // showHelp with the page's help id.
    void InsertHyperlink(CAttachmentsController* controller, IDocumentPrompts* prompts,
                         std::function<void(int)> showHelp = {});

private:
    int RunDialog(QDialog& dialog);

    QWidget& m_list;
    std::function<int(QDialog&)> m_runDialog;
};
