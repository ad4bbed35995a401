// What the page view's tests build the view over: a real document of n
// pages seen through a wrapper that records auto-saves, a page factory whose
// page objects log what the view asks of them (by page number, from 1), and
// a window and scroll view that log the view's calls.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/QuietDocumentParent.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"
#include "pageview/IWhiteboardView.h"
#include "pageview/PageFactory.h"

#include <QSize>

#include <functional>
#include <string>
#include <vector>

// A real document whose auto-saves and links are recorded by page number
// (0 for a page not in the document) before they are passed on.
class CRecordingDocument : public IVantricaDocument
{
public:
    explicit CRecordingDocument(int pages)
        : m_pDocument(CreateVantricaDocument(u"Untitled", &m_parent, COrvelFilePath(), COrvelFilePath()))
    {
        if (m_pDocument == nullptr || m_pDocument->CreateNewEmptyVantrica() != S_OK)
            return;
        for (int i = 1; i < pages; i++)
            m_pDocument->GetPageListController()->AddPage(0xFFFFFFFFu);
    }
    ~CRecordingDocument() override
    {
        if (m_pDocument != nullptr)
            m_pDocument->Delete();
    }
    CRecordingDocument(const CRecordingDocument&) = delete;
    CRecordingDocument& operator=(const CRecordingDocument&) = delete;

    bool IsValid() const { return m_pDocument != nullptr; }
    tagPAGEID Page(int number) { return GetPageListModel()->GetIDFromIndex(static_cast<UINT>(number - 1)); }
    int NumberOf(const tagPAGEID& page) { return GetPageListModel()->GetPageDisplayIndex(page) + 1; }
    int NumberOf(INotePageModel* model)
    {
        for (UINT i = 0; i < GetPageListModel()->GetNumberOfPages(); i++) {
            if (static_cast<INotePageModel*>(GetPageListModel()->GetPageModel(GetPageListModel()->GetIDFromIndex(i))) ==
                model)
                return static_cast<int>(i) + 1;
        }
        return 0;
    }

    std::vector<std::string> autoSaved;
    std::vector<std::string> links;

    void SetDocumentParent(IDocumentParent* parent) override { m_pDocument->SetDocumentParent(parent); }
    IDocumentUIState* GetDocUIState() override { return m_pDocument->GetDocUIState(); }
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
    int ActivateLink(const CAtlString& link, bool& answeredYes) override
    {
        links.push_back(FilePathText::ToUtf8(link));
        answeredYes = false;
        return 0;
    }

private:
    CQuietDocumentParent m_parent;
    CVantricaDocument* m_pDocument;
};

// A page object that logs, with its serial number, what the view asks of
// it. It never loads its page.
class CRecordingPage : public CWhiteboardPage
{
public:
    CRecordingPage(int serial, bool dual, CRecordingDocument& document, std::vector<std::string>& log)
        : CWhiteboardPage(tagWBStrings{u"Out of Memory", u"Extend Page"}), m_serial(serial), m_dual(dual),
          m_document(document), m_log(log)
    {}

    void Delete() override
    {
        Log("Delete");
        CWhiteboardPage::Delete();
    }
    HRESULT Initialize(IAppWindowInformation*, IPlatformServices*, IPageParent*, IToolManager*, IDocumentUIState*,
                       INotePageModel* model, INotePageController*, ITempFileManager*) override
    {
        Log(std::string(m_dual ? "dual " : "single ") + "Initialize " + std::to_string(m_document.NumberOf(model)));
        return S_OK;
    }
    HRESULT InitializeMultiplePages(IAppWindowInformation*, IPlatformServices*, IPageParent*, IToolManager*,
                                    IDocumentUIState*, CAtlArray<INotePageModel*>& models,
                                    CAtlArray<INotePageController*>& controllers, CAtlArray<tagPAGEID>& ids,
                                    ITempFileManager*) override
    {
        std::string line = "dual InitializeMultiplePages";
        for (UINT i = 0; i < models.GetCount(); i++) {
            line += (i == 0 ? " " : ",") + std::to_string(m_document.NumberOf(models[i]));
            // The three lists name the same pages.
            if (m_document.NumberOf(ids[i]) != m_document.NumberOf(models[i]) || controllers[i] == nullptr)
                line += "(mismatch)";
        }
        Log(line);
        return S_OK;
    }
    void SetPinPageAndIcon(bool pinned, KXImage*) override { Log(pinned ? "pin on" : "pin off"); }
    void OnGlobalZoomChanged(tagZOOMRATIO zoom) override { Log("zoom " + std::to_string(zoom)); }
    void OnVisiblePartOfDocumentChanged(CRect visible) override { Log("visible " + RectText(visible)); }
    void RecalculateScrollBarsAndZoom(bool shrink) override { recalculations.push_back(shrink); }
    void OnViewWindowResize(int width, int height) override { resizes.push_back(QSize(width, height)); }
    void OnNotifyThatDocumentChanged(const tagRECT* changed) override
    {
        if (changed != nullptr)
            Log("changed " + RectText(*changed));
    }
    bool FinishAnyTextEditing() override { return true; }
    void SetRawZoom(float zoom) { m_layout.SetRawZoom(zoom); }
    // The view sizes the page object was told, and its recalculations.
    std::vector<QSize> resizes;
    std::vector<bool> recalculations;

private:
    void Log(const std::string& line) { m_log.push_back("#" + std::to_string(m_serial) + " " + line); }

    int m_serial;
    bool m_dual;
    CRecordingDocument& m_document;
    std::vector<std::string>& m_log;
};

class CRecordingPageFactory : public IWhiteboardPageFactory
{
public:
    explicit CRecordingPageFactory(CRecordingDocument& document) : m_document(document) {}
    IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings&) override { return Make(false); }
    IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings&) override { return Make(true); }

    std::vector<std::string> log;
    int made = 0;
    CRecordingPage* last = nullptr;

private:
    IWhiteboardPage3* Make(bool dual)
    {
        last = new CRecordingPage(++made, dual, m_document, log);
        return last;
    }
    CRecordingDocument& m_document;
};

class CRecordingViewWindow : public IWhiteboardViewWindow, public IWhiteboardScrollView
{
public:
    void UpdateToolbar() override { log.push_back("UpdateToolbar"); }
    void redrawDockedWnd(bool focus) override { log.push_back(std::string("redrawDockedWnd ") + (focus ? "1" : "0")); }
    void OnCurrentPageChanged(const tagPAGEID&, const tagPAGEID&) override { log.push_back("OnCurrentPageChanged"); }
    void OnVisiblePartOfDocumentChanged() override {}
    void doUpdateFullScreenRemoteToolbar() override {}
    void redisplayToolbarView() override {}
    bool hasAttachedSheet() override { return sheet; }
    void printCurrentDocument() override { log.push_back("printCurrentDocument"); }

    void setDocumentRect(const tagRECT& document, const tagRECT& visible, bool horizontal, bool vertical) override
    {
        log.push_back("setDocumentRect " + RectText(document) + " " + RectText(visible) + " " +
                      (horizontal ? "1" : "0") + (vertical ? "1" : "0"));
    }
    void setAutohidesScrollers(bool on) override { log.push_back(std::string("autohide ") + (on ? "1" : "0")); }
    void setHasHorizontalScroller(bool on) override { log.push_back(std::string("horizontal ") + (on ? "1" : "0")); }
    void setHasVerticalScroller(bool on) override { log.push_back(std::string("vertical ") + (on ? "1" : "0")); }
    void setNeedsDisplay() override {}

    std::vector<std::string> log;
    bool sheet = false;
};
