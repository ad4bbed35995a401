// The document host of a conversion: the converter has no window, so every
// notification is dropped and every question gets a fixed answer (3, the
// message-box result of "cancel"). It lives only while a converted
// document's preview is drawn.
#pragma once

#include "libVantricaDocument/DocumentServices.h"

class CMockDocumentParent : public IDocumentParent
{
public:
    CMockDocumentParent() : m_currentPage(GetEmptyPageID()) {}

    tagPAGEID GetCurrentPage() override { return m_currentPage; }
    void SetCurrentPage(const tagPAGEID& page) override { m_currentPage = page; }
    void OnThumbnailChanged(const tagPAGEID&) override {}
    void RedrawPage(const tagRECT&) override {}
    void OnPageSizeChanged() override {}
    void OnNumberOfAttachmentsChanged() override {}
    void OnPageListChanged() override {}
    // Nothing is converted inside a conversion: the answer is 0, which
    // tells the document that the destination holds no package.
    bool ConvertFile(const COrvelFilePath&, const COrvelFilePath&) override { return false; }
    [[nodiscard]] HRESULT HandlePWLFileDrop(const COrvelFilePath&) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>&) override { return E_NOTIMPL; }
    int MessageBoxAttachEXE(const CAtlString&) override { return kCancel; }
    void MessageBoxAttachBadShortcut() override {}
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return kCancel; }
    void MessageBoxAttachmentNameTooLong() override {}
    void MessageBoxLostData() override {}
    void MessageBoxFileInUse() override {}
    void MessageBoxCantOpenDroppedFile(const CAtlString&, LONG) override {}
    void MessageBoxAttachmentFailed() override {}
    void MessageBoxCantOpenWebLink(const CAtlString&) override {}
    int MessageBoxCantOpenFileLink() override { return kCancel; }
    int MessageBoxCantOpenPageLink() override { return kCancel; }
    int OpenVQFileLink(const CAtlString&) override { return kCancel; }
    void StopSoundForAnnotationID(tagANNOTATION_ID) override {}
    int MessageBoxCrashRecovery() override { return kCancel; }
    void OpenNewInstanceForCrashRecovery(const CAtlString&) override {}

private:
    static constexpr int kCancel = 3;
    tagPAGEID m_currentPage;
};
