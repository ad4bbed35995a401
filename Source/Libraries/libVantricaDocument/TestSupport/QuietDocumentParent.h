// A document host for tests that need none of its questions: it keeps the
// current page the document sets and answers every question with 0.
#pragma once

#include "libVantricaDocument/DocumentServices.h"

class CQuietDocumentParent : public IDocumentParent
{
public:
    tagPAGEID GetCurrentPage() override { return m_current; }
    void SetCurrentPage(const tagPAGEID& page) override { m_current = page; }
    void OnThumbnailChanged(const tagPAGEID&) override {}
    void RedrawPage(const tagRECT&) override {}
    void OnPageSizeChanged() override {}
    void OnNumberOfAttachmentsChanged() override {}
    void OnPageListChanged() override {}
    bool ConvertFile(const COrvelFilePath&, const COrvelFilePath&) override { return false; }
    HRESULT HandlePWLFileDrop(const COrvelFilePath&) override { return S_OK; }
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>&) override { return S_OK; }
    int MessageBoxAttachEXE(const CAtlString&) override { return 0; }
    void MessageBoxAttachBadShortcut() override {}
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return 0; }
    void MessageBoxAttachmentNameTooLong() override {}
    void MessageBoxLostData() override {}
    void MessageBoxFileInUse() override {}
    void MessageBoxCantOpenDroppedFile(const CAtlString&, LONG) override {}
    void MessageBoxAttachmentFailed() override {}
    void MessageBoxCantOpenWebLink(const CAtlString&) override {}
    int MessageBoxCantOpenFileLink() override { return 0; }
    int MessageBoxCantOpenPageLink() override { return 0; }
    int OpenVQFileLink(const CAtlString&) override { return 0; }
    void StopSoundForAnnotationID(tagANNOTATION_ID) override {}
    int MessageBoxCrashRecovery() override { return 0; }
    void OpenNewInstanceForCrashRecovery(const CAtlString&) override {}

private:
    tagPAGEID m_current;
};
