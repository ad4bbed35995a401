// CAttachmentClipboard: the attachments list's side of the clipboard and of
// drops. A copy writes the rows' entries, the files that exist and a lone
// web link's address; a paste (or a drop) adds the files it carries, or a
// web address as a link. The entries point into the document's working
// folder, so the copy is withdrawn when the list closes, unless somebody
// wrote to the clipboard since.
#pragma once

#include "docwindow/ClipboardChangeCounter.h"

#include <QList>

class CFilePageDataSource;
class IVantricaDocument;
class QMimeData;

class CAttachmentClipboard
{
public:
    // The document pasted into; none pastes nothing.
    void SetDocument(IVantricaDocument* document) { m_pDocument = document; }

    // Writes the rows to the system clipboard; false, with the clipboard
    // left alone, when there was nothing to write.
    bool Copy(const CFilePageDataSource& rows, const QList<int>& selected);
    // Adds the data's files, or its web address; false when there was
    // nothing usable.
    bool Paste(const QMimeData* data);
    // Whether the data holds something a paste would take.
    static bool IsUsable(const QMimeData* data);
    // Withdraws the last copy when the clipboard still holds it.
    void Release();

private:
    IVantricaDocument* m_pDocument = nullptr;
    CClipboardChangeCounter m_changes;
};
