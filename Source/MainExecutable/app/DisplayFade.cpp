/*
 * Covers every screen with a black window that lets input through. It fades these windows to
 * opaque while a local event loop waits, then fades them back out from the main event loop and
 * deletes them. run blocks only for the fade out. FadeBack is queued, so whatever the caller does
 * after run returns happens under full black. Finish cuts either phase short and deletes the
 * windows at once, and the destructor calls it.
 */
#include "app/DisplayFade.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

QWidget* ShowBlackWindow(const QRect& frame, qreal opacity, Qt::WindowFlags extra)
{
    // The window has no parent. CDisplayFade tracks it through a QPointer and deletes it itself.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                            Qt::WindowDoesNotAcceptFocus | extra);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAutoFillBackground(true);
    QPalette black = window->palette();
    black.setColor(QPalette::Window, Qt::black);
    window->setPalette(black);
    window->setGeometry(frame);
    window->setWindowOpacity(opacity);
    window->show();
    window->raise();
    return window;
}

// These durations are shared by every instance. A value of zero or less skips that phase.
int CDisplayFade::s_fadeOutMilliseconds = 500;
int CDisplayFade::s_fadeInMilliseconds = 400;

CDisplayFade::~CDisplayFade()
{
    Finish();
}

std::vector<QWidget*> LiveWindows(const std::vector<QPointer<QWidget>>& windows)
{
    std::vector<QWidget*> live;
    for (const QPointer<QWidget>& window : windows)
        if (window != nullptr)
            live.push_back(window);
    return live;
}

std::vector<QWidget*> CDisplayFade::windows() const
{
    return LiveWindows(m_windows);
}

void CDisplayFade::SetOpacity(qreal opacity)
{
    for (const QPointer<QWidget>& window : m_windows)
        if (window != nullptr)
            window->setWindowOpacity(opacity);
}

void CDisplayFade::Finish()
{
    if (m_fadeBack != nullptr)
        m_fadeBack->stop();
    // Deleting a null pointer does nothing, so this step is harmless when no fade back is running.
    delete m_fadeBack.data();
    for (const QPointer<QWidget>& window : m_windows)
        delete window.data();
    m_windows.clear();
}

void CDisplayFade::run()
{
    // A fade still on its way back ends first.
    Finish();
    // When both phases are off, no windows are made and FadeBack is never queued.
    if (s_fadeOutMilliseconds <= 0 && s_fadeInMilliseconds <= 0)
        return;
    // Clicks pass through.
    for (QScreen* screen : QGuiApplication::screens())
        m_windows.emplace_back(ShowBlackWindow(screen->geometry(), 0.0, Qt::WindowTransparentForInput));
    if (s_fadeOutMilliseconds > 0) {
        // The animation lives on the stack, so it must finish before run returns; the local loop
        // waits for its finished signal.
        QVariantAnimation fade;
        fade.setStartValue(0.0);
        fade.setEndValue(1.0);
        fade.setDuration(s_fadeOutMilliseconds);
        connect(&fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { SetOpacity(value.toReal()); });
        QEventLoop wait;
        connect(&fade, &QVariantAnimation::finished, &wait, &QEventLoop::quit);
        fade.start();
        // User input is held back while the loop waits, but timers and painting still run.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The windows are set to full black even when the fade out was skipped.
    SetOpacity(1.0);
    QTimer::singleShot(0, this, &CDisplayFade::FadeBack);
}

void CDisplayFade::FadeBack()
{
    // There is nothing to do if Finish has already run or a fade back is already under way.
    if (m_windows.empty() || m_fadeBack != nullptr)
        return;
    // With no fade in, the windows go at once.
    if (s_fadeInMilliseconds <= 0) {
        Finish();
        return;
    }
    // Windows shown during the switch came above the black ones.
    for (const QPointer<QWidget>& window : m_windows)
        if (window != nullptr)
            window->raise();
    m_fadeBack = new QVariantAnimation(this);
    m_fadeBack->setStartValue(1.0);
    m_fadeBack->setEndValue(0.0);
    m_fadeBack->setDuration(s_fadeInMilliseconds);
    connect(m_fadeBack, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { SetOpacity(value.toReal()); });
    connect(m_fadeBack, &QVariantAnimation::finished, this, [this] {
        // Deleted from its own signal: later.
        m_fadeBack->deleteLater();
        m_fadeBack = nullptr;
        // A QPointer is null for a window that is already gone, so such windows are skipped.
        for (const QPointer<QWidget>& window : m_windows)
            if (window != nullptr)
                window->deleteLater();
        m_windows.clear();
    });
    m_fadeBack->start();
}
