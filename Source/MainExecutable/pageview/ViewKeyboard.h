// CViewKeyboard: the keys a page view handles itself. Page keys turn the
// document's pages, the delete keys delete the selection, typed text with
// nothing selected goes to the last click point, and every other key goes
// to the page object, its release only when its press reached the view.
#pragma once

#include "pageview/ViewPart.h"

#include <QString>

#include <vector>

class QKeyEvent;

class CViewKeyboard : private CViewPart
{
public:
    using CViewPart::CViewPart;

    // The view's Qt key events.
    void KeyPress(QKeyEvent* event);
    void KeyRelease(QKeyEvent* event);
    // Typed text goes to the last click point.
    void insertText(const QString& text);

private:
    // The keys whose press reached the view and are not released yet: a
    // release whose press went elsewhere (a menu's shortcut took it) is
    // not the view's to act on.
    std::vector<int> m_keysDown;
};
