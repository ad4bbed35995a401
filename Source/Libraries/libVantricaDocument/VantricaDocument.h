// CVantricaDocument: one open document. It owns everything the document is
// made of (page list, undo manager, attachments, working folder, recovery
// writer, auto-export settings, view state), gives its models and
// controllers one services interface, and passes every question for the
// user and every change on to its host. It never shows anything itself.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/AutoExportData.h"
#include "libVantricaDocument/DocumentAttachments.h"
#include "libVantricaDocument/DocumentHost.h"
#include "libVantricaDocument/DocumentPages.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/DocumentStorage.h"
#include "libVantricaDocument/DocumentWorkingFolder.h"
#include "libVantricaDocument/UndoRedoManager.h"

#include <memory>

class CAttachmentsController;
class CDocumentUIState;
class CPageListController;
class CPageListModel;
class IAttachmentsModel;
class IDocumentUIState;
class ILoadSaveProgressNotify;
class ITempFileManagerEx;

class IVantricaDocument
{
public:
    virtual ~IVantricaDocument() = default;
    // Keeps the first host it is given.
    virtual void SetDocumentParent(IDocumentParent* parent) = 0;
    virtual IDocumentUIState* GetDocUIState() = 0;
    virtual void Delete() = 0;
    virtual IAttachmentsModel* GetAttachmentsModel() = 0;
    virtual CAttachmentsController* GetAttachmentsController() = 0;
    virtual CPageListModel* GetPageListModel() = 0;
    virtual CPageListController* GetPageListController() = 0;
    virtual tagANNOTATION_ID GetNextUniqueObjectID() = 0;
    virtual tagPAGEID GetNextUniquePageID() = 0;
    virtual bool IsRecoveredFile() = 0;
    virtual bool IsAccessReadOnly() = 0;
    virtual bool IsDirty() = 0;
    virtual void SetDirty(bool dirty) = 0;
    virtual CUndoRedoManager* GetUndoRedoManager() = 0;
    virtual COrvelFilePath GetFileName() = 0;
    virtual CAtlString GetVantricaName() = 0;
    virtual CAtlString GetDisplayableVantricaName() = 0;
    virtual void SetNewFileName(const COrvelFilePath& path) = 0;
    virtual void SetSuggestedSaveAsName(const COrvelFilePath& path) = 0;
    [[nodiscard]] virtual HRESULT SaveToVantricaFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress,
                                                     bool emptyUndo) = 0;
    [[nodiscard]] virtual HRESULT OpenFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress,
                                           bool readOnly) = 0;
    [[nodiscard]] virtual HRESULT CreateNewEmptyVantrica() = 0;
    virtual ITempFileManager* GetTempFileManager() = 0;
    virtual CAtlString GetSuggestedSaveAsName() = 0;
    virtual bool LoadedZRK() = 0;
    virtual XSAVE GetShouldSaveFormat() = 0;
    virtual void SetShouldSaveFormat(XSAVE format) = 0;
    virtual void AutoSavePage(const tagPAGEID& page) = 0;
    virtual bool IsAutoExportDirty() = 0;
    virtual void ClearAutoExportDirty() = 0;
    virtual void SetAutoExportType(AEXP_TYPE type) = 0;
    virtual AEXP_TYPE GetAutoExportType() = 0;
    virtual int GetAutoExportTime() = 0;
    virtual void SetAutoExportTime(int time) = 0;
    virtual LONG GetAutoExportImageWidth() = 0;
    virtual void SetAutoExportImageWidth(LONG width) = 0;
    virtual COrvelFilePath GetAutoExportPath() = 0;
    virtual void SetAutoExportPath(const COrvelFilePath& path) = 0;
    virtual void RedrawPage(const tagRECT& rect) = 0;
    virtual void ResetCurrentLanguage(const CAtlString& defaultName) = 0;
    [[nodiscard]] virtual HRESULT MoveAnnotationsToProtectedLayer() = 0;
    // 0 when the link was followed or the user chose to go on; answeredYes
    // tells that the user said yes to a question about a missing target.
    virtual int ActivateLink(const CAtlString& link, bool& answeredYes) = 0;
};

// The document's work is done by parts it owns, each with one job: the link
// to its host (DocumentHost.h), its working folder with the recovery writer
// (DocumentWorkingFolder.h), its pages and attachments (DocumentPages.h,
// DocumentAttachments.h), its auto-export settings (AutoExportData.h), and
// its file, saving and opening (DocumentStorage.h). The interfaces it
// implements stay whole, each operation handed to the part that does it.
class CVantricaDocument : public IVantricaDocument,
                          public INumberOfAttachmentsChangedNotifier,
                          public IPageListChangedNotifier,
                          public IPageAddedNotifier,
                          public IDocumentServicesForSubObjects
{
public:
    // The document works in the folder, which it holds (or uses unheld)
    // and removes when it goes.
    CVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent, const COrvelFilePath& videoPlayer,
                      const COrvelFilePath& videoPlayerSkin, const COrvelDirectoryPath& workingFolder,
                      PlatformFiles::CFolderHold hold);
    ~CVantricaDocument() override;

    // IVantricaDocument
    void SetDocumentParent(IDocumentParent* parent) override { m_host.Set(parent); }
    IDocumentUIState* GetDocUIState() override;
    void Delete() override { delete this; }
    IAttachmentsModel* GetAttachmentsModel() override { return m_attachments.GetModel(); }
    CAttachmentsController* GetAttachmentsController() override { return m_attachments.GetController(); }
    CPageListModel* GetPageListModel() override { return m_pages.GetModel(); }
    CPageListController* GetPageListController() override { return m_pages.GetController(); }
    tagANNOTATION_ID GetNextUniqueObjectID() override { return static_cast<tagANNOTATION_ID>(m_nextObjectID++); }
    tagPAGEID GetNextUniquePageID() override;
    bool IsRecoveredFile() override { return m_storage.IsRecovered(); }
    bool IsAccessReadOnly() override { return m_storage.IsReadOnly(); }
    bool IsDirty() override { return m_storage.IsEdited() || m_undoManager.GetUndoCount() > 0; }
    void SetDirty(bool dirty) override { m_storage.SetEdited(dirty); }
    CUndoRedoManager* GetUndoRedoManager() override { return &m_undoManager; }
    COrvelFilePath GetFileName() override { return m_storage.GetFileName(); }
    CAtlString GetVantricaName() override { return m_storage.GetVantricaName(); }
    CAtlString GetDisplayableVantricaName() override { return m_storage.GetVantricaName(); }
    void SetNewFileName(const COrvelFilePath& path) override { m_storage.SetNewFileName(path); }
    void SetSuggestedSaveAsName(const COrvelFilePath& path) override { m_storage.SetSuggestedSaveAsName(path); }
    HRESULT SaveToVantricaFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool emptyUndo) override
    {
        return m_storage.Save(path, progress, emptyUndo);
    }
    HRESULT OpenFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool checkInUse) override
    {
        return m_storage.Open(path, progress, checkInUse);
    }
    HRESULT CreateNewEmptyVantrica() override;
    ITempFileManager* GetTempFileManager() override;
    CAtlString GetSuggestedSaveAsName() override { return m_storage.GetSuggestedSaveAsName(); }
    bool LoadedZRK() override { return m_storage.LoadedOlderFormat(); }
    XSAVE GetShouldSaveFormat() override { return m_storage.GetSaveFormat(); }
    void SetShouldSaveFormat(XSAVE format) override { m_storage.SetSaveFormat(format); }
    void AutoSavePage(const tagPAGEID& page) override;
    bool IsAutoExportDirty() override { return m_autoExport.IsDirty(m_undoManager.GetUndoCount()); }
    void ClearAutoExportDirty() override { m_autoExport.ClearDirty(m_undoManager.GetUndoCount()); }
    void SetAutoExportType(AEXP_TYPE type) override { m_autoExport.SetType(type); }
    AEXP_TYPE GetAutoExportType() override { return m_autoExport.GetSettings().GetAutoExportType(); }
    int GetAutoExportTime() override { return m_autoExport.GetSettings().GetAutoExportTime(); }
    void SetAutoExportTime(int time) override { m_autoExport.SetTime(time); }
    LONG GetAutoExportImageWidth() override { return m_autoExport.GetSettings().GetAutoExportImageWidth(); }
    void SetAutoExportImageWidth(LONG width) override { m_autoExport.GetSettings().SetAutoExportImageWidth(width); }
    COrvelFilePath GetAutoExportPath() override { return m_autoExport.GetSettings().GetAutoExportPath(); }
    void SetAutoExportPath(const COrvelFilePath& path) override { m_autoExport.GetSettings().SetAutoExportPath(path); }
    void RedrawPage(const tagRECT& rect) override { m_host->RedrawPage(rect); }
    void ResetCurrentLanguage(const CAtlString& defaultName) override { m_storage.SetDefaultName(defaultName); }
    HRESULT MoveAnnotationsToProtectedLayer() override { return m_pages.MoveAnnotationsToProtectedLayer(); }
    int ActivateLink(const CAtlString& link, bool& answeredYes) override;

    // The notifiers and the services for sub-objects
    HRESULT OnNumberOfAttachmentsChanged() override;
    void OnPageListChanged() override { m_host->OnPageListChanged(); }
    void OnPageAdded(const tagPAGEID& page) override;
    tagPAGEID GetCurrentPage() override { return m_host->GetCurrentPage(); }
    void SetCurrentPage(const tagPAGEID& page) override { m_host->SetCurrentPage(page); }
    UINT PushUndoRecord(CUndoRedoRecord* record) override { return m_undoManager.PushUndoRecord(record); }
    CUndoRedoRecord* PopLastUndo() override { return m_undoManager.PopLastUndo(); }
    CUndoRedoRecord* PopNamedUndo(UINT index) override { return m_undoManager.PopNamedUndo(index); }
    void BeginUndoGrouping(tagUNDOREDOTYPE type) override { m_undoManager.BeginUndoGrouping(type); }
    void EndUndoGrouping() override { m_undoManager.EndUndoGrouping(); }
    HRESULT HandlePWLFileDrop(const COrvelFilePath& file) override { return m_host->HandlePWLFileDrop(file); }
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>& files) override
    {
        return m_host->HandlePWGFileDrop(files);
    }
    void MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG reason) override
    {
        m_host->MessageBoxCantOpenDroppedFile(file, reason);
    }
    int MessageBoxAttachEXE(const CAtlString& file) override { return m_host->MessageBoxAttachEXE(file); }
    void MessageBoxAttachBadShortcut() override { m_host->MessageBoxAttachBadShortcut(); }
    int MessageBoxDuplicateAttachment(const CAtlString& name, bool several) override
    {
        return m_host->MessageBoxDuplicateAttachment(name, several);
    }
    void MessageBoxAttachmentNameTooLong() override { m_host->MessageBoxAttachmentNameTooLong(); }
    void MessageBoxLostData() override { m_host->MessageBoxLostData(); }
    void MessageBoxFileInUse() override { m_host->MessageBoxFileInUse(); }
    void MessageBoxAttachmentFailed() override { m_host->MessageBoxAttachmentFailed(); }
    void MessageBoxCantOpenWebLink(const CAtlString& link) override { m_host->MessageBoxCantOpenWebLink(link); }
    int MessageBoxCantOpenFileLink() override { return m_host->MessageBoxCantOpenFileLink(); }
    int MessageBoxCantOpenPageLink() override { return m_host->MessageBoxCantOpenPageLink(); }
    int OpenVQFileLink(const CAtlString& target) override { return m_host->OpenVQFileLink(target); }
    void OnThumbnailChanged(const tagPAGEID& page) override { m_host->OnThumbnailChanged(page); }
    void OnPageSizeChanged() override { m_host->OnPageSizeChanged(); }
    void StopSoundForAnnotationID(tagANNOTATION_ID object) override { m_host->StopSoundForAnnotationID(object); }

    // Builds the parts a filled document needs; E_FAIL when one is missing.
    [[nodiscard]] HRESULT Initialize();
    void ForceRedraw(const tagPAGEID& page) { m_pages.ForceRedraw(page); }
    const COrvelDirectoryPath& GetWorkingFolder() const { return m_folder.GetFolder(); }
    ITempFileManagerEx* GetTempFileManagerEx();
    // The document's file: saving, opening, the write lock.
    CDocumentStorage& Storage() { return m_storage; }

private:
    CUndoRedoManager m_undoManager;
    CDocumentHost m_host;
    CDocumentWorkingFolder m_folder;
    CDocumentPages m_pages;
    CDocumentAttachments m_attachments;
    std::unique_ptr<CDocumentUIState> m_pUIState;
    CDocumentAutoExport m_autoExport;
    CDocumentStorage m_storage;
    LONG m_nextObjectID = 0;
};

// A new document on a new working folder inside the recovery root, held
// for the document's life; null when the folder cannot be made.
CVantricaDocument* CreateVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent,
                                          const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin);
// A document on a working folder left over from an earlier run, held from
// now on and loaded as an unpacked package whatever the load gives; null
// when another program holds the folder.
CVantricaDocument* OpenCrashRecoveryDocument(const COrvelDirectoryPath& folder, const CAtlString& defaultName,
                                             IDocumentParent* parent, const COrvelFilePath& videoPlayer,
                                             const COrvelFilePath& videoPlayerSkin);
