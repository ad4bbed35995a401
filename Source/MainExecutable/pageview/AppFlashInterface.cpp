/*
 * Keeps the windows that host Flash movies as child windows of the page view's window, so they
 * follow it. AttachFlashWindow makes a widget a child window of the view's current window and
 * raises it. DetachFlashWindow makes it a window of its own again. MoveAllWindows carries every
 * child window from one window to another, and MoveAllFlashWindows uses it in either direction.
 * The view's window is looked up again at each call, and the conditional hit view is only stored
 * and handed back.
 */
#include "pageview/AppFlashInterface.h"

#include <QWidget>

namespace {

// Makes a widget a child window of parent (a window of its own when parent
// is null), keeping whether it was shown.
void Reparent(QWidget* window, QWidget* parent)
{
    const bool shown = window->isVisible();
    // QWidget::setParent hides the widget, which is why it is shown again; adding Qt::Window keeps
    // it a window of its own instead of embedding it in parent.
    window->setParent(parent, window->windowFlags() | Qt::Window);
    if (shown)
        window->show();
}

} // namespace

CAppFlashInterface::CAppFlashInterface(QWidget* view) : m_pView(view)
{}

QWidget* CAppFlashInterface::ViewWindow() const
{
    // m_pView is a QPointer, so a destroyed view reads as null here.
    return m_pView != nullptr ? m_pView->window() : nullptr;
}

QList<QWidget*> CAppFlashInterface::ChildWindows(QWidget* window)
{
    QList<QWidget*> windows;
    if (window == nullptr)
        return windows;
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Only widgets that are windows count; child widgets embedded in the window are left out.
        if (widget != nullptr && widget->isWindow())
            windows.append(widget);
    }
    return windows;
}

void CAppFlashInterface::AttachFlashWindow(void* window)
{
    auto* flash = static_cast<QWidget*>(window);
    QWidget* host = ViewWindow();
    // Stops the view's window from being made a child of itself.
    if (flash == nullptr || host == nullptr || flash == host)
        return;
    Reparent(flash, host);
    flash->raise();
}

void CAppFlashInterface::DetachFlashWindow(void* window)
{
    auto* flash = static_cast<QWidget*>(window);
    QWidget* host = ViewWindow();
    // A widget that is not a child window of this view's window is left where it is.
    if (flash == nullptr || host == nullptr || flash->parentWidget() != host || !flash->isWindow())
        return;
    Reparent(flash, nullptr);
}

void* CAppFlashInterface::GetConditionalHitView()
{
    return m_pConditionalHitView;
}

void CAppFlashInterface::SetConditionalHitView(void* view)
{
    m_pConditionalHitView = view;
}

void CAppFlashInterface::MoveAllFlashWindows(QWidget* other, bool toOther)
{
    QWidget* own = ViewWindow();
    if (other == nullptr)
        MoveAllWindows(own, nullptr);
    else if (toOther)
        MoveAllWindows(own, other);
    else
        MoveAllWindows(other, own);
}

HRESULT CAppFlashInterface::MoveAllWindows(QWidget* source, QWidget* target)
{
    if (source == nullptr)
        return E_FAIL;
    // Without this return, reparenting to the same window would keep each child in place and the
    // loop would never end.
    if (source == target)
        return S_OK;
    // Each pass takes the last child window, so the loop ends once none is
    // left.
    for (QList<QWidget*> windows = ChildWindows(source); !windows.isEmpty(); windows = ChildWindows(source)) {
        QWidget* window = windows.last();
        Reparent(window, target);
        // lower places the moved window beneath the target's other child windows.
        if (target != nullptr)
            window->lower();
    }
    return S_OK;
}
