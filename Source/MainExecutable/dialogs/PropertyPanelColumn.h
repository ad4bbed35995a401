// CPropertyPanelColumn: the properties window's column of panels. It makes
// a panel only for what the previewed object has (font, transparency,
// line, colours, stacked in that order from the bottom up), widens the
// column for the labels of the panels made, puts the panels in place once
// the window's height is known, and loads another object's values into
// them when the window previews another tool variant. The panels are
// children of the window and tell it, not the column, of the user's edits.
#pragma once

#include "dialogs/PanelColumnLayout.h"
#include "foundation/AtlArray.h"

#include <memory>
#include <vector>

class CFontInfo;
class ColorPropertyPanel;
class IAnnotation4Base;
class IPropertyDialog;
class KXImage;
class LinePropertyPanel;
class QWidget;
class TextPropertyPanel;
class TransparencyPanel;
struct tagLINEPROPERTY;

class CPropertyPanelColumn
{
public:
    // parent: the window the panels are made in; window: what they tell.
    CPropertyPanelColumn(QWidget* parent, IPropertyDialog* window);

    // Makes and stacks the panels object needs. The font panel edits font,
    // which is made here as the object's font without its colour. images
    // (may be null) are the transparency steps' pictures. Returns the
    // height the stack needs.
    int build(IAnnotation4Base* object, bool besideToolList, std::unique_ptr<CFontInfo>& font,
              const CAtlArray<KXImage*>* images);
    // Puts the panels into a window of at least minHeight, turning their
    // y-up places into Qt's geometry; returns the window's height.
    int placeIn(int minHeight);
    // Loads variant's values into the panels; the font panel keeps writing
    // into font, which takes the variant's font.
    void reset(IAnnotation4Base* variant, CFontInfo* font);
    void setCallerAppType(int callerType);

    const CPanelColumnLayout& layout() const { return m_layout; }
    bool isWide() const { return m_bWide; }
    // The panels (null where the column has none).
    ColorPropertyPanel* colorPanel() const { return m_colorPanel; }
    LinePropertyPanel* linePanel() const { return m_linePanel; }
    TransparencyPanel* transparencyPanel() const { return m_transparencyPanel; }
    TextPropertyPanel* textPanel() const { return m_textPanel; }

    // The line record of an object, built only for one with a line width.
    static bool buildLineProperty(IAnnotation4Base* object, tagLINEPROPERTY& record);

private:
    // The width the font's and the line's labels need.
    int textLabelsWidth() const;
    int lineLabelsWidth() const;
    void stack(QWidget* panel, int height);

    QWidget* m_parent;
    IPropertyDialog* m_window;
    CPanelColumnLayout m_layout;
    bool m_bWide = false;
    ColorPropertyPanel* m_colorPanel = nullptr;
    LinePropertyPanel* m_linePanel = nullptr;
    TransparencyPanel* m_transparencyPanel = nullptr;
    TextPropertyPanel* m_textPanel = nullptr;
    // The panels in the layout's order.
    std::vector<QWidget*> m_stacked;
};
