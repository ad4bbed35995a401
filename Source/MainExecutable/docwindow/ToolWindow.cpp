#include "docwindow/ToolWindow.h"

#include <QWidget>

namespace {

constexpr Qt::WindowFlags kToolWindowFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

} // namespace

void MakeToolWindow(QWidget* window)
{
    window->setWindowFlags(kToolWindowFlags);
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

void RepaintNow(QWidget* widget)
{
    if (widget != nullptr && widget->isVisible())
        widget->repaint();
}
