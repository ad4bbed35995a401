// The windows, prompts, opener and application a document meets, as
// doubles that record what they were asked and answer from a script.
#pragma once

#include "docwindow/document/DocumentLog.h"
#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/WindowCommands.h"
#include "shell/QtText.h"

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/TestSupport/TempFolderGuard.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include <QPrinter>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Records every alert, sheet, file choice and print panel in order, and answers from fields the
// test sets beforehand.
class CScriptedPrompts : public IDocumentPrompts
{
public:
    // One recorded alert or sheet. Sheets are stored with an empty button list.
    struct tagALERT
    {
        QWidget* window;
        QString title, message;
        QStringList buttons;
    };

    // Answers are taken from the front in the order the alerts arrive. Once they run out, every
    // alert answers -1, the same value the Qt prompts give for an alert without buttons.
    int RunAlert(QWidget* window, const QString& title, const QString& message, const QStringList& buttons) override
    {
        alerts.push_back({window, title, message, buttons});
        if (answers.empty())
            return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowSheet(QWidget* window, const QString& title, const QString& message) override
    {
        sheets.push_back({window, title, message, {}});
    }
    // Records the suggested path and the offered types. The caller's type is replaced only when
    // saveType is set, and savePath is returned as it stands, even when empty.
    QString ChooseSaveFile(QWidget*, const QString& suggested, const QStringList& types, QString& type) override
    {
        suggestedPaths.push_back(suggested);
        offeredTypes = types;
        if (!saveType.isEmpty())
            type = saveType;
        return savePath;
    }
    QStringList ChooseOpenFiles() override { return openPaths; }
    // Records the copy count the printer had on entry. A positive copiesChosen then overrides it;
    // zero leaves it alone. Example: a printer at 1 copy with copiesChosen 3 records 1 here, and
    // CFakePrintView later records 3.
    bool RunPrintPanel(QWidget*, QPrinter& printer) override
    {
        printPanelCopies.push_back(printer.copyCount());
        if (copiesChosen > 0)
            printer.setCopyCount(copiesChosen);
        return printAccepted;
    }

    // Scripted alert answers, consumed front first by RunAlert.
    std::deque<int> answers;
    std::vector<tagALERT> alerts;
    std::vector<tagALERT> sheets;
    QString savePath, saveType;
    QStringList suggestedPaths, offeredTypes, openPaths;
    std::vector<int> printPanelCopies;
    int copiesChosen = 0;
    bool printAccepted = true;
};

// Every URL is recorded, even when answer is false, so a test can check both the attempt and the
// failure path.
class CRecordingOpener : public ILinkOpener
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return answer;
    }
    std::vector<QUrl> opened;
    bool answer = true;
};

// Installs itself as the document log sink on construction and puts the previous sink back on
// destruction. Instances must therefore be destroyed in the reverse order of creation.
class CRecordingLog : public IDocumentLogSink
{
public:
    CRecordingLog() { m_previous = SetDocumentLogSink(this); }
    ~CRecordingLog() override { SetDocumentLogSink(m_previous); }
    void WriteLine(const QString& line) override { lines.append(line); }
    QStringList lines;

private:
    IDocumentLogSink* m_previous;
};

// Records each call by name in calls, in order, and answers from public fields that default to
// false or null.
class CFakeApplication : public IDocumentApplication
{
public:
    bool IsApplicationInFullScreen() override { return fullScreen; }
    void ActionExitFullScreen() override
    {
        fullScreen = false;
        calls.push_back("ActionExitFullScreen");
    }
    // Always answers the fixed value 6 and records the call.
    int MessageBoxCrashRecovery() override
    {
        calls.push_back("MessageBoxCrashRecovery");
        return 6;
    }
    void OpenNewInstanceForCrashRecovery(const QString& folder) override
    {
        calls.push_back("OpenNewInstanceForCrashRecovery " + folder.toStdString());
    }
    // Keeps the paths of the last ZRK conversion. Both conversions answer convertAnswer, which is
    // false unless a test sets it.
    bool ConvertZRKToPWL(const QString& source, const QString& destination) override
    {
        calls.push_back("ConvertZRKToPWL");
        zrkSource = source;
        zrkDestination = destination;
        return convertAnswer;
    }
    bool ConvertPWLToPWL(const QString&, const QString&) override
    {
        calls.push_back("ConvertPWLToPWL");
        return convertAnswer;
    }
    // Neither progress factory makes an object: both answer null. The save titles are still
    // recorded.
    std::unique_ptr<ILoadSaveProgressNotify> CreateLoadProgress() override { return nullptr; }
    std::unique_ptr<ILoadSaveProgressNotify> CreateSaveProgress(const QString& title, UINT, UINT) override
    {
        saveProgressTitles.push_back(title);
        return nullptr;
    }
    bool HasInkRecognizer() override { return inkRecognizer; }
    bool GetHasCaptureFlag() override { return captureFlag; }
    // Always true, whatever the capture flag holds.
    bool GetNewPageFlag() override { return true; }
    void SetHasCaptureFlag(bool flag) override { captureFlag = flag; }
    QWidget* GetRichEditToolBar() override { return richEditToolBar; }
    IDocumentWindow* GetCurrentDocumentWindow() override { return currentWindow; }
    void SetCurrentDocumentWindow(IDocumentWindow* window) override { currentWindow = window; }

    bool fullScreen = false;
    bool convertAnswer = false;
    bool inkRecognizer = false;
    bool captureFlag = false;
    QWidget* richEditToolBar = nullptr;
    IDocumentWindow* currentWindow = nullptr;
    QString zrkSource, zrkDestination;
    QStringList saveProgressTitles;
    std::vector<std::string> calls;
};

// Records the copy count the printer holds when printing is asked for.
class CFakePrintView : public IWhiteboardPrintView
{
public:
    void PrintDocument(QPrinter& printer) override { printedCopies.push_back(printer.copyCount()); }
    std::vector<int> printedCopies;
};

// A document window over a plain widget that records every call.
class CFakeDocumentWindow : public IDocumentWindow
{
public:
    // The document may be null. GetDocument then answers the engine field instead.
    explicit CFakeDocumentWindow(CMacOSXVantricaDocument* document) : m_document(document) {}

    QWidget* GetWindow() override { return &widget; }
    IVantricaDocument* GetDocument() override { return m_document != nullptr ? m_document->GetDocument() : engine; }
    IWhiteboardPrintView* GetWhiteboardView() override { return &view; }
    void SetupToolbar(CMacOSXVantricaDocument*) override { calls.push_back("SetupToolbar"); }
    void UpdateToolbar() override { calls.push_back("UpdateToolbar"); }
    // With resizeDuringSetUp set, the widget is shown and resized to 333 by 222, so a test can
    // watch a resize arrive while the window is being set up.
    void ResetDocumentWindow() override
    {
        calls.push_back("ResetDocumentWindow");
        if (resizeDuringSetUp)
        {
            widget.show();
            widget.resize(333, 222);
        }
    }
    void BecomesActiveWindow() override { calls.push_back("BecomesActiveWindow"); }
    void ResignsActiveWindow() override { calls.push_back("ResignsActiveWindow"); }
    void GetScreenCapture(bool newPage) override
    {
        calls.push_back(newPage ? "GetScreenCapture new page" : "GetScreenCapture");
    }
    void OpenGalleryCollection(const QString& path) override
    {
        calls.push_back("OpenGalleryCollection " + path.toStdString());
    }
    void InsertFilesFromFilenameArray(const QStringList& paths) override
    {
        // Paths are joined with commas into one record.
        calls.push_back("InsertFilesFromFilenameArray " + paths.join(',').toStdString());
    }
    void OnThumbnailChanged(const tagPAGEID&) override { calls.push_back("OnThumbnailChanged"); }
    // Records the rect as left, top, right, bottom. Example: a rect of 1,2,3,4 gives "RedrawPage
    // 1,2,3,4".
    void RedrawPage(const CRect& rect) override
    {
        calls.push_back("RedrawPage " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                        std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
    void OnPageSizeChanged() override { calls.push_back("OnPageSizeChanged"); }
    void OnNumberOfAttachmentsChanged() override { calls.push_back("OnNumberOfAttachmentsChanged"); }
    void OnPageListChanged() override { calls.push_back("OnPageListChanged"); }
    void StopSoundForAnnotationID(tagANNOTATION_ID object) override
    {
        calls.push_back("StopSoundForAnnotationID " + std::to_string(object));
    }
    void RunSelectedFile(IPublicAttachmentInfo* info) override
    {
        calls.push_back(info != nullptr ? "RunSelectedFile found" : "RunSelectedFile missing");
    }

    // Owned by the fake, so the widget lives exactly as long as the window.
    QWidget widget;
    CFakePrintView view;
    std::vector<std::string> calls;
    bool resizeDuringSetUp = false;
    IVantricaDocument* engine = nullptr;

private:
    CMacOSXVantricaDocument* m_document;
};

// Makes fake windows and keeps track of the last one made.
class CFakeWindowFactory : public IDocumentWindowFactory
{
public:
    // The factory's resizeDuringSetUp is copied into each window as it is made, so a test must set
    // the flag before creation. last points into a window the caller owns and dangles once the
    // caller destroys it. made counts every creation.
    std::unique_ptr<IDocumentWindow> CreateDocumentWindow(CMacOSXVantricaDocument& document) override
    {
        auto window = std::make_unique<CFakeDocumentWindow>(&document);
        window->resizeDuringSetUp = resizeDuringSetUp;
        last = window.get();
        made++;
        return window;
    }
    CFakeDocumentWindow* last = nullptr;
    int made = 0;
    bool resizeDuringSetUp = false;
};

// The application as the window's commands see it. The full-screen panel's
// updates are counted apart: page and tool changes send them on the side.
class CRecordingWindowApplication : public IWindowApplication
{
public:
    bool isApplicationInFullScreen() override { return fullScreen; }
    void actionExitFullScreen() override
    {
        fullScreen = false;
        calls.push_back("exit full screen");
    }
    void doFullscreenForWindow(CDocumentWindow*) override { calls.push_back("full screen"); }
    // Kept apart from calls, so the side updates from page and tool changes leave the order of the
    // other calls intact.
    void doUpdateFullScreenRemoteToolbar(CDocumentWindow* window) override { fullScreenUpdates.push_back(window); }
    void newDocument() override { calls.push_back("new"); }
    void openDocument() override { calls.push_back("open"); }
    void terminate() override { calls.push_back("quit"); }
    QStringList recentDocumentPaths() override { return recent; }
    void openRecentDocument(const QString& path) override { calls.push_back("open " + path.toStdString()); }
    // Empties recent as well, so later calls to recentDocumentPaths answer an empty list.
    void clearRecentDocuments() override
    {
        recent.clear();
        calls.push_back("clear recent");
    }
    void activateAboutBox() override { calls.push_back("about"); }
    void actionCheckForUpdates() override { calls.push_back("updates"); }
    void actionHelp() override { calls.push_back("help"); }
    void actionLearnMore() override { calls.push_back("learn more"); }

    bool fullScreen = false;
    QStringList recent;
    std::vector<std::string> calls;
    std::vector<CDocumentWindow*> fullScreenUpdates;
};
