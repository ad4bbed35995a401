// CWindowCommands: the commands a document window answers. The menu items
// and toolbar buttons of a document send their actions here by name (the
// action names of the window's menus, such as "actionZoom:"). Most of them
// act on the page shown and are handed to the page view unchanged; the
// rest select a side-panel tab, move between pages, zoom, add a blank page
// or switch the tool. The window also turns Ctrl-key combinations into tool
// commands and decides for every menu item whether it is enabled: while a
// window-modal dialog is open on the window every "action..." item, undo
// and redo are disabled; otherwise the page view's Update handler of the
// item decides.
#pragma once

#include "pageengine/PageEngineTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CDocumentWindow;
class CGalleryWnd;
class CVantricaSidePageSorter;
class CToolManager;
class QAction;
class QKeyEvent;

// What the window's commands ask of the application.
class IWindowApplication
{
public:
    virtual ~IWindowApplication() = default;
    virtual bool isApplicationInFullScreen() = 0;
    virtual void actionExitFullScreen() = 0;
    virtual void doFullscreenForWindow(CDocumentWindow* window) = 0;
    // The window's page view changed state (page, tool): the full-screen
    // panel follows it.
    virtual void doUpdateFullScreenRemoteToolbar(CDocumentWindow* window) = 0;
    virtual void newDocument() = 0;
    virtual void openDocument() = 0;
    virtual void terminate() = 0;
    // The File menu's Open Recent list: the paths, most recent first;
    // opening one as the Open command would; emptying the list.
    virtual QStringList recentDocumentPaths() = 0;
    virtual void openRecentDocument(const QString& path) = 0;
    virtual void clearRecentDocuments() = 0;
    // The Help menu's items.
    virtual void activateAboutBox() = 0;
    virtual void actionCheckForUpdates() = 0;
    virtual void actionHelp() = 0;
    virtual void actionLearnMore() = 0;
};

class CWindowCommands : public QObject
{
    Q_OBJECT

public:
    // The window owns the commands; tools and application (not owned) may
    // be null, and then the commands that need them do nothing.
    CWindowCommands(CDocumentWindow* window, CToolManager* tools, IWindowApplication* application);
    ~CWindowCommands() override;

    // The tool manager the tool commands act on (may be null).
    CToolManager* toolManager() const { return m_pTools; }

    // The name of the action an item sends, and its tag, as the menus set
    // them (the object name and the data of the item).
    static QString ActionName(const QAction* item);
    static void SetAction(QAction* item, const char* action, int tag = 0);

    // Carries out the action; false for an action the window does not know.
    bool perform(const QString& action, QAction* sender = nullptr);
    // Sets the item's enabled state (and check mark) and answers it.
    bool validateMenuItem(QAction* item);
    // Ctrl+2 ... Ctrl+7 switch the tool, Ctrl+Shift+I opens the properties
    // window of the selection and Ctrl+F leaves full screen while the
    // program is in it; true when the key was consumed. The keys count
    // in the window and, while the window's page view is shown full
    // screen, in the full-screen window.
    bool performKeyEquivalent(const QKeyEvent& event);

    // The window's own commands.
    void actionPageSorter();
    void actionGallery();
    void actionAttachments();
    void actionPreviousPage();
    void actionNextPage();
    void actionAddBlankPage();
    void actionZoom(int tag);
    void actionExport(int format);
    void actionZoomEntirePage();
    void actionZoomPageWidth();
    void actionFullScreen();
    // Starts the screen-capture program shipped beside the main program; a
    // missing one is not reported.
    void actionScreenCapture();
    void actionToolSelect();
    void actionToolPen();
    void actionToolFancyPen();
    void actionToolEraser();
    void actionToolConnector();
    void actionToolShapes();
    void actionToolText();
    void OnUndo();
    void OnRedo();

    // The insert commands: an open panel for the kinds of file, then the
    // chosen files go onto the current page.
    void actionAddFromFile();
    void actionAddGalleryItemFile();
    void actionAddFlashFile();
    void actionAddVideoFile();
    // Pictures the image readers take become picture objects through a PNG
    // copy, other files objects through the import; without any object an
    // alert tells that the picture could not be converted.
    void InsertFiles(const QStringList& paths);
    // The files' content (pictures, sounds, videos, Flash, gallery items,
    // pages) through the pasteboard bridge, as one paste.
    void insertFilesFromFilenameArray(const QStringList& paths);
    // The open panel of the insert commands: the chosen paths for the file
    // extensions (without dots), none when cancelled. Tests give their own.
    using OpenPanel = std::function<QStringList(const QStringList& extensions)>;
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }

    // The application's fan-out of a tool change.
    void OnNotifyCurrentToolChanged(TOOL tool, int stream);

    // The one place where a menu item meets the page view's Update handler
    // (validation names such as "UpdateZoom:"): the page view sets the
    // item's state itself. An item whose handler the page view does not
    // have is enabled.
    void RunPageViewUpdate(const char* validation, QAction* item);
    // The page sorter when it has the focus and answers the action itself.
    CVantricaSidePageSorter* FocusedSorterFor(const QString& action) const;
    // The gallery panel when it has the focus and the action is one of the
    // Edit menu's it answers.
    CGalleryWnd* FocusedGalleryFor(const QString& action) const;

protected:
    // Ctrl-key combinations reach the window before the focused widget.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SwitchMainTool(TOOL tool);
    void SelectTab(int index);
    QStringList RunOpenPanel(const QStringList& extensions);

    QPointer<CDocumentWindow> m_window;
    CToolManager* m_pTools;
    IWindowApplication* m_pApplication;
    OpenPanel m_openPanel;
};
