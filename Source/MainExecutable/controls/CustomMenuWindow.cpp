#include "controls/CustomMenuWindow.h"

#include "controls/CustomMenuMatrix.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

CustomMenuWindow::CustomMenuWindow(QWidget*)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_clock(std::chrono::steady_clock::now)
{
    // Each pop-up sets its own size once it knows its content.
    resize(100, 100);
    setWindowOpacity(kShownOpacity);
}

CustomMenuWindow::~CustomMenuWindow() = default;

QPoint CustomMenuWindow::TopLeftForPoint(const QPoint& point, const QSize& size, const QRect& visible)
{
    // Edges as coordinates, not as the last pixel inside.
    const int visibleTop = visible.y();
    const int visibleBottom = visible.y() + visible.height();
    const int visibleLeft = visible.x();
    const int visibleRight = visible.x() + visible.width();

    int top = point.y();
    if (top + size.height() > visibleBottom)
        top = std::min(visibleBottom, point.y()) - size.height();
    int left = std::max(point.x(), visibleLeft);
    top = std::max(top, visibleTop);
    if (left > visibleRight - size.width())
        left = std::min(left - size.width(), visibleRight - size.width());
    return QPoint(left, top);
}

void CustomMenuWindow::setFrameTopLeftPointInScreen(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        move(point);
        return;
    }
    move(TopLeftForPoint(point, size(), screen->availableGeometry()));
}

void CustomMenuWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

void CustomMenuWindow::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(std::chrono::steady_clock::now);
}

void CustomMenuWindow::fadeOut()
{
    if (!isVisible() || m_Timer != nullptr)
        return;
    m_fadeStart = m_clock();
    m_Timer = new QTimer(this);
    m_Timer->setInterval(kFadeTick);
    connect(m_Timer, &QTimer::timeout, this, &CustomMenuWindow::fadeOutTimer);
    m_Timer->start();
}

void CustomMenuWindow::fadeOutTimer()
{
    if (m_Timer == nullptr)
        return;
    const std::chrono::duration<double> left = kFadeLength - (m_clock() - m_fadeStart);
    if (left.count() < 0.0 || !isVisible()) {
        finishFade();
        return;
    }
    // 1 at the start, 0.5 half-way, 0 at the end.
    const double alpha = (1.0 - std::cos(4.0 * std::numbers::pi * left.count())) / 2.0;
    setWindowOpacity(static_cast<float>(alpha));
}

void CustomMenuWindow::finishFade()
{
    // The base class's hide, whatever a pop-up adds to hiding.
    QWidget::hide();
    setWindowOpacity(kShownOpacity);
    QTimer* timer = std::exchange(m_Timer, nullptr);
    timer->stop();
    // The timer may be the sender of the tick that ends the fade.
    timer->deleteLater();
}

void CustomMenuWindow::mouseEntered(CustomMenuHoverCell* cell)
{
    if (CustomMenuMatrix* matrix = cell->matrix()) {
        matrix->selectCell(cell);
        cell->setHighlighted(true);
    }
}

void CustomMenuWindow::mouseExited(CustomMenuHoverCell* cell)
{
    cell->setHighlighted(false);
}

void CustomMenuWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        fadeOut();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomMenuWindow::mousePressEvent(QMouseEvent* event)
{
    // While a pop-up is open every click reaches it; one outside it is the
    // user turning to another window, which takes the keys from the pop-up.
    if (!rect().contains(event->position().toPoint())) {
        event->accept();
        fadeOut();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CustomMenuWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that no entry took.
    event->accept();
    fadeOut();
}
