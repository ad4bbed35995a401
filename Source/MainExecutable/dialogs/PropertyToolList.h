// CPropertyToolList: the list of a tool kind's variants at the left of the
// properties window, a scrolling column of tool pictures. Picking one tells
// the window, which previews that variant.
#pragma once

class IPropertyDialog;
class KXImage;
class QScrollArea;
class QWidget;
class ToolPickerView;

class CPropertyToolList
{
public:
    // The pictures of the pen and highlighter variants (the caller's; may be
    // null). Set before the list is built.
    void setIcons(KXImage* pen, KXImage* hilighter);
    // Makes the list in parent, a content of height, with current picked.
    void build(QWidget* parent, IPropertyDialog* window, int height, int current);
    // The list shows no variant as picked.
    void clearSelection();
    void update();

    // Null until built.
    ToolPickerView* picker() const { return m_picker; }
    QScrollArea* scroller() const { return m_scroller; }

private:
    KXImage* m_penIcon = nullptr;
    KXImage* m_hilighterIcon = nullptr;
    QScrollArea* m_scroller = nullptr;
    ToolPickerView* m_picker = nullptr;
};
