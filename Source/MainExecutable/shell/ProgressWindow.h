// The small progress window of long steps: a text, a bar and an optional
// cancel button. Behind an interface so that the steps that show it are
// tested with a recording window.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class IProgressWindow
{
public:
    virtual ~IProgressWindow() = default;
    // Centres the window on the screen and shows it.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setWindowText(const QString& text) = 0;
    virtual void setCancelVisible(bool visible) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setRangeLower(int lower, int upper) = 0;
    virtual void setPos(int position) = 0;
    // What the user's Cancel (the button, Escape or closing the window)
    // does besides hiding the window; empty for nothing.
    virtual void setCancelAction(std::function<void()> action) = 0;
};

// The program's own, a Qt dialog made on first use.
std::unique_ptr<IProgressWindow> CreateProgressWindow();
