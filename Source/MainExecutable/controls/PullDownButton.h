// The pull-downs of the properties panels: a tool button that pops up its
// menu at once. Item 0 of the menu is the face: never listed, it carries
// the current choice (its picture or its title), which the button shows;
// the choices are the items from 1 on.
#pragma once

#include <QRect>

class QMenu;
class QObject;
class QToolButton;
class QWidget;

namespace PullDownButton {

// A pull-down at frame in parent with its menu, holding the face alone.
QToolButton* Create(QWidget* parent, const QRect& frame, QMenu*& menu);
// Moves the button's arrow from its bottom-right corner to the middle of
// its right side.
void CentreArrow(QToolButton* button);
// The index of sender in menu when it is one of the menu's choices, else
// -1 (the face, an item of another menu, anything but a menu item).
int ChoiceIndex(const QMenu* menu, QObject* sender);

} // namespace PullDownButton
