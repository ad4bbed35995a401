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
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaPackage.h"

class CAttachmentsController;
class CCrashRecovery;
class CDocumentUIState;
class CPageListController;
class CPageListModel;
class CTempFileManager;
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

class CVantricaDocument : public IVantricaDocument,
                          public INumberOfAttachmentsChangedNotifier,
                          public IPageListChangedNotifier,
                          public IPageAddedNotifier,
                          public IDocumentServicesForSubObjects
{
public:
    CVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent, const COrvelFilePath& videoPlayer,
                      const COrvelFilePath& videoPlayerSkin, const COrvelDirectoryPath& workingFolder);
    CVantricaDocument(const CVantricaDocument&) = delete;
    CVantricaDocument& operator=(const CVantricaDocument&) = delete;
    ~CVantricaDocument() override;

    // IVantricaDocument
    void SetDocumentParent(IDocumentParent* parent) override;
    IDocumentUIState* GetDocUIState() override;
    void Delete() override;
    IAttachmentsModel* GetAttachmentsModel() override { return m_pAttachmentsModel; }
    CAttachmentsController* GetAttachmentsController() override { return m_pAttachmentsController; }
    CPageListModel* GetPageListModel() override { return m_pPageListModel; }
    CPageListController* GetPageListController() override { return m_pPageListController; }
    tagANNOTATION_ID GetNextUniqueObjectID() override;
    tagPAGEID GetNextUniquePageID() override;
    bool IsRecoveredFile() override { return m_bRecovered; }
    bool IsAccessReadOnly() override { return m_bReadOnly; }
    bool IsDirty() override;
    void SetDirty(bool dirty) override { m_bEdited = dirty; }
    CUndoRedoManager* GetUndoRedoManager() override { return &m_undoManager; }
    COrvelFilePath GetFileName() override { return m_fileName; }
    CAtlString GetVantricaName() override;
    CAtlString GetDisplayableVantricaName() override { return GetVantricaName(); }
    void SetNewFileName(const COrvelFilePath& path) override;
    void SetSuggestedSaveAsName(const COrvelFilePath& path) override;
    HRESULT SaveToVantricaFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool emptyUndo) override;
    HRESULT OpenFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool readOnly) override;
    HRESULT CreateNewEmptyVantrica() override;
    ITempFileManager* GetTempFileManager() override;
    CAtlString GetSuggestedSaveAsName() override { return m_suggestedSaveAsName; }
    bool LoadedZRK() override { return m_bLoadedOlderFormat; }
    XSAVE GetShouldSaveFormat() override { return m_saveFormat; }
    void SetShouldSaveFormat(XSAVE format) override { m_saveFormat = format; }
    void AutoSavePage(const tagPAGEID& page) override;
    bool IsAutoExportDirty() override;
    void ClearAutoExportDirty() override;
    void SetAutoExportType(AEXP_TYPE type) override;
    AEXP_TYPE GetAutoExportType() override { return m_autoExport.GetAutoExportType(); }
    int GetAutoExportTime() override { return m_autoExport.GetAutoExportTime(); }
    void SetAutoExportTime(int time) override;
    LONG GetAutoExportImageWidth() override { return m_autoExport.GetAutoExportImageWidth(); }
    void SetAutoExportImageWidth(LONG width) override { m_autoExport.SetAutoExportImageWidth(width); }
    COrvelFilePath GetAutoExportPath() override { return m_autoExport.GetAutoExportPath(); }
    void SetAutoExportPath(const COrvelFilePath& path) override { m_autoExport.SetAutoExportPath(path); }
    void RedrawPage(const tagRECT& rect) override;
    void ResetCurrentLanguage(const CAtlString& defaultName) override { m_defaultName = defaultName; }
    HRESULT MoveAnnotationsToProtectedLayer() override;
    int ActivateLink(const CAtlString& link, bool& answeredYes) override;

    // The notifiers and the services for sub-objects
    HRESULT OnNumberOfAttachmentsChanged() override;
    void OnPageListChanged() override;
    void OnPageAdded(const tagPAGEID& page) override;
    tagPAGEID GetCurrentPage() override;
    void SetCurrentPage(const tagPAGEID& page) override;
    UINT PushUndoRecord(CUndoRedoRecord* record) override { return m_undoManager.PushUndoRecord(record); }
    CUndoRedoRecord* PopLastUndo() override { return m_undoManager.PopLastUndo(); }
    CUndoRedoRecord* PopNamedUndo(UINT index) override { return m_undoManager.PopNamedUndo(index); }
    void BeginUndoGrouping(tagUNDOREDOTYPE type) override { m_undoManager.BeginUndoGrouping(type); }
    void EndUndoGrouping() override { m_undoManager.EndUndoGrouping(); }
    HRESULT HandlePWLFileDrop(const COrvelFilePath& file) override;
    HRESULT HandlePWGFileDrop(const CAtlArray<COrvelFilePath>& files) override;
    void MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG reason) override;
    int MessageBoxAttachEXE(const CAtlString& file) override;
    void MessageBoxAttachBadShortcut() override;
    int MessageBoxDuplicateAttachment(const CAtlString& name, bool several) override;
    void MessageBoxAttachmentNameTooLong() override;
    void MessageBoxLostData() override;
    void MessageBoxFileInUse() override;
    void MessageBoxAttachmentFailed() override;
    void MessageBoxCantOpenWebLink(const CAtlString& link) override;
    int MessageBoxCantOpenFileLink() override;
    int MessageBoxCantOpenPageLink() override;
    int OpenVQFileLink(const CAtlString& target) override;
    void OnThumbnailChanged(const tagPAGEID& page) override;
    void OnPageSizeChanged() override;
    void StopSoundForAnnotationID(tagANNOTATION_ID object) override;

    // Builds the parts a filled document needs; E_FAIL when one is missing.
    [[nodiscard]] HRESULT Initialize();
    void ForceRedraw(const tagPAGEID& page);
    const COrvelDirectoryPath& GetWorkingFolder() const { return m_workingFolder; }
    ITempFileManagerEx* GetTempFileManagerEx();

    // Saving and opening. Each writer replaces its file whole: on failure
    // the old file is as it was. The package's own work (building,
    // extracting, the write lock) is CVantricaPackage's.
    [[nodiscard]] HRESULT Save95ZipFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT Save90File(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT Save8xFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT Load95ZipFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT ProcessUnzippedFolder(const COrvelDirectoryPath& folder, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT ConvertFileAndLoad(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    bool CreateWriteLockOnFile(const COrvelFilePath& path);
    void ReleaseWriteLockOnFile();
    bool HoldsWriteLock() const { return m_package.HoldsWriteLock(); }

private:
    // Brings the working folder up to date for a save (the current page, the
    // settings, the manifest) and lists the package's members.
    [[nodiscard]] HRESULT PreparePackage(CAtlArray<COrvelFilePath>& files, CAtlArray<COrvelDirectoryPath>& folders);
    [[nodiscard]] HRESULT SaveSingleFileXML(const COrvelFilePath& file, ILoadSaveProgressNotify* progress, XSAVE mode);
    int ActivateFileLink(const CAtlString& link, bool& answeredYes);
    int ActivatePageLink(const CAtlString& link, bool& answeredYes);

    COrvelFilePath m_videoPlayer;
    COrvelFilePath m_videoPlayerSkin;
    CUndoRedoManager m_undoManager;
    CAutoExportData m_autoExport;
    CDocumentUIState* m_pUIState = nullptr;
    bool m_bEdited = false;
    bool m_bLoadedOlderFormat = false;
    bool m_bRecovered = false;
    COrvelDirectoryPath m_workingFolder;
    CVantricaPackage m_package;
    CAtlString m_suggestedSaveAsName;
    CAtlString m_defaultName;
    IDocumentParent* m_pParent = nullptr;
    IAttachmentsModel* m_pAttachmentsModel = nullptr;
    CAttachmentsController* m_pAttachmentsController = nullptr;
    CPageListModel* m_pPageListModel = nullptr;
    CPageListController* m_pPageListController = nullptr;
    CTempFileManager* m_pTempFileManager = nullptr;
    CCrashRecovery* m_pCrashRecovery = nullptr;
    COrvelFilePath m_fileName;
    LONG m_autoExportMark = -1;
    XSAVE m_saveFormat = XSAVE_CURRENT;
    bool m_bReadOnly = false;
    LONG m_nextObjectID = 0;
};

// A new document on a new working folder inside the recovery root; null
// when the folder cannot be made.
CVantricaDocument* CreateVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent,
                                          const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin);
// A document on a working folder left over from an earlier run, loaded as an
// unpacked package whatever the load gives.
CVantricaDocument* OpenCrashRecoveryDocument(const COrvelDirectoryPath& folder, const CAtlString& defaultName,
                                             IDocumentParent* parent, const COrvelFilePath& videoPlayer,
                                             const COrvelFilePath& videoPlayerSkin);
