/*
 * Finds the menu or application-modal dialog that holds the main loop out of its default mode, and
 * calls a resume function from the event loop once that window is hidden or destroyed.
 */
#include "shell/DefaultRunLoopMode.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

QWidget* DefaultModeBlocker()
{
    // Without a QApplication there are no widgets, so the loop counts as in its default mode.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    QWidget* modal = QApplication::activeModalWidget();
    // An active window-modal sheet does not block by itself, so the top-level windows are searched
    // for a visible application-modal one.
    if (!modal || modal->windowModality() == Qt::ApplicationModal)
        return modal;
    // A sheet on top may lie over an application-modal dialog.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowModality() == Qt::ApplicationModal)
            return window;
    }
    return nullptr;
}

CDefaultModeWaiter::CDefaultModeWaiter(std::function<void()> resume, QObject* parent)
    : QObject(parent), m_resume(std::move(resume))
{}

void CDefaultModeWaiter::Wait(QWidget* blocker)
{
    if (IsWaiting() || !blocker)
        return;
    m_blocker = blocker;
    blocker->installEventFilter(this);
    // A blocker deleted without being hidden first.
    connect(blocker, &QObject::destroyed, this, &CDefaultModeWaiter::Resume, Qt::QueuedConnection);
}

bool CDefaultModeWaiter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_blocker && event->type() == QEvent::Hide)
        QMetaObject::invokeMethod(this, &CDefaultModeWaiter::Resume, Qt::QueuedConnection);
    return false;
}

void CDefaultModeWaiter::Resume()
{
    if (m_blocker) {
        m_blocker->removeEventFilter(this);
        // Dropping the destroyed connection keeps a later deletion from resuming a second time.
        disconnect(m_blocker, nullptr, this, nullptr);
    }
    m_blocker.clear();
    m_resume();
}
