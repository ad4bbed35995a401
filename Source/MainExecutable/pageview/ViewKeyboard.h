// CViewKeyboard: the keys a page view handles itself. Page keys turn the
// document's pages, the delete keys delete the selection, typed text with
// nothing selected goes to the last click point, and every other key goes
// to the page object, its release only when its press reached the view.
#pragma once

#include <QString>

#include <vector>

class CWhiteboardView;
class QKeyEvent;

class CViewKeyboard
{
public:
    explicit CViewKeyboard(CWhiteboardView& view) : m_view(view) {}
    CViewKeyboard(const CViewKeyboard&) = delete;
    CViewKeyboard& operator=(const CViewKeyboard&) = delete;

    // The view's Qt key events.
    void KeyPress(QKeyEvent* event);
    void KeyRelease(QKeyEvent* event);
    // Typed text goes to the last click point.
    void insertText(const QString& text);

private:
    CWhiteboardView& m_view;
    // The keys whose press reached the view and are not released yet: a
    // release whose press went elsewhere (a menu's shortcut took it) is
    // not the view's to act on.
    std::vector<int> m_keysDown;
};
