// CPanelColumnLayout: where the properties window puts its column of
// panels and its sample, y up from the window's bottom, in points. The
// column stands left of the sample, or right of the tool list when the
// window edits tool variants; it is as wide as its widest labels need,
// never narrower than its base width. Panels are stacked upwards from
// above the buttons, a gap apart; a stack lower than the window slides up
// so that its top meets the window's top.
#pragma once

#include <cstddef>
#include <vector>

class CPanelColumnLayout
{
public:
    // The column's base width with both colours and with fewer.
    static constexpr int kWideColumn = 330;
    static constexpr int kNarrowColumn = 265;
    // The stack starts above the buttons; panels stand this far apart.
    static constexpr int kStackBottom = 45;
    static constexpr int kPanelGap = 10;
    // The column's x beside the tool list and on its own, and the room the
    // sample keeps beside the column.
    static constexpr int kToolColumnX = 160;
    static constexpr int kObjectColumnX = 10;
    static constexpr int kToolSampleGap = 170;
    static constexpr int kObjectSampleGap = 20;

    // wide: the column has both colours. textWidth and lineWidth: what the
    // font's and the line's labels need (0: no such panel).
    void SetColumn(bool wide, bool besideToolList, int textWidth, int lineWidth);
    int ColumnX() const { return m_x; }
    int ColumnWidth() const { return m_width; }
    // Where the sample starts.
    int SampleX() const { return m_sampleX; }

    // Stacks a panel of height on top; returns its index.
    int Push(int height);
    int Bottom(int index) const { return m_bottoms[static_cast<size_t>(index)]; }
    // The height the stack needs, the gap above its top included.
    int StackHeight() const { return m_top; }
    // Slides the stack up to a window of at least minHeight; returns the
    // window's height.
    int FitTo(int minHeight);

private:
    int m_x = kObjectColumnX;
    int m_width = kNarrowColumn;
    int m_sampleX = kNarrowColumn + kObjectSampleGap;
    std::vector<int> m_bottoms;
    int m_top = kStackBottom;
};
