// ColorPopup: the colour palette that drops down from the colour buttons of
// the page view and of the text panel. A grid of 40 fixed colours for the
// line colour, for the fill colour, or both side by side; the fill grid may
// offer "No Fill", and each grid has "More..." for the colour chooser. A
// choice dismisses the pop-up and goes to its action as a CColorChoice: the
// line or the fill colour, no fill as -1. Placement, fading and the hover of
// the entries are those of CustomMenuWindow.
#pragma once

#include "controls/CustomMenuWindow.h"
#include "pageview/ColorPanel.h"

#include <QPixmap>
#include <QRect>

#include <array>
#include <memory>
#include <optional>

class CustomMenuMatrix;
class QFrame;
class QLabel;
class QPushButton;

class ColorPopup : public CustomMenuWindow
{
    Q_OBJECT

public:
    // The palette, row by row from the top, 8 colours to a row.
    static const std::array<COLORREF, 40> crColours;

    // The three pop-ups: the line colour alone, the fill colour alone, both
    // side by side (line at the left). parent is the owner's window.
    static std::unique_ptr<ColorPopup> initWithLineColor(COLORREF line, QWidget* parent);
    static std::unique_ptr<ColorPopup> initWithFillColor(COLORREF fill, bool allowNoFillOption, QWidget* parent);
    static std::unique_ptr<ColorPopup> initWithLineColor(COLORREF line, COLORREF fill, bool allowNoFillOption,
                                                         QWidget* parent);
    // The pop-up for colours as one of the three; at least one of the
    // colours is chosen.
    ColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget* parent);
    ~ColorPopup() override;

    // Where a choice goes; none: a choice only dismisses the pop-up.
    void setAction(ColorChoiceAction action) { m_action = std::move(action); }

    // The entries' actions.
    void lineColorSelected(CustomMenuMatrix* sender);
    void fillColorSelected(CustomMenuMatrix* sender);
    void noFillColorSelected();
    void moreLineColors();
    void moreFillColors();

    // The swatch of palette colour index: the colour inset by 3 points,
    // outlined in the text colour when checked, else in the control shadow.
    QPixmap drawCell(int index, bool checked) const;

    // The controls (null where the pop-up has none), for tests.
    CustomMenuMatrix* lineGrid() const { return m_matOutline; }
    CustomMenuMatrix* fillGrid() const { return m_matFill; }
    CustomMenuMatrix* noFillEntry() const { return m_btnNoFill; }
    QPushButton* lineMoreButton() const { return m_btnOutlineMore; }
    QPushButton* fillMoreButton() const { return m_btnFillMore; }
    QLabel* lineTitle() const { return m_lblOutline; }
    QLabel* fillTitle() const { return m_lblFill; }
    QFrame* separator() const { return m_boxVertical; }

private:
    void createWindow(int colorPickers, COLORREF lineColor, COLORREF fillColor, bool allowNoFillOption);
    CustomMenuMatrix* createColorPicker(int x, COLORREF selectedColor, void (ColorPopup::*action)(CustomMenuMatrix*));
    CustomMenuMatrix* createAHoverItem(const QString& caption, void (ColorPopup::*action)(), const QRect& frame,
                                       bool selected);
    QLabel* createLabel(const QRect& frame, const char* title);
    QPushButton* createButton(const QRect& frame, const char* title, void (ColorPopup::*action)());
    // A rectangle given from the bottom-left corner of the content, y up.
    QRect FrameFromBottomLeft(int x, int y, int width, int height) const;
    // Hides the pop-up and runs the chooser on original: the colour it
    // answers, or nothing when the pop-up was freed meanwhile.
    std::optional<DWORD> runColorChooser(COLORREF original);
    void sendColorMessage(const CColorChoice& choice);

    CustomMenuMatrix* m_matOutline = nullptr;
    QLabel* m_lblOutline = nullptr;
    QPushButton* m_btnOutlineMore = nullptr;
    QFrame* m_boxVertical = nullptr;
    CustomMenuMatrix* m_matFill = nullptr;
    QLabel* m_lblFill = nullptr;
    CustomMenuMatrix* m_btnNoFill = nullptr;
    QPushButton* m_btnFillMore = nullptr;

    int m_nNumColumns = 8;
    int m_nNumRows = 5;
    int m_nColorPickers = 1;
    int m_iCellSize = 20;
    int m_iTextBtnHeight = 24;
    int m_iTitleHeight = 3;
    int m_iBorder = 3;
    int m_iWidthPicker = 168;
    bool m_bChooseLine = false;
    bool m_bChooseFill = false;
    COLORREF m_iOriginalLineColor = kColorNone;
    COLORREF m_iOriginalFillColor = kColorNone;
    ColorChoiceAction m_action;
};
