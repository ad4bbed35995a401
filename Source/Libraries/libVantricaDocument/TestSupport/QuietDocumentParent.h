// A document host for tests that need none of its questions: it keeps the
// current page the document sets and answers every question with 0.
#pragma once

#include "libVantricaDocument/DocumentHost.h"

class CQuietDocumentParent : public CNoHostAnswers
{
public:
    tagPAGEID GetCurrentPage() override { return m_current; }
    void SetCurrentPage(const tagPAGEID& page) override { m_current = page; }
    HRESULT HandlePWLFileDrop(const COrvelFilePath&) override { return S_OK; }
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>&) override { return S_OK; }
    int MessageBoxAttachEXE(const CAtlString&) override { return 0; }
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return 0; }
    int MessageBoxCantOpenFileLink() override { return 0; }
    int MessageBoxCantOpenPageLink() override { return 0; }
    int OpenVQFileLink(const CAtlString&) override { return 0; }

private:
    tagPAGEID m_current;
};
