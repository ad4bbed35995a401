// CRecordingDocument: a real document of n pages, seen through a wrapper
// that records its auto-saves and the links it is asked to follow, for the
// page view's tests and the benchmarks that drive a view.
#pragma once

#include "foundation/FilePathText.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/QuietDocumentParent.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <string>
#include <vector>

// A real document whose auto-saves and links are recorded by page number
// (0 for a page not in the document) before they are passed on.
class CRecordingDocument : public IVantricaDocument
{
public:
    // The document's host is a quiet one unless a caller hands in its own.
    explicit CRecordingDocument(int pages, IDocumentParent* parent = nullptr)
        : m_pDocument(CreateVantricaDocument(u"Untitled", parent != nullptr ? parent : &m_parent, COrvelFilePath(),
                                             COrvelFilePath()))
    {
        // When creation fails, the wrapper is left without pages; IsValid tells tests whether a
        // document was made.
        if (m_pDocument == nullptr || m_pDocument->CreateNewEmptyVantrica() != S_OK)
            return;
        // The first page comes from CreateNewEmptyVantrica, so only pages 2 to n are added.
        for (int i = 1; i < pages; i++)
            m_pDocument->GetPageListController()->AddPage(0xFFFFFFFFu);
    }
    ~CRecordingDocument() override
    {
        // This is where the real document ends; the wrapper's own Delete does nothing.
        if (m_pDocument != nullptr)
            m_pDocument->Delete();
    }
    CRecordingDocument(const CRecordingDocument&) = delete;
    CRecordingDocument& operator=(const CRecordingDocument&) = delete;

    bool IsValid() const { return m_pDocument != nullptr; }
    // Pages are numbered from 1, as users see them; number 1 is index 0.
    tagPAGEID Page(int number) { return GetPageListModel()->GetIDFromIndex(static_cast<UINT>(number - 1)); }
    // This counts by display index, so it follows the order shown to the user.
    int NumberOf(const tagPAGEID& page) { return GetPageListModel()->GetPageDisplayIndex(page) + 1; }
    int NumberOf(INotePageModel* model)
    {
        // This is a linear scan comparing page model pointers; a model from another document gives
        // 0.
        for (UINT i = 0; i < GetPageListModel()->GetNumberOfPages(); i++) {
            if (static_cast<INotePageModel*>(GetPageListModel()->GetPageModel(GetPageListModel()->GetIDFromIndex(i))) ==
                model)
                return static_cast<int>(i) + 1;
        }
        return 0;
    }

    // Each entry is the page number as text, in call order, for example "2".
    std::vector<std::string> autoSaved;
    // Each entry is the link text in UTF-8, in call order.
    std::vector<std::string> links;

    void SetDocumentParent(IDocumentParent* parent) override { m_pDocument->SetDocumentParent(parent); }
    IDocumentUIState* GetDocUIState() override { return m_pDocument->GetDocUIState(); }
    // This does nothing, so a caller deleting through the interface cannot free the document while
    // the wrapper still owns it.
    void Delete() override {}
    IAttachmentsModel* GetAttachmentsModel() override { return m_pDocument->GetAttachmentsModel(); }
    CAttachmentsController* GetAttachmentsController() override { return m_pDocument->GetAttachmentsController(); }
    CPageListModel* GetPageListModel() override { return m_pDocument->GetPageListModel(); }
    CPageListController* GetPageListController() override { return m_pDocument->GetPageListController(); }
    tagANNOTATION_ID GetNextUniqueObjectID() override { return m_pDocument->GetNextUniqueObjectID(); }
    tagPAGEID GetNextUniquePageID() override { return m_pDocument->GetNextUniquePageID(); }
    bool IsRecoveredFile() override { return m_pDocument->IsRecoveredFile(); }
    bool IsAccessReadOnly() override { return m_pDocument->IsAccessReadOnly(); }
    bool IsDirty() override { return m_pDocument->IsDirty(); }
    void SetDirty(bool dirty) override { m_pDocument->SetDirty(dirty); }
    CUndoRedoManager* GetUndoRedoManager() override { return m_pDocument->GetUndoRedoManager(); }
    COrvelFilePath GetFileName() override { return m_pDocument->GetFileName(); }
    CAtlString GetVantricaName() override { return m_pDocument->GetVantricaName(); }
    CAtlString GetDisplayableVantricaName() override { return m_pDocument->GetDisplayableVantricaName(); }
    void SetNewFileName(const COrvelFilePath& path) override { m_pDocument->SetNewFileName(path); }
    void SetSuggestedSaveAsName(const COrvelFilePath& path) override { m_pDocument->SetSuggestedSaveAsName(path); }
    HRESULT SaveToVantricaFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool emptyUndo) override
    {
        return m_pDocument->SaveToVantricaFile(path, progress, emptyUndo);
    }
    HRESULT OpenFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool readOnly) override
    {
        return m_pDocument->OpenFile(path, progress, readOnly);
    }
    HRESULT CreateNewEmptyVantrica() override { return m_pDocument->CreateNewEmptyVantrica(); }
    ITempFileManager* GetTempFileManager() override { return m_pDocument->GetTempFileManager(); }
    CAtlString GetSuggestedSaveAsName() override { return m_pDocument->GetSuggestedSaveAsName(); }
    bool LoadedZRK() override { return m_pDocument->LoadedZRK(); }
    XSAVE GetShouldSaveFormat() override { return m_pDocument->GetShouldSaveFormat(); }
    void SetShouldSaveFormat(XSAVE format) override { m_pDocument->SetShouldSaveFormat(format); }
    void AutoSavePage(const tagPAGEID& page) override
    {
        // The page is recorded before it is passed on, so it is logged even if the save itself
        // fails.
        autoSaved.push_back(std::to_string(NumberOf(page)));
        m_pDocument->AutoSavePage(page);
    }
    bool IsAutoExportDirty() override { return m_pDocument->IsAutoExportDirty(); }
    void ClearAutoExportDirty() override { m_pDocument->ClearAutoExportDirty(); }
    void SetAutoExportType(AEXP_TYPE type) override { m_pDocument->SetAutoExportType(type); }
    AEXP_TYPE GetAutoExportType() override { return m_pDocument->GetAutoExportType(); }
    int GetAutoExportTime() override { return m_pDocument->GetAutoExportTime(); }
    void SetAutoExportTime(int time) override { m_pDocument->SetAutoExportTime(time); }
    LONG GetAutoExportImageWidth() override { return m_pDocument->GetAutoExportImageWidth(); }
    void SetAutoExportImageWidth(LONG width) override { m_pDocument->SetAutoExportImageWidth(width); }
    COrvelFilePath GetAutoExportPath() override { return m_pDocument->GetAutoExportPath(); }
    void SetAutoExportPath(const COrvelFilePath& path) override { m_pDocument->SetAutoExportPath(path); }
    void RedrawPage(const tagRECT& rect) override { m_pDocument->RedrawPage(rect); }
    void ResetCurrentLanguage(const CAtlString& name) override { m_pDocument->ResetCurrentLanguage(name); }
    HRESULT MoveAnnotationsToProtectedLayer() override { return m_pDocument->MoveAnnotationsToProtectedLayer(); }
    // The link is only recorded and never followed. The caller is told the user answered no, and
    // gets 0.
    int ActivateLink(const CAtlString& link, bool& answeredYes) override
    {
        links.push_back(FilePathText::ToUtf8(link));
        answeredYes = false;
        return 0;
    }

    // The page the document last asked its window to show (the window
    // would make it the one shown; no window follows it here).
    tagPAGEID PageAskedToShow() { return m_parent.GetCurrentPage(); }

private:
    // Declared before m_pDocument, so it is already constructed when the constructor's initialiser
    // hands its address to the document.
    CQuietDocumentParent m_parent;
    CVantricaDocument* m_pDocument;
};
