// The main loop's "default mode". On the Mac, ports and connections that are
// served in the default run-loop mode wait while a modal panel or a menu
// runs the loop in another mode. Qt has no modes; here the loop is in its
// default mode unless an application-modal dialog or a pop-up (a menu) is
// open. A window-modal dialog (a sheet) leaves the loop in its default mode,
// as a sheet does on the Mac.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The dialog or pop-up that holds the loop out of its default mode, or null
// when the loop is in it. Main thread only.
QWidget* DefaultModeBlocker();

// Resumes work that waited for the default mode: once the blocker is hidden
// or gone, the resume function is called from the event loop (never from
// inside Wait). Main thread only.
class CDefaultModeWaiter : public QObject
{
    Q_OBJECT

public:
    explicit CDefaultModeWaiter(std::function<void()> resume, QObject* parent = nullptr);

    // Watches blocker; a wait already running is kept (its blocker lies on
    // top of or below this one, and resume checks the mode again).
    void Wait(QWidget* blocker);
    bool IsWaiting() const { return !m_blocker.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Resume();

    std::function<void()> m_resume;
    QPointer<QWidget> m_blocker;
};
