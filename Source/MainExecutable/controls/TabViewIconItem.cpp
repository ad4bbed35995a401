/*
 * Sizes tab icons to the height of a line in the tab bar's font, so for a 16-pixel line they are
 * 16 by 16. setIconSize applies to every tab of the bar.
 */
#include "controls/TabViewIconItem.h"

#include <QFontMetrics>
#include <QIcon>
#include <QTabBar>

namespace TabViewIconItem {

int iconSize(const QTabBar& bar)
{
    return QFontMetrics(bar.font()).height();
}

void setIconImage(QTabBar& bar, int index, const QIcon& icon)
{
    if (icon.isNull())
        return;
    const int side = iconSize(bar);
    bar.setIconSize(QSize(side, side));
    bar.setTabIcon(index, icon);
}

} // namespace TabViewIconItem
