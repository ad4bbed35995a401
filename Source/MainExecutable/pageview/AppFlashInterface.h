// CAppFlashInterface: the window services a page view gives its Flash
// objects. The windows that host their movies are Qt widgets made windows of
// their own, kept as child windows of the view's window so that they go
// along with it; when the view moves to another window (the full-screen one
// and back) every child window moves with it.
#pragma once

#include "foundation/WinTypes.h"
#include "pageengine/AppWindowInformation.h"

#include <QPointer>

class QWidget;

class CAppFlashInterface : public IAppWindowInformation
{
public:
    // The view's window is asked for at each call (the view moves).
    explicit CAppFlashInterface(QWidget* view);

    // The window is a QWidget: it becomes a child window of the view's
    // window, above the view's window's other child windows.
    void AttachFlashWindow(void* window) override;
    // Detaches the window when it is a child window of the view's window.
    void DetachFlashWindow(void* window) override;
    void* GetConditionalHitView() override;
    void SetConditionalHitView(void* view) override;

    // Moves every child window between the view's window and another: with
    // no other window they are all detached; with toOther from the view's
    // window to the other, else from the other to the view's window.
    void MoveAllFlashWindows(QWidget* other, bool toOther);
    // Moves every child window of source, the last first, to target (none:
    // detached), below the target's own child windows. E_FAIL without a
    // source.
    static HRESULT MoveAllWindows(QWidget* source, QWidget* target);

    // The child windows of a window, in the order they became its own.
    static QList<QWidget*> ChildWindows(QWidget* window);

private:
    QWidget* ViewWindow() const;

    QPointer<QWidget> m_pView;
    void* m_pConditionalHitView = nullptr;
};
