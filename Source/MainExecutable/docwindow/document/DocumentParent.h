// CDocumentParent: the main program's host of one engine document. Each
// callback of the engine becomes a notice to the document window, a
// translated alert through the prompts, a link opened through the link
// opener, or a conversion by the application's converter. The window is
// set once it has loaded; before that the notices do nothing.
#pragma once

#include "libVantricaDocument/DocumentServices.h"

#include <QString>

#include <initializer_list>

class IDocumentApplication;
class IDocumentPrompts;
class IDocumentWindow;
class ILinkOpener;

class CDocumentParent : public IDocumentParent
{
public:
    // Answers of the duplicate-attachment question the attachments
    // controller understands.
    static constexpr int kAnswerYes = 6;
    static constexpr int kAnswerNo = 2;
    static constexpr int kAnswerYesToAll = 7;
    static constexpr int kAnswerStop = 3;
    // Attaching a program file anyway is a yes (6) to the attachments
    // controller; anything else cancels that file.
    static constexpr int kAnswerCopyAnyway = 6;
    static constexpr int kAnswerCancel = 2;

    CDocumentParent(IDocumentApplication* application, IDocumentPrompts* prompts, ILinkOpener* opener,
                    IDocumentWindow* window = nullptr);
    ~CDocumentParent() override;
    CDocumentParent(const CDocumentParent&) = delete;
    CDocumentParent& operator=(const CDocumentParent&) = delete;

    void SetDocumentWindow(IDocumentWindow* window) { m_pDocumentWindow = window; }
    IDocumentWindow* GetDocumentWindow() const { return m_pDocumentWindow; }

    tagPAGEID GetCurrentPage() override;
    void SetCurrentPage(const tagPAGEID& page) override;
    void OnThumbnailChanged(const tagPAGEID& page) override;
    void RedrawPage(const tagRECT& rect) override;
    void OnPageSizeChanged() override;
    void OnNumberOfAttachmentsChanged() override;
    void OnPageListChanged() override;
    bool ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination) override;
    HRESULT HandlePWLFileDrop(const COrvelFilePath& file) override;
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>& files) override;
    int MessageBoxAttachEXE(const CAtlString& file) override;
    void MessageBoxAttachBadShortcut() override;
    int MessageBoxDuplicateAttachment(const CAtlString& name, bool several) override;
    void MessageBoxAttachmentNameTooLong() override;
    void MessageBoxLostData() override;
    void MessageBoxFileInUse() override;
    void MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG reason) override;
    void MessageBoxAttachmentFailed() override;
    void MessageBoxCantOpenWebLink(const CAtlString& link) override;
    int MessageBoxCantOpenFileLink() override;
    int MessageBoxCantOpenPageLink() override;
    int OpenVQFileLink(const CAtlString& target) override;
    void StopSoundForAnnotationID(tagANNOTATION_ID object) override;
    int MessageBoxCrashRecovery() override;
    void OpenNewInstanceForCrashRecovery(const CAtlString& folder) override;

private:
    // An application-modal alert titled with the product name: the index
    // of the chosen button, -1 when it could not be shown.
    int Alert(const char* message, std::initializer_list<const char*> buttons);
    int AlertText(const QString& message, std::initializer_list<const char*> buttons);
    void LinkSheet(const QString& message);
    int OpenAttachmentLink(const CAtlString& link);

    IDocumentApplication* m_pApplication;
    IDocumentPrompts* m_pPrompts;
    ILinkOpener* m_pOpener;
    IDocumentWindow* m_pDocumentWindow;
};
