// The icon in front of a tab's label, as the docked side panel gives its
// tabs theirs: scaled to a square as high as the label, so that the icon
// stands as tall as the text beside it. The gap between icon and text is
// the style's.
#pragma once

class QIcon;
class QTabBar;

namespace TabViewIconItem {

// The side of the square the icons of bar's tabs are scaled to: the height
// of a label in the bar's font.
int iconSize(const QTabBar& bar);
// Gives tab index its icon, at iconSize; a null icon changes nothing.
void setIconImage(QTabBar& bar, int index, const QIcon& icon);

} // namespace TabViewIconItem
