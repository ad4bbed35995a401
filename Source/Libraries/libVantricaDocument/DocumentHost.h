// CDocumentHost: a document's link to its host. Every question for the user
// and every notice of a change goes to the host; a document that has none
// (the converter's, a test's, or one whose host is not set yet) answers
// its own questions the way the document always does: yes to going on, no
// file opened, nothing converted.
#pragma once

#include "libVantricaDocument/DocumentServices.h"

// The answers a document without a host gives itself.
class CNoHostAnswers : public IDocumentParent
{
public:
    tagPAGEID GetCurrentPage() override { return GetEmptyPageID(); }
    void SetCurrentPage(const tagPAGEID&) override {}
    void OnThumbnailChanged(const tagPAGEID&) override {}
    void RedrawPage(const tagRECT&) override {}
    void OnPageSizeChanged() override {}
    void OnNumberOfAttachmentsChanged() override {}
    void OnPageListChanged() override {}
    bool ConvertFile(const COrvelFilePath&, const COrvelFilePath&) override { return false; }
    HRESULT HandlePWLFileDrop(const COrvelFilePath&) override { return E_UNEXPECTED; }
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>&) override { return E_UNEXPECTED; }
    int MessageBoxAttachEXE(const CAtlString&) override { return kAnswerYes; }
    void MessageBoxAttachBadShortcut() override {}
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return kAnswerYes; }
    void MessageBoxAttachmentNameTooLong() override {}
    void MessageBoxLostData() override {}
    void MessageBoxFileInUse() override {}
    void MessageBoxCantOpenDroppedFile(const CAtlString&, LONG) override {}
    void MessageBoxAttachmentFailed() override {}
    void MessageBoxCantOpenWebLink(const CAtlString&) override {}
    int MessageBoxCantOpenFileLink() override { return kAnswerYes; }
    int MessageBoxCantOpenPageLink() override { return kAnswerYes; }
    // A web address that could not be opened.
    int OpenVQFileLink(const CAtlString&) override { return 1; }
    void StopSoundForAnnotationID(tagANNOTATION_ID) override {}
    int MessageBoxCrashRecovery() override { return 0; }
    void OpenNewInstanceForCrashRecovery(const CAtlString&) override {}
};

class CDocumentHost
{
public:
    explicit CDocumentHost(IDocumentParent* parent) : m_pParent(parent) {}

    // Keeps the first host it is given; a later one is ignored.
    void Set(IDocumentParent* parent)
    {
        if (m_pParent == nullptr)
            m_pParent = parent;
    }
    bool HasHost() const { return m_pParent != nullptr; }
    // The host, or the document's own answers while it has none.
    IDocumentParent* operator->() { return m_pParent != nullptr ? m_pParent : &m_ownAnswers; }
    IDocumentParent& operator*() { return *operator->(); }

private:
    IDocumentParent* m_pParent;
    CNoHostAnswers m_ownAnswers;
};
