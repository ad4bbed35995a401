#include "app/FullScreenPresentation.h"

#include "docwindow/WindowCommands.h"
#include "foundation/Check.h"
#include "docwindow/WindowMenus.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/WBScrollView.h"
#include "pageview/WhiteboardView.h"
#include "shell/NonCopyable.h"
#include "shell/Settings.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// Sets a flag for the life of a scope.
class CSwitchGuard : private CNonCopyable
{
public:
    explicit CSwitchGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CSwitchGuard() { m_flag = false; }

private:
    bool& m_flag;
};

// Hidden now and deleted once the event that may be running in it is done.
void Discard(QWidget* window)
{
    if (window == nullptr)
        return;
    window->hide();
    window->deleteLater();
}

} // namespace

CFullScreenPresentation::CFullScreenPresentation(const tagDOCUMENTWINDOW_SERVICES& windows, CSettings* settings,
                                                 QObject* parent)
    : QObject(parent), m_services(windows), m_pSettings(settings)
{
    // Going to the background, or hidden, ends full screen.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &CFullScreenPresentation::OnApplicationStateChanged);
}

CFullScreenPresentation::~CFullScreenPresentation()
{
    // No fade at the end: the page view simply goes back.
    if (m_isApplicationInFullScreen && m_windowInFullScreen != nullptr) {
        if (m_fullscreenWindow != nullptr)
            IgnoreResult(m_fullscreenWindow->takeCentralWidget(), "the scroll view, which goes back below");
        m_windowInFullScreen->detachWhiteboardScrollViewFromOtherViewAndReattach();
    }
    ReleaseWindows(true);
}

std::vector<QWidget*> CFullScreenPresentation::blankWindows() const
{
    return LiveWindows(m_blankWindows);
}

void CFullScreenPresentation::doFullscreenForWindow(CDocumentWindow* window)
{
    if (m_isApplicationInFullScreen)
        actionExitFullScreen();
    else
        transplantWhiteboardViewToFullscreenWindow(window);
}

void CFullScreenPresentation::doFadeEffect()
{
    m_fade.run();
}

void CFullScreenPresentation::DimOtherScreens(const QRect& mainFrame, bool* panelPlaceOnAScreen)
{
    *panelPlaceOnAScreen = false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return;
    const QPoint saved = m_pSettings != nullptr ? m_pSettings->m_fullScreenToolbarOrigin.toPoint() : QPoint();
    QScreen* main = QGuiApplication::primaryScreen();
    for (QScreen* screen : screens) {
        const QRect frame = screen->geometry();
        if (!*panelPlaceOnAScreen && m_pSettings != nullptr && frame.contains(saved))
            *panelPlaceOnAScreen = true;
        if (screen == main || frame.intersects(mainFrame))
            continue;
        m_blankWindows.emplace_back(ShowBlackWindow(frame, kDimmingOpacity));
    }
}

void CFullScreenPresentation::transplantWhiteboardViewToFullscreenWindow(CDocumentWindow* window)
{
    if (window == nullptr || m_isApplicationInFullScreen || m_bSwitching || window->getWhiteboardView() == nullptr)
        return;
    CSwitchGuard switching(m_bSwitching);
    m_isApplicationInFullScreen = true;
    m_windowInFullScreen = window;
    connect(window, &QObject::destroyed, this, &CFullScreenPresentation::OnWindowDestroyed, Qt::UniqueConnection);

    doFadeEffect();
    window->hide();

    if (IVantricaDocument* document = window->GetDocument())
        m_oldZoom = document->GetDocUIState()->GetGlobalZoomRatio();
    if (CWindowCommands* commands = window->windowCommands())
        commands->actionZoomEntirePage();
    else
        window->getWhiteboardView()->viewGeometry().DoSetZoomRatio(-2);

    // Menus belong to each window here, so the bare window shows none.
    QScreen* main = QGuiApplication::primaryScreen();
    const QRect mainFrame = main->geometry();
    bool panelPlaceOnAScreen = false;
    m_blankWindows.clear();
    DimOtherScreens(mainFrame, &panelPlaceOnAScreen);

    m_fullscreenWindow = new CDocumentWindow(m_services);
    m_fullscreenWindow->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Never shown on the window itself; the desktop's window lists show it.
    m_fullscreenWindow->setWindowTitle(window->windowTitle());
    m_fullscreenWindow->setGeometry(mainFrame);
    // Closing it (a window manager's close key) leaves full screen.
    m_fullscreenWindow->installEventFilter(this);
    // The document window is hidden, and with it its menus: their keys act
    // in the bare window while it is shown (ReleaseWindows takes them back).
    if (CWindowMenus* menus = window->windowMenus())
        m_fullscreenWindow->addActions(menus->items());
    // Hosted movies would follow the page here; this platform makes none.

    m_whiteboardScrollView = window->detachWhiteboardScrollView();
    m_fullscreenWindow->setCentralWidget(m_whiteboardScrollView);
    m_whiteboardScrollView->show();
    CWhiteboardView* view = window->getWhiteboardView();
    m_fullscreenWindow->setWhiteboardView(view);
    m_fullscreenWindow->BecomesActiveWindow();

    m_fullscreenWindow->showFullScreen();
    m_fullscreenWindow->raise();
    m_fullscreenWindow->activateWindow();
    view->setFocus();

    CWindowMenus* menus = window->windowMenus();
    m_fullscreenRemote =
        new FullScreenRemotePanel(m_pSettings, menus != nullptr ? menus->findMenu(QStringLiteral("Draw")) : nullptr);
    m_fullscreenRemote->setKeyWindow(m_fullscreenWindow);
    connect(m_fullscreenRemote, &FullScreenRemotePanel::actionTriggered, this,
            &CFullScreenPresentation::OnPanelAction);
    QPoint origin;
    if (panelPlaceOnAScreen) {
        origin = m_pSettings->m_fullScreenToolbarOrigin.toPoint();
    } else {
        // Screen y grows downwards here: the panel's lower-left corner sits
        // the inset in from the main screen's lower-left corner.
        origin = QPoint(mainFrame.left() + kPanelInset,
                        mainFrame.top() + mainFrame.height() - kPanelInset - FullScreenRemotePanel::kHeight);
        if (m_pSettings != nullptr)
            m_pSettings->m_fullScreenToolbarOrigin = QPointF(origin);
    }
    m_fullscreenRemote->move(origin);
    m_fullscreenRemote->show();
    m_fullscreenRemote->raise();

    doUpdateFullScreenRemoteToolbar(window);
}

void CFullScreenPresentation::actionExitFullScreen()
{
    if (!m_isApplicationInFullScreen || m_bSwitching)
        return;
    CSwitchGuard switching(m_bSwitching);
    CDocumentWindow* window = m_windowInFullScreen;

    doFadeEffect();
    // Through the page view, so that the document's record of its zoom
    // (written when it closes) is the zoom shown again, not the whole page.
    if (CWhiteboardView* view = window != nullptr ? window->getWhiteboardView() : nullptr)
        view->viewGeometry().DoSetZoomRatio(m_oldZoom);
    else if (IVantricaDocument* document = window != nullptr ? window->GetDocument() : nullptr)
        document->GetDocUIState()->SetGlobalZoomRatio(m_oldZoom);

    for (const QPointer<QWidget>& blank : m_blankWindows)
        Discard(blank);
    m_blankWindows.clear();

    if (m_fullscreenWindow != nullptr)
        IgnoreResult(m_fullscreenWindow->takeCentralWidget(), "the scroll view, which goes back below");
    if (window != nullptr) {
        window->detachWhiteboardScrollViewFromOtherViewAndReattach();
        window->show();
        window->raise();
        window->activateWindow();
    }

    if (m_fullscreenWindow != nullptr) {
        m_fullscreenWindow->hide();
        m_fullscreenWindow->ResignsActiveWindow();
    }
    // The bare window and the panel.
    ReleaseWindows(false);
    m_isApplicationInFullScreen = false;

    if (window != nullptr) {
        window->BecomesActiveWindow();
        if (CWhiteboardView* view = window->getWhiteboardView()) {
            view->commandStates().updateScreenShadeButtonState();
            view->setFocus();
        }
    }
}

void CFullScreenPresentation::doUpdateFullScreenRemoteToolbar(CDocumentWindow* window)
{
    if (!m_isApplicationInFullScreen || m_fullscreenRemote == nullptr || m_windowInFullScreen == nullptr)
        return;
    if (window != nullptr && window != m_windowInFullScreen)
        return;
    IVantricaDocument* document = m_windowInFullScreen->GetDocument();
    if (document == nullptr)
        return;
    m_fullscreenRemote->setPageCounter(document->GetDocUIState()->GetCurrentPageIndex() + 1,
                                       static_cast<int>(document->GetPageListModel()->GetNumberOfPages()));
}

bool CFullScreenPresentation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == m_fullscreenWindow.data()) {
        event->ignore();
        actionExitFullScreen();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CFullScreenPresentation::OnPanelAction(const QString& action, QAction* item)
{
    if (action == QLatin1String("actionExitFullScreen:")) {
        actionExitFullScreen();
        return;
    }
    // The page buttons and the Draw menu's entries are the document
    // window's commands.
    if (m_windowInFullScreen != nullptr && m_windowInFullScreen->windowMenus() != nullptr) {
        m_windowInFullScreen->windowMenus()->performAction(action, item);
        return;
    }
    if (m_windowInFullScreen != nullptr && m_windowInFullScreen->windowCommands() != nullptr)
        IgnoreResult(m_windowInFullScreen->windowCommands()->perform(action), "a page button whose command is off does nothing");
}

void CFullScreenPresentation::OnApplicationStateChanged(Qt::ApplicationState state)
{
    m_lastState = state;
    if (state == Qt::ApplicationActive || !m_isApplicationInFullScreen || m_bSwitching)
        return;
    // Moving the keyboard from one window of the program to another may
    // pass through "inactive" on the way; only a state that lasts counts.
    QTimer::singleShot(0, this, [this] {
        if (m_lastState != Qt::ApplicationActive)
            actionExitFullScreen();
    });
}

void CFullScreenPresentation::OnWindowDestroyed()
{
    if (!m_isApplicationInFullScreen)
        return;
    // The scroll view went with its window.
    ReleaseWindows(false);
    m_isApplicationInFullScreen = false;
}

void CFullScreenPresentation::ReleaseWindows(bool now)
{
    const auto release = [now](QWidget* window) {
        if (now)
            delete window;
        else
            Discard(window);
    };
    for (const QPointer<QWidget>& blank : m_blankWindows)
        release(blank);
    m_blankWindows.clear();
    if (m_fullscreenWindow != nullptr) {
        IgnoreResult(m_fullscreenWindow->takeCentralWidget(), "its owner, the document window, has it or deleted it");
        for (QAction* item : m_fullscreenWindow->actions())
            m_fullscreenWindow->removeAction(item);
        // The page view is the document window's: the bare window lets go
        // of it before it ends its ties with the board's service.
        m_fullscreenWindow->setWhiteboardView(nullptr);
        m_fullscreenWindow->closeDocumentWindow();
        release(m_fullscreenWindow);
    }
    m_fullscreenWindow = nullptr;
    m_whiteboardScrollView = nullptr;
    release(m_fullscreenRemote);
    m_fullscreenRemote = nullptr;
}
