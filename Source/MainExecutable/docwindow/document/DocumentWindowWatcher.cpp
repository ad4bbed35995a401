/*
 * Turns the watched window's Qt events into the document's window notifications. Watch puts this
 * object as an event filter on one window at a time. eventFilter maps activation, deactivation,
 * resizes of the shown window and moves into or out of the minimised state onto the windowDid and
 * windowWill methods. Those methods update the controller's current document, the document window,
 * the settings record and the text-formatting toolbar. The window is held in a QPointer, so once
 * it is destroyed it reads as null and no event matches it.
 */
#include "docwindow/document/DocumentWindowWatcher.h"

#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "shell/Settings.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

CDocumentWindowWatcher::CDocumentWindowWatcher(CMacOSXVantricaDocument& document,
                                               VantricaDocumentController* controller,
                                               IDocumentApplication* application)
    : m_document(document), m_pController(controller), m_pApplication(application)
{
}

CDocumentWindowWatcher::~CDocumentWindowWatcher()
{
    Watch(nullptr);
}

void CDocumentWindowWatcher::Watch(QWidget* window)
{
    // The filter moves rather than multiplies: the previous window loses it before the new one
    // gets it, so at most one window reports to this watcher.
    if (m_window != nullptr)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window != nullptr)
        m_window->installEventFilter(this);
}

void CDocumentWindowWatcher::windowDidBecomeMain()
{
    // With no controller, only the document window is told.
    if (m_pController != nullptr)
        m_pController->setCurrentDocument(&m_document);
    if (IDocumentWindow* window = m_document.GetDocumentWindow())
        window->BecomesActiveWindow();
}

void CDocumentWindowWatcher::windowDidResignMain()
{
    // The current document is cleared only while it is still this one, so a deactivation that
    // arrives after another document's activation leaves that other document current.
    if (m_pController != nullptr && m_pController->currentDocument() == &m_document)
        m_pController->setCurrentDocument(nullptr);
    if (IDocumentWindow* window = m_document.GetDocumentWindow())
        window->ResignsActiveWindow();
}

void CDocumentWindowWatcher::windowDidResize(const QSize& size)
{
    CSettings* settings = m_document.GetDocSettings();
    // Sizes are dropped while setup is under way (SetSettingUp) or when the document has no
    // settings record. Otherwise a resize to 800 by 600 is stored as 800.0 by 600.0.
    if (m_bSettingUp || settings == nullptr)
        return;
    settings->m_windowSize = QSizeF(size);
}

void CDocumentWindowWatcher::windowWillMiniaturize()
{
    // Reset first, so a minimise while the toolbar is already hidden does not show it on restore
    // because of an earlier minimise.
    m_bWasRichEditToolBarVisible = false;
    QWidget* toolbar = m_pApplication != nullptr ? m_pApplication->GetRichEditToolBar() : nullptr;
    if (toolbar != nullptr && toolbar->isVisible())
    {
        m_bWasRichEditToolBarVisible = true;
        toolbar->hide();
    }
}

void CDocumentWindowWatcher::windowDidDeminiaturize()
{
    QWidget* toolbar = m_pApplication != nullptr ? m_pApplication->GetRichEditToolBar() : nullptr;
    // The flag is not cleared here; the next minimise resets it before use.
    if (m_bWasRichEditToolBarVisible && toolbar != nullptr)
        toolbar->show();
}

bool CDocumentWindowWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Events for any other object, or any event while no window is watched, go straight to the
    // base filter.
    if (m_window == nullptr || watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::Resize:
        // A hidden window gets its pending size when it is first shown;
        // only the user's resizes of a shown window are remembered.
        if (m_window->isVisible())
            windowDidResize(static_cast<QResizeEvent*>(event)->size());
        break;
    case QEvent::WindowStateChange: {
        // The old and new minimised flags are compared so that only real transitions act.
        // Maximising a normal window has both flags false and does nothing.
        const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
        const bool is = m_window->windowState().testFlag(Qt::WindowMinimized);
        if (is && !was)
            windowWillMiniaturize();
        else if (was && !is)
            windowDidDeminiaturize();
        break;
    }
    case QEvent::WindowActivate:
        windowDidBecomeMain();
        break;
    case QEvent::WindowDeactivate:
        windowDidResignMain();
        break;
    default:
        break;
    }
    // No event is consumed; each one still reaches the window.
    return QObject::eventFilter(watched, event);
}
