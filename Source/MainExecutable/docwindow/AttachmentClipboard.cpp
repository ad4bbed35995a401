/*
 * Moves attachment rows between the attachments list and the system clipboard. Copy has the data
 * source fill a QMimeData and, when that succeeds, gives it to the clipboard and records the
 * clipboard's change count. Release later compares that record with the live count, so it clears
 * the clipboard only when no other write came in between. Paste and IsUsable read the same
 * pasteboard content. In Paste, files (local names, or the attachments tab's own list) win over a
 * web address, and annotation data yields nothing.
 */
#include "docwindow/AttachmentClipboard.h"

#include "docwindow/FilePageView.h"
#include "foundation/Check.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/AttachmentEntries.h"
#include "pageview/PasteboardTypes.h"
#include "shell/QtText.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

bool CAttachmentClipboard::Copy(const CFilePageDataSource& rows, const QList<int>& selected)
{
    // The data stays owned here until the write succeeds, so a failed write frees it and leaves
    // the clipboard untouched.
    auto data = std::make_unique<QMimeData>();
    if (!rows.writePasteboardData(selected, data.get()))
        return false;
    // setMimeData makes the clipboard the owner; release() hands the object over so it is not
    // deleted here as well.
    QGuiApplication::clipboard()->setMimeData(data.release());
    // Recorded after the write, so that Release can tell whether this copy is still what the
    // clipboard holds.
    m_changes.Record();
    return true;
}

bool CAttachmentClipboard::IsUsable(const QMimeData* data)
{
    const CPasteboardContent content = PasteboardContentOf(data);
    // These are the sources Paste accepts, but an annotation format beside them is not checked
    // here.
    return !FileNamesOnPasteboard(content).empty() || content.HasFormat(kOrvelAttachmentsTabMimeType) ||
           !UrlOnPasteboard(content).empty();
}

bool CAttachmentClipboard::Paste(const QMimeData* data)
{
    // With no document or no attachments controller, nothing can be added.
    CAttachmentsController* controller = m_pDocument != nullptr ? m_pDocument->GetAttachmentsController() : nullptr;
    if (controller == nullptr || data == nullptr)
        return false;
    const CPasteboardContent content = PasteboardContentOf(data);
    const std::vector<CAtlString> localFiles = FileNamesOnPasteboard(content);
    // Files come first. Local file names, or the attachments tab's own format, send the paste down
    // this path even when an address is present too.
    if (!localFiles.empty() || content.HasFormat(kOrvelAttachmentsTabMimeType)) {
        std::vector<CAtlString> files;
        // The file list is read separately from localFiles. A failed read leaves files empty, and
        // the paste then answers false.
        IgnoreResult(AttachmentFileListOnPasteboard(content, files), "no list leaves no files");
        IUndoRedoManager* undo = m_pDocument->GetUndoRedoManager();
        // The added paths form one undo step. The group is opened even when no path survives the
        // checks, and it is closed either way.
        if (undo != nullptr)
            undo->BeginUndoGrouping(UNDOTYPE_NONE);
        CAtlArray<COrvelFilePath> paths;
        // Empty names, and anything that is not an existing regular file (a folder, a vanished
        // file), are skipped.
        for (const CAtlString& file : files)
            if (!file.IsEmpty() && QFileInfo(QStringFromAtl(file)).isFile())
                paths.Add(COrvelFilePath(file));
        if (!paths.IsEmpty())
            controller->AddThesePaths(paths, false);
        if (undo != nullptr)
            undo->EndUndoGrouping();
        return !paths.IsEmpty();
    }
    // Annotation data is refused even when an address travels with it.
    if (content.HasFormat(kOrvelAnnotationMimeType))
        return false;
    const std::string url = UrlOnPasteboard(content);
    if (!url.empty()) {
        const QUrl address = QUrl(QString::fromStdString(url)).adjusted(QUrl::NormalizePathSegments);
        const CAtlString text = AtlStringFromQ(address.toString());
        IgnoreResult(controller->AddURL(text, text), "the controller reports its own failures");
        // True as soon as an address was offered, whatever AddURL answered.
        return true;
    }
    return false;
}

void CAttachmentClipboard::Release()
{
    // The entries and paths point into the closing document's working
    // folder: they are withdrawn unless somebody wrote to the clipboard since.
    if (m_changes.HoldsOwnWrite())
        QGuiApplication::clipboard()->clear();
    // Forget runs either way, so a second Release without a new Copy does not clear the clipboard.
    m_changes.Forget();
}
