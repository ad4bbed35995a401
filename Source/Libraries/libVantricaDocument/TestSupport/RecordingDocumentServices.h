// A document's services for tests of the page list and the undo records:
// hands out page IDs "page0.svg", "page1.svg", ..., keeps a current page,
// forwards undo to a real manager and records every notification.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/UndoRedoManager.h"

#include <string>
#include <vector>

// Each log entry is the notification's name, followed by the page ID in UTF-8 where the call
// passes one. Only current-page, thumbnail, redraw, page-list and page-added calls write to the
// log; RedrawPage leaves out its rectangle.
class CRecordingDocumentServices : public IDocumentServicesForSubObjects
{
public:
    tagPAGEID GetCurrentPage() override { return current; }
    void SetCurrentPage(const tagPAGEID& page) override
    {
        current = page;
        // Page switches go into the same log as the notifications, so their order relative to the
        // page-list calls can be checked.
        log.push_back("SetCurrentPage " + FilePathText::ToUtf8(page));
    }
    // Grouping, popping and clearing the redo stack behave exactly as in the real manager. The
    // records pushed here are owned by `undo` and are freed with this object.
    UINT PushUndoRecord(CUndoRedoRecord* record) override { return undo.PushUndoRecord(record); }
    CUndoRedoRecord* PopLastUndo() override { return undo.PopLastUndo(); }
    CUndoRedoRecord* PopNamedUndo(UINT index) override { return undo.PopNamedUndo(index); }
    void BeginUndoGrouping(tagUNDOREDOTYPE type) override { undo.BeginUndoGrouping(type); }
    void EndUndoGrouping() override { undo.EndUndoGrouping(); }
    HRESULT HandlePWLFileDrop(const COrvelFilePath&) override { return E_NOTIMPL; }
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>&) override { return E_NOTIMPL; }
    void MessageBoxCantOpenDroppedFile(const CAtlString&, LONG) override {}
    int MessageBoxAttachEXE(const CAtlString&) override { return 6; }
    void MessageBoxAttachBadShortcut() override {}
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return 6; }
    void MessageBoxAttachmentNameTooLong() override {}
    void MessageBoxLostData() override {}
    void MessageBoxFileInUse() override {}
    void MessageBoxAttachmentFailed() override {}
    void MessageBoxCantOpenWebLink(const CAtlString&) override {}
    int MessageBoxCantOpenFileLink() override { return 6; }
    int MessageBoxCantOpenPageLink() override { return 6; }
    int OpenVQFileLink(const CAtlString&) override { return 0; }
    // Post-increment: the first object ID handed out is 0, the next 1, and so on.
    tagANNOTATION_ID GetNextUniqueObjectID() override { return nextObject++; }
    tagPAGEID GetNextUniquePageID() override
    {
        CAtlString page;
        // The counter only ever grows, so the IDs handed out by one services object never repeat:
        // first "page0.svg", then "page1.svg".
        page.Format(u"page%i.svg", nextPage++);
        return page;
    }
    ITempFileManager* GetTempFileManager() override { return nullptr; }
    void OnThumbnailChanged(const tagPAGEID& page) override
    {
        log.push_back("OnThumbnailChanged " + FilePathText::ToUtf8(page));
    }
    void RedrawPage(const tagRECT&) override { log.push_back("RedrawPage"); }
    HRESULT OnNumberOfAttachmentsChanged() override { return S_OK; }
    void OnPageListChanged() override { log.push_back("OnPageListChanged"); }
    void OnPageAdded(const tagPAGEID& page) override { log.push_back("OnPageAdded " + FilePathText::ToUtf8(page)); }
    void OnPageSizeChanged() override {}
    void StopSoundForAnnotationID(tagANNOTATION_ID) override {}
    void AutoSavePage(const tagPAGEID&) override {}

    // The fields are public so that a test can read the log and the undo counts, or set the
    // current page, directly.
    CUndoRedoManager undo;
    tagPAGEID current;
    int nextPage = 0;
    tagANNOTATION_ID nextObject = 0;
    std::vector<std::string> log;
};
