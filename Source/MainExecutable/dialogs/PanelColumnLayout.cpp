/*
 * Sets the column's width and position, then stacks panel bottoms upwards. Each pushed panel moves
 * the running top up by its height plus the gap.
 */
#include "dialogs/PanelColumnLayout.h"

#include <algorithm>

void CPanelColumnLayout::SetColumn(bool wide, bool besideToolList, int textWidth, int lineWidth)
{
    m_width = std::max({wide ? kWideColumn : kNarrowColumn, textWidth, lineWidth});
    m_x = besideToolList ? kToolColumnX : kObjectColumnX;
    m_sampleX = m_width + (besideToolList ? kToolSampleGap : kObjectSampleGap);
}

int CPanelColumnLayout::Push(int height)
{
    m_bottoms.push_back(m_top);
    m_top += height + kPanelGap;
    return static_cast<int>(m_bottoms.size()) - 1;
}

int CPanelColumnLayout::FitTo(int minHeight)
{
    // Example: a stack reaching 300 in a 400-point window moves every bottom up by 100, and 400 is
    // returned.
    if (m_top >= minHeight)
        return m_top;
    const int dy = minHeight - m_top;
    for (int& bottom : m_bottoms)
        bottom += dy;
    return minHeight;
}
