/*
 * Builds a document window's toolbar and passes the window's show, hide and move requests to its
 * placement. Setup creates the controller, puts its toolbar at the top, applies the saved
 * arrangement, then creates a settings record and a placement that uses it. Release and the
 * destructor drop the placement before the controller. Without a placement, the queries answer
 * shown and at the top, and the commands do nothing.
 */
#include "docwindow/toolbar/DocumentWindowToolbar.h"

#include "dialogs/ToolMenuFactory.h"
#include "docwindow/document/MacOSXVantricaDocument.h"

#include <QMainWindow>
#include <QToolBar>

CDocumentWindowToolbar::CDocumentWindowToolbar() = default;

CDocumentWindowToolbar::~CDocumentWindowToolbar()
{
    Release();
}

void CDocumentWindowToolbar::Setup(QMainWindow& window, IToolbarWindow& toolbarWindow,
                                   CMacOSXVantricaDocument* document, CToolManager* tools,
                                   std::function<void()> viewMoved, ToolbarController::ActionSink sink)
{
    // With no tool manager, no menus manager is created, so the controller gets null and builds
    // its pull-down items without tool menus.
    if (tools != nullptr)
        m_toolbarTools = std::make_unique<CToolManagerForMenus>(*tools);
    m_toolbarController = std::make_unique<MainToolbarController>(m_toolbarTools.get());
    QToolBar* toolbar = m_toolbarController->createToolbar();
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar->setVisible(true);
    // The saved arrangement is applied after createToolbar, so every item it names is already
    // held; any item not held would be dropped.
    m_toolbarController->loadPreference();
    m_toolbarController->setDocument(document);
    m_toolbarController->setWindow(&toolbarWindow);
    m_toolbarRecord = std::make_unique<CDocSettingsToolbarRecord>(
        [document]() { return document != nullptr ? document->GetDocSettings() : nullptr; });
    // The page view's screen rectangle changes when the toolbar changes
    // sides, though the view itself does not move inside its parent.
    m_toolbarPlacement =
        std::make_unique<CToolbarPlacement>(toolbar, &window, m_toolbarRecord.get(), std::move(viewMoved));
    if (!m_toolbarPlacement->supportsMovableToolbar())
        m_toolbarController->disableMovableToolbarButton();
    m_toolbarController->setActionSink(std::move(sink));
}

void CDocumentWindowToolbar::Release()
{
    // Release leaves m_toolbarTools and m_toolbarRecord in place; they go only when this object is
    // destroyed.
    m_toolbarPlacement.reset();
    m_toolbarController.reset();
}

bool CDocumentWindowToolbar::isToolbarShowing() const
{
    return m_toolbarPlacement == nullptr || m_toolbarPlacement->isToolbarShowing();
}

bool CDocumentWindowToolbar::isToolbarOnBottom() const
{
    return m_toolbarPlacement != nullptr && m_toolbarPlacement->isToolbarOnBottom();
}

void CDocumentWindowToolbar::myToggleToolbarShown()
{
    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->myToggleToolbarShown();
}

void CDocumentWindowToolbar::toggleToolbarPosition()
{
    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->toggleToolbarPosition();
}

void CDocumentWindowToolbar::prepareForToolbarCustomization()
{
    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->prepareForToolbarCustomization();
}
