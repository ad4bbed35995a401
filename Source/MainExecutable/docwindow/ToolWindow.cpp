#include "docwindow/ToolWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

constexpr Qt::WindowFlags kToolWindowFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

// Hands what was drawn to the display server now. On X11 drawing leaves
// the program only when the connection is flushed, which the event loop
// does; a caller that holds the main thread would otherwise show nothing
// new until it is done.
void FlushDisplay()
{
#if QT_CONFIG(xcb)
    if (const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (xcb_connection_t* connection = x11->connection())
            xcb_flush(connection);
#endif
}

} // namespace

void MakeToolWindow(QWidget* window)
{
    window->setWindowFlags(kToolWindowFlags);
}

QWidget* NewToolWindow(const QString& name, const QString& title)
{
    auto* window = new QWidget;
    MakeToolWindow(window);
    window->setObjectName(name);
    if (!title.isEmpty())
        window->setWindowTitle(title);
    return window;
}

QPushButton* NewNamedButton(const QString& text, const QString& name, QWidget* window)
{
    auto* button = new QPushButton(text, window);
    button->setObjectName(name);
    return button;
}

QProgressBar* NewNamedBar(const QString& name, QWidget* window)
{
    auto* bar = new QProgressBar(window);
    bar->setObjectName(name);
    bar->setTextVisible(false);
    return bar;
}

QHBoxLayout* NewButtonRow(QPushButton* trailing, QPushButton* leading)
{
    auto* row = new QHBoxLayout;
    if (leading != nullptr)
        row->addWidget(leading);
    row->addStretch();
    row->addWidget(trailing);
    return row;
}

void ShowModalToolWindow(QWidget* window, QWidget* parent)
{
    if (window == nullptr)
        return;
    // Modality changes only while the window is hidden.
    window->hide();
    if (parent != nullptr)
        parent = parent->window();
    window->setParent(parent, kToolWindowFlags);
    window->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    window->show();
    window->raise();
    RepaintNow(window);
}

void HideToolWindow(QWidget* window)
{
    if (window == nullptr)
        return;
    window->hide();
    if (window->parentWidget() != nullptr)
        window->setParent(nullptr, kToolWindowFlags);
}

void CentreOnScreen(QWidget* window)
{
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void ShowNow(QWidget* window)
{
    if (window == nullptr)
        return;
    window->show();
    window->raise();
    // On X11 a new window is mapped by the server, which says so in an
    // event; until that event is handled nothing drawn in the window
    // reaches the screen, and the caller runs no event loop of its own.
    // Input, timers and sockets stay queued meanwhile: the caller is in
    // the middle of the document, and no click or timer may reach it.
    const QWindow* handle = window->windowHandle();
    QElapsedTimer clock;
    clock.start();
    while (handle != nullptr && !handle->isExposed() && clock.elapsed() < kShowNowLimit.count()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        if (!handle->isExposed())
            QThread::msleep(2);
    }
    RepaintNow(window);
}

void RepaintNow(QWidget* widget)
{
    if (widget != nullptr && widget->isVisible()) {
        widget->repaint();
        FlushDisplay();
    }
}
