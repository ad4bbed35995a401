// What the page view's tests build the view over: a real document of n
// pages seen through a wrapper that records auto-saves (TestSupport), a page
// factory whose page objects log what the view asks of them (by page number,
// from 1), and a window and scroll view that log the view's calls
// (TestSupport).
#pragma once

#include "foundation/AtlStringA.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"
#include "pageview/PageFactory.h"
#include "pageview/TestSupport/RecordingDocument.h"
#include "pageview/TestSupport/RecordingViewWindow.h"

#include <QSize>

#include <memory>
#include <string>
#include <vector>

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

// A factory of pages numbered from 1 over the fixture's document, which is
// made only when the view is opened (so it is held through the fixture's
// pointer). Single and side-by-side pages alike come from MakePage.
template <class Page>
class CNumberedPageFactory : public IWhiteboardPageFactory
{
public:
    explicit CNumberedPageFactory(std::unique_ptr<CRecordingDocument>& document) : m_document(document) {}
    IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings&) override { return Make(); }
    IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings&) override { return Make(); }

    // What the pages record, shared by all of them.
    std::vector<std::string> log;
    Page* last = nullptr;

protected:
    virtual Page* MakePage(int serial, CRecordingDocument& document) = 0;

private:
    IWhiteboardPage3* Make()
    {
        last = MakePage(++m_made, *m_document);
        return last;
    }
    std::unique_ptr<CRecordingDocument>& m_document;
    int m_made = 0;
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
