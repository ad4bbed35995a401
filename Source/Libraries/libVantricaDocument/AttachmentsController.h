// CAttachmentsController: the only way to change a document's attachment
// list. It adds copies, shortcuts and web addresses (asking about duplicates,
// programs and over-long names), deletes, records undo, notifies the
// document, and reads and writes the list's manifest and older-XML forms.
//
// On Linux a shortcut handed in from outside is a symbolic link, and an
// internet shortcut a ".url" file or a ".desktop" entry of type Link.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/AttachmentsUndoRedo.h"
#include "libVantricaDocument/DocumentServices.h"

class IORVELXMLWriter;

class IAttachmentsController
{
public:
    virtual ~IAttachmentsController() = default;
    virtual void AddThesePaths(const CAtlArray<COrvelFilePath>& paths, bool asShortcuts) = 0;
    virtual tagATTACHMENT_ID AddThisPath(const COrvelFilePath& path, bool alwaysCopy) = 0;
    virtual tagATTACHMENT_ID AddURL(const CAtlString& name, const CAtlString& address) = 0;
    // Pushes no undo record: a caller that wants one pushes it first.
    [[nodiscard]] virtual HRESULT DeleteAttachment(const tagATTACHMENT_ID& id) = 0;
    virtual UINT PushAttachmentListforUndo(tagUNDOREDOTYPE type) = 0;
};

class CAttachmentsController : public IAttachmentsController, public IAttachmentsControllerUndoRedoHelper
{
public:
    // Creates the model and stores it in *model, which the document owns.
    CAttachmentsController(IDocumentServicesForSubObjects* services, const COrvelDirectoryPath& folder,
                           IAttachmentsModel** model);
    CAttachmentsController(const CAttachmentsController&) = delete;
    CAttachmentsController& operator=(const CAttachmentsController&) = delete;

    void AddThesePaths(const CAtlArray<COrvelFilePath>& paths, bool asShortcuts) override;
    tagATTACHMENT_ID AddThisPath(const COrvelFilePath& path, bool alwaysCopy) override;
    tagATTACHMENT_ID AddURL(const CAtlString& name, const CAtlString& address) override;
    HRESULT DeleteAttachment(const tagATTACHMENT_ID& id) override;
    UINT PushAttachmentListforUndo(tagUNDOREDOTYPE type) override;
    void RestoreAttachmentListforUndo(const CAtlArray<tagATTACHMENT_ID>& list) override;

    // The list of an opened package, from its manifest entries; no undo, no
    // questions, no notification.
    void LoadFromManifest(const COrvelDirectoryPath& folder, const CAtlArray<SaveAttachment>& entries);
    // The shortcuts and web addresses of another document's manifest; its
    // stored copies are skipped (they arrive through the file fix-ups).
    void MergeLinksOnlyFromManifest(const CAtlArray<SaveAttachment>& entries);
    // The "files" element of the older single-file XML forms.
    [[nodiscard]] HRESULT SaveToXML(IORVELXMLWriter* writer, XSAVE mode);
    void NotifyThatNumberOfAttachmentsChanged();
    CAttachmentsModel* GetModel() const { return m_pModel; }

    // Names longer than this are refused.
    static constexpr int kMaxNameLength = 100;

private:
    tagATTACHMENT_ID AddCopyOfFile(const COrvelFilePath& path, bool alwaysCopy);
    tagATTACHMENT_ID AddShortcutToFile(const COrvelFilePath& path);
    // A web address inside an add that already recorded its undo entry.
    tagATTACHMENT_ID AddWebAddress(const CAtlString& name, const CAtlString& address);
    // False when this name is not to be added. An attachment the user chose
    // to overwrite comes back in replaced: it leaves the list only once the
    // new one is in.
    bool WarnIfFileExists(const CAtlString& name, ATTACHMENT_TYPE type, tagATTACHMENT_ID& replaced);
    tagATTACHMENT_ID AddReplacing(ATTACHMENT_TYPE type, const CAtlString& name, const CAtlString& pathOrAddress,
                                  const tagATTACHMENT_ID& replaced);
    void AddFromManifest(const COrvelDirectoryPath& folder, const SaveAttachment& entry);
    // Takes back the undo record just pushed when the list did not change.
    void DropUndoIfUnchanged(const CAtlArray<tagATTACHMENT_ID>& before);
    void CountAdded();
    void ClearBatchState();

    CAttachmentsModel* m_pModel;
    IDocumentServicesForSubObjects* m_pServices;
    UINT m_batchCount = 0;
    bool m_replaceAll = false;
    bool m_stop = false;
};
