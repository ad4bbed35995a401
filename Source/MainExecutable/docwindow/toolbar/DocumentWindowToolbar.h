// CDocumentWindowToolbar: the toolbar of a document window: its controller
// (with the tool menus' manager it gives the pull-down items) and its place
// in the window, shown or hidden, at the top or the bottom, remembered in
// the document's settings record. The bare full-screen window has none.
#pragma once

#include "docwindow/toolbar/ToolbarController.h"
#include "docwindow/toolbar/ToolbarPlacement.h"
#include "shell/NonCopyable.h"

#include <functional>
#include <memory>

class CMacOSXVantricaDocument;
class CToolManager;
class IToolMenuManager;
class QMainWindow;

class CDocumentWindowToolbar : private CNonCopyable
{
public:
    CDocumentWindowToolbar();
    // The placement goes first, then the controller, which writes the
    // toolbar's arrangement as it goes.
    ~CDocumentWindowToolbar();

    // Makes the toolbar at the top of the window, with the user's
    // arrangement. viewMoved runs after the toolbar changed sides; the
    // items' actions go to the sink.
    void Setup(QMainWindow& window, IToolbarWindow& toolbarWindow, CMacOSXVantricaDocument* document,
               CToolManager* tools, std::function<void()> viewMoved, ToolbarController::ActionSink sink);
    // Ends the toolbar before the window does.
    void Release();

    // None before Setup.
    MainToolbarController* controller() const { return m_toolbarController.get(); }
    CToolbarPlacement* placement() const { return m_toolbarPlacement.get(); }

    // Without a toolbar it counts as shown and at the top.
    bool isToolbarShowing() const;
    bool isToolbarOnBottom() const;
    // Shows or hides the toolbar (the View menu's item).
    void myToggleToolbarShown();
    void toggleToolbarPosition();
    void prepareForToolbarCustomization();

private:
    std::unique_ptr<IToolMenuManager> m_toolbarTools;
    std::unique_ptr<MainToolbarController> m_toolbarController;
    std::unique_ptr<CDocSettingsToolbarRecord> m_toolbarRecord;
    std::unique_ptr<CToolbarPlacement> m_toolbarPlacement;
};
