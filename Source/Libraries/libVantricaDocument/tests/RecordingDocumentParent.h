// A host for document tests: answers questions as told and records every
// call it receives.
#pragma once

#include "foundation/FilePathText.h"
#include "libVantricaDocument/TestSupport/QuietDocumentParent.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <string>
#include <vector>

// The questions it is not told about it answers as a quiet host does.
class CRecordingDocumentParent : public CQuietDocumentParent
{
public:
    // Returns whatever SetCurrentPage last stored in current. A test can preset current to choose
    // the answer, or read it back to see what the document chose.
    tagPAGEID GetCurrentPage() override { return current; }
    void SetCurrentPage(const tagPAGEID& page) override
    {
        // The page is stored before the entry is logged, so a GetCurrentPage later in the same
        // test returns it. The entry carries the page id as UTF-8.
        current = page;
        Log("SetCurrentPage " + FilePathText::ToUtf8(page));
    }
    void OnThumbnailChanged(const tagPAGEID& page) override { Log("OnThumbnailChanged " + FilePathText::ToUtf8(page)); }
    void RedrawPage(const tagRECT& rect) override
    {
        // Only the rectangle's right and bottom go into the entry, as "RedrawPage RxB". A test
        // matching this entry checks the extent, not the left or top edge.
        Log("RedrawPage " + std::to_string(rect.right) + "x" + std::to_string(rect.bottom));
    }
    void OnPageSizeChanged() override { Log("OnPageSizeChanged"); }
    void OnNumberOfAttachmentsChanged() override { Log("OnNumberOfAttachmentsChanged"); }
    void OnPageListChanged() override { Log("OnPageListChanged"); }
    // These question boxes, and the crash-recovery one, return answer without logging. The
    // file-link and page-link failure boxes below both log and return it.
    int MessageBoxAttachEXE(const CAtlString&) override { return answer; }
    int MessageBoxDuplicateAttachment(const CAtlString&, bool) override { return answer; }
    void MessageBoxCantOpenWebLink(const CAtlString& link) override
    {
        Log("MessageBoxCantOpenWebLink " + FilePathText::ToUtf8(link));
    }
    int MessageBoxCantOpenFileLink() override
    {
        Log("MessageBoxCantOpenFileLink");
        return answer;
    }
    int MessageBoxCantOpenPageLink() override
    {
        Log("MessageBoxCantOpenPageLink");
        return answer;
    }
    int OpenVQFileLink(const CAtlString& target) override
    {
        Log("OpenVQFileLink " + FilePathText::ToUtf8(target));
        // Returns openResult, which a test sets to choose the result the caller sees after the
        // target is logged.
        return openResult;
    }
    void StopSoundForAnnotationID(tagANNOTATION_ID object) override { Log("StopSound " + std::to_string(object)); }
    int MessageBoxCrashRecovery() override { return answer; }

    // Takes the entry by value and moves it to the end of log, so entries stay in call order.
    void Log(std::string entry) { log.push_back(std::move(entry)); }

    tagPAGEID current;
    // Every question this class answers returns this value, so a test that sets nothing gets
    // kAnswerYes throughout.
    int answer = kAnswerYes;
    int openResult = 0;
    std::vector<std::string> log;
};
