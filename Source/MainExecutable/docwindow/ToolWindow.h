// The small windows that stand above the document windows while the program
// works (conversion progress, importing, failures): Qt tool windows kept on
// top. A modal one is modal on the document window it belongs to when there
// is one, else on the whole application, and is given back to no parent
// when it goes, so that closing that document window never takes the
// shared window with it.
#pragma once

#include <chrono>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QString;
class QWidget;

// How long ShowNow waits for the display server to put a window up.
constexpr std::chrono::milliseconds kShowNowLimit{500};

// Tool-window flags, kept on top, for a window made without a parent.
void MakeToolWindow(QWidget* window);
// A new tool window without a parent, named as the tests find it, and
// titled unless the title is empty.
QWidget* NewToolWindow(const QString& name, const QString& title);
// A button of the window, named as the tests find it.
QPushButton* NewNamedButton(const QString& text, const QString& name, QWidget* window);
// A bar of the window, named as the tests find it, that shows no text.
QProgressBar* NewNamedBar(const QString& name, QWidget* window);
// The row of buttons at a window's foot: the trailing one on the right,
// a leading one (if any) on the left.
QHBoxLayout* NewButtonRow(QPushButton* trailing, QPushButton* leading = nullptr);
// Shows the window modal on parent (none: application-modal), in front.
void ShowModalToolWindow(QWidget* window, QWidget* parent);
// Hides the window and takes it from its parent.
void HideToolWindow(QWidget* window);
// Fits the window to its contents and centres it on the screen, for the
// windows that nothing else places.
void CentreOnScreen(QWidget* window);
// Shows the window in front and draws it before returning, for callers that
// hold the main thread (the engine's load or save): waits, at most
// kShowNowLimit, until the display server has put the window up, letting
// through only the window system's own events meanwhile (no input, no
// timers, no sockets).
void ShowNow(QWidget* window);
// Draws the widget now: the caller holds the main thread, so no event
// loop would draw it before the caller is done.
void RepaintNow(QWidget* widget);
