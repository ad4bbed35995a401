// The two interfaces between a document and the world around it:
// IDocumentServicesForSubObjects, what the document offers the models and
// controllers it owns, and IDocumentParent, what it requires of its host.
// Models and controllers never call the host directly.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"

// Only declared: the services hand out a pointer to it, so its definition is not needed here.
class ITempFileManager;

// Several calls share name and parameters with IDocumentParent methods, so a sub-object's question
// or notice can be passed on to the host; the undo, identifier, temp-file, page-added and autosave
// calls have no counterpart there.
class IDocumentServicesForSubObjects
{
public:
    virtual ~IDocumentServicesForSubObjects() = default;
    virtual tagPAGEID GetCurrentPage() = 0;
    virtual void SetCurrentPage(const tagPAGEID& page) = 0;
    virtual UINT PushUndoRecord(CUndoRedoRecord* record) = 0;
    virtual CUndoRedoRecord* PopLastUndo() = 0;
    virtual CUndoRedoRecord* PopNamedUndo(UINT index) = 0;
    virtual void BeginUndoGrouping(tagUNDOREDOTYPE type) = 0;
    virtual void EndUndoGrouping() = 0;
    // The file-drop calls are [[nodiscard]], so the compiler warns a caller that drops the result
    // of loading a dropped file.
    [[nodiscard]] virtual HRESULT HandlePWLFileDrop(const COrvelFilePath& file) = 0;
    [[nodiscard]] virtual HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>& files) = 0;
    virtual void MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG reason) = 0;
    virtual int MessageBoxAttachEXE(const CAtlString& file) = 0;
    virtual void MessageBoxAttachBadShortcut() = 0;
    virtual int MessageBoxDuplicateAttachment(const CAtlString& name, bool several) = 0;
    virtual void MessageBoxAttachmentNameTooLong() = 0;
    virtual void MessageBoxLostData() = 0;
    virtual void MessageBoxFileInUse() = 0;
    virtual void MessageBoxAttachmentFailed() = 0;
    virtual void MessageBoxCantOpenWebLink(const CAtlString& link) = 0;
    virtual int MessageBoxCantOpenFileLink() = 0;
    virtual int MessageBoxCantOpenPageLink() = 0;
    virtual int OpenVQFileLink(const CAtlString& target) = 0;
    virtual tagANNOTATION_ID GetNextUniqueObjectID() = 0;
    virtual tagPAGEID GetNextUniquePageID() = 0;
    virtual ITempFileManager* GetTempFileManager() = 0;
    virtual void OnThumbnailChanged(const tagPAGEID& page) = 0;
    virtual void RedrawPage(const tagRECT& rect) = 0;
    // Unlike the host's notice of the same name, which returns nothing, this one returns an
    // HRESULT that [[nodiscard]] makes callers look at.
    [[nodiscard]] virtual HRESULT OnNumberOfAttachmentsChanged() = 0;
    virtual void OnPageListChanged() = 0;
    virtual void OnPageAdded(const tagPAGEID& page) = 0;
    virtual void OnPageSizeChanged() = 0;
    virtual void StopSoundForAnnotationID(tagANNOTATION_ID object) = 0;
    virtual void AutoSavePage(const tagPAGEID& page) = 0;
};

// Answers of questions are Windows-style message-box results (6 is yes).
class IDocumentParent
{
public:
    virtual ~IDocumentParent() = default;
    // With no host set, CDocumentHost routes these calls to CNoHostAnswers, which for example
    // gives an empty page here and kAnswerYes to the attachment and cannot-open questions.
    virtual tagPAGEID GetCurrentPage() = 0;
    virtual void SetCurrentPage(const tagPAGEID& page) = 0;
    virtual void OnThumbnailChanged(const tagPAGEID& page) = 0;
    virtual void RedrawPage(const tagRECT& rect) = 0;
    virtual void OnPageSizeChanged() = 0;
    virtual void OnNumberOfAttachmentsChanged() = 0;
    virtual void OnPageListChanged() = 0;
    // True when the destination now holds the converted package.
    virtual bool ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination) = 0;
    [[nodiscard]] virtual HRESULT HandlePWLFileDrop(const COrvelFilePath& file) = 0;
    [[nodiscard]] virtual HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>& files) = 0;
    // Each int answer is compared by callers against kAnswerYes, as the link code does with the
    // cannot-open questions.
    virtual int MessageBoxAttachEXE(const CAtlString& file) = 0;
    virtual void MessageBoxAttachBadShortcut() = 0;
    virtual int MessageBoxDuplicateAttachment(const CAtlString& name, bool several) = 0;
    virtual void MessageBoxAttachmentNameTooLong() = 0;
    virtual void MessageBoxLostData() = 0;
    virtual void MessageBoxFileInUse() = 0;
    virtual void MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG reason) = 0;
    virtual void MessageBoxAttachmentFailed() = 0;
    virtual void MessageBoxCantOpenWebLink(const CAtlString& link) = 0;
    virtual int MessageBoxCantOpenFileLink() = 0;
    virtual int MessageBoxCantOpenPageLink() = 0;
    // 0 when opened; non-zero when not (1 for a web address).
    virtual int OpenVQFileLink(const CAtlString& target) = 0;
    virtual void StopSoundForAnnotationID(tagANNOTATION_ID object) = 0;
    // The host's own recovery prompt; the document never calls these.
    virtual int MessageBoxCrashRecovery() = 0;
    virtual void OpenNewInstanceForCrashRecovery(const CAtlString& folder) = 0;
};

// Each of these carries one of the services' notices on its own, with the same signature, so an
// object can be given just that notice.
class INumberOfAttachmentsChangedNotifier
{
public:
    virtual ~INumberOfAttachmentsChangedNotifier() = default;
    [[nodiscard]] virtual HRESULT OnNumberOfAttachmentsChanged() = 0;
};

class IPageListChangedNotifier
{
public:
    virtual ~IPageListChangedNotifier() = default;
    virtual void OnPageListChanged() = 0;
};

class IPageAddedNotifier
{
public:
    virtual ~IPageAddedNotifier() = default;
    virtual void OnPageAdded(const tagPAGEID& page) = 0;
};
