// CAttachmentsModel: the ordered list of a document's attachments and the
// questions asked of it. Only the attachments controller changes the list;
// the undo records reach it through IAttachmentsModelUndoRedoHelper.
#pragma once

#include "foundation/AtlArray.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"

#include <memory>

class CAttachmentFileManager;

class IAttachmentsModel
{
public:
    virtual ~IAttachmentsModel() = default;
    virtual void GetAttachmentIDs(CAtlArray<tagATTACHMENT_ID>& ids) const = 0;
    // Deleted attachments are found too; the entry stays the model's.
    [[nodiscard]] virtual HRESULT GetAttachmentInfo(const tagATTACHMENT_ID& id, IPublicAttachmentInfo** info) const = 0;
    // One reference for the caller; null when there is no such entry.
    virtual IStream* GetFileStream(const tagATTACHMENT_ID& id) const = 0;
    // The first of the list whose display name matches, ignoring case.
    virtual tagATTACHMENT_ID FindFile(const CAtlString& name, ATTACHMENT_TYPE type) const = 0;
    virtual tagATTACHMENT_ID FindFile(const CAtlString& name) const = 0;
    // Compares display names, not paths, like FindFile (name).
    virtual tagATTACHMENT_ID FindShortcutByPath(const CAtlString& name) const = 0;
    // True also for an empty list.
    virtual bool HasOnlyShortcutAttachments() const = 0;
    virtual UINT GetNumberOfAttachments() const = 0;
    virtual COrvelDirectoryPath GetAttachmentsFolder() const = 0;
};

class IAttachmentsModelUndoRedoHelper
{
public:
    virtual ~IAttachmentsModelUndoRedoHelper() = default;
    virtual void SaveAttachmentListforUndo(CAtlArray<tagATTACHMENT_ID>& list) const = 0;
};

class CAttachmentsModel : public IAttachmentsModel, public IAttachmentsModelUndoRedoHelper
{
public:
    // The file manager it makes creates "attachments" in the working folder.
    explicit CAttachmentsModel(const COrvelDirectoryPath& workingFolder);
    CAttachmentsModel(const CAttachmentsModel&) = delete;
    CAttachmentsModel& operator=(const CAttachmentsModel&) = delete;
    ~CAttachmentsModel() override;

    void GetAttachmentIDs(CAtlArray<tagATTACHMENT_ID>& ids) const override;
    HRESULT GetAttachmentInfo(const tagATTACHMENT_ID& id, IPublicAttachmentInfo** info) const override;
    IStream* GetFileStream(const tagATTACHMENT_ID& id) const override;
    tagATTACHMENT_ID FindFile(const CAtlString& name, ATTACHMENT_TYPE type) const override;
    tagATTACHMENT_ID FindFile(const CAtlString& name) const override;
    tagATTACHMENT_ID FindShortcutByPath(const CAtlString& name) const override;
    bool HasOnlyShortcutAttachments() const override;
    UINT GetNumberOfAttachments() const override { return m_list.GetCount(); }
    COrvelDirectoryPath GetAttachmentsFolder() const override;
    void SaveAttachmentListforUndo(CAtlArray<tagATTACHMENT_ID>& list) const override;

    void RestoreAttachmentListforUndo(const CAtlArray<tagATTACHMENT_ID>& list);
    // Takes the first occurrence out of the list; the file and the entry
    // stay. E_INVALIDARG when the ID is not listed.
    [[nodiscard]] HRESULT DeleteAttachment(const tagATTACHMENT_ID& id);
    // Makes the file or link file and appends the attachment; empty when it
    // could not be made.
    tagATTACHMENT_ID Add(ATTACHMENT_TYPE type, const CAtlString& name, const CAtlString& pathOrAddress);
    // Lists a file that is already in the attachments folder; empty and no
    // change when the file is missing.
    tagATTACHMENT_ID AddFileFromManifest(const COrvelFilePath& file, const CAtlString& description);
    // The listed copy of the same name (ignoring case) whose bytes equal the
    // file's; empty when none.
    tagATTACHMENT_ID AlreadyHaveIdenticalFile(const COrvelFilePath& file) const;
    CPrivateAttachmentInfo* GetEntry(const tagATTACHMENT_ID& id) const;

private:
    tagATTACHMENT_ID Find(const CAtlString& name, const ATTACHMENT_TYPE* type) const;
    void Append(const tagATTACHMENT_ID& id);

    std::unique_ptr<CAttachmentFileManager> m_pFileManager;
    CAtlArray<tagATTACHMENT_ID> m_list;
};
