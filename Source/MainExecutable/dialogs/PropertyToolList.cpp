/*
 * Holds the variant icons, then builds a scroll area beside the panels holding a ToolPickerView,
 * and passes selection clearing and repaints on to the picker. setIcons has to come before build,
 * since the icons reach the picker only there; clearSelection and update do nothing until build
 * has made the picker.
 */
#include "dialogs/PropertyToolList.h"

#include "controls/ControlDrawing.h"
#include "dialogs/PanelColumnLayout.h"
#include "dialogs/ToolPickerView.h"

#include <QScrollArea>

namespace {

constexpr int kToolListMargin = 10;
constexpr int kToolListWidth = 140;

} // namespace

void CPropertyToolList::setIcons(KXImage* pen, KXImage* hilighter)
{
    m_penIcon = pen;
    m_hilighterIcon = hilighter;
}

void CPropertyToolList::build(QWidget* parent, IPropertyDialog* window, int height, int current)
{
    // The list stands beside the panels, from above the buttons to the top.
    const int bottom = CPanelColumnLayout::kStackBottom;
    m_scroller = new QScrollArea(parent);
    // Ten from the left and 140 wide, rising from the panel stack's bottom to the content's top,
    // so it is height minus kStackBottom tall.
    m_scroller->setGeometry(ControlDrawing::FrameFromBottomLeft(kToolListMargin, bottom, kToolListWidth, height - bottom, height));
    m_scroller->setFrameShape(QFrame::StyledPanel);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The picker takes the viewport's full size. With the horizontal bar off, it never scrolls
    // sideways; a taller picker scrolls vertically.
    const QSize inside = m_scroller->maximumViewportSize();
    m_picker = new ToolPickerView(QRect(QPoint(0, 0), inside));
    m_picker->createToolPickerForWindow(window, current, m_penIcon, m_hilighterIcon);
    m_scroller->setWidget(m_picker);
}

void CPropertyToolList::clearSelection()
{
    if (m_picker != nullptr)
        m_picker->setNoSelection();
}

void CPropertyToolList::update()
{
    if (m_picker != nullptr)
        m_picker->update();
}
