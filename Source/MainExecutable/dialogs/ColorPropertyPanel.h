// ColorPropertyPanel: the panel of the properties window in which the user
// picks the outline colour and, for objects that also have a fill, the fill
// colour. One grid of the 40 palette colours per colour (ColorView), a
// "More..." button under each that runs the colour chooser, and beside the
// fill grid a "No Fill" button (NoFillButton). Every choice goes to the
// window at once; the panel keeps the current colours to mark their cells,
// to start the chooser with them and to pass over a choice that changes
// nothing. Resets from the window send nothing back.
//
// The panel lays itself out from its bottom-left corner, y up, in points:
// a grid is 8 by 5 cells of 18, its "More..." below it, its title above.
#pragma once

#include "dialogs/ColorPanelHelper.h"
#include "foundation/WinTypes.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class CColorProp;
class ColorPropertyPanel;
class IPropertyDialog;
class QFrame;
class QLabel;
class QPushButton;

// The cell index of a colour in a grid: a palette cell (0 to 39), or one of
// these, which mark no cell.
constexpr int kNoColorCell = -1;
constexpr int kCustomColorCell = -2;
constexpr int kNoFillCell = -3;

// One colour grid: 8 columns by 5 rows of 18-point cells, the palette row by
// row from the top left; the current colour's cell is marked in the
// selection colour.
class ColorView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCellSize = 18;
    static constexpr int kNumColumns = 8;
    static constexpr int kNumColours = 40;

    explicit ColorView(const QRect& frame, QWidget* parent = nullptr);

    void setParentPanel(ColorPropertyPanel* parent) { m_pParent = parent; }
    // No redraw by itself.
    void setCurSelected(int cell) { m_iCurSelected = cell; }
    int curSelected() const { return m_iCurSelected; }
    int numberOfRows() const { return m_nNumColours / m_iNumColumns; }
    // The palette colour of a cell; 0xFFFFFFFF for any other index.
    static COLORREF getColorFromIndex(int cell);
    // A click on the cell at row and column (either negative: no cell).
    void handleClickOnTableItem(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ColorPropertyPanel* m_pParent = nullptr;
    int m_iNumColumns = kNumColumns;
    int m_iCurSelected = kNoColorCell;
    int m_nNumColours = kNumColours;
};

// "No Fill": drawn in the selection colour with white text while chosen,
// else outlined on the window background.
class NoFillButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NoFillButton(const QRect& frame, QWidget* parent = nullptr);

    void setParentPanel(ColorPropertyPanel* parent) { m_pParent = parent; }
    void setNoFill(bool noFill) { m_bNoFill = noFill; }
    bool getNoFill() const { return m_bNoFill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bNoFill = true;
    ColorPropertyPanel* m_pParent = nullptr;
};

class ColorPropertyPanel : public QWidget, private IColorPanelParent
{
    Q_OBJECT

public:
    // The panel's lowest height, which building gives a lower panel.
    static constexpr int kMinimumHeight = 140;

    explicit ColorPropertyPanel(const QRect& frame, QWidget* parent = nullptr);
    ~ColorPropertyPanel() override;

    // Builds the panel for the two colours (only their colour values are
    // read): both grids when wide, the outline grid alone otherwise.
    // Returns the panel's height.
    int createColorPropertyPanel(bool wide, const CColorProp& outline, const CColorProp& fill, IPropertyDialog* window);
    // New colours from the window.
    void resetCurOutlineColor(const CColorProp& outline);
    void resetCurFillColor(const CColorProp& fill);
    // 1 the window is a modal window, 2 a sheet.
    void setCallerAppType(int callerType) { m_callerAppType = callerType; }
    // The chooser "More..." runs (ColorPanelHelper's unless a test gives another).
    void setColorChooser(std::unique_ptr<IColorChooser> chooser);

    // The cell index of a colour.
    int findCellFromColour(COLORREF colour) const;
    QString getNoFillString() const;

    // Sent by a grid when the user picked one of its cells.
    void changeColor(COLORREF colour, ColorView* view);
    // The buttons' actions.
    void onMoreButton1Clicked();
    void onMoreButton2Clicked();
    void onNoFillButtonClicked();
    // The chooser's result for the outline (1) or the fill (2).
    void afterColorPanelHasClosed(int which, COLORREF colour);
    void releaseColorPanelHelper();

    COLORREF curOutlineColor() const { return m_curOutlineColor; }
    COLORREF curFillColor() const { return m_curFillColor; }

    // The controls (null where the panel has none), for tests.
    ColorView* outlineView() const { return m_outlineView; }
    ColorView* fillView() const { return m_fillView; }
    QPushButton* moreButton1() const { return m_moreButton1; }
    QPushButton* moreButton2() const { return m_moreButton2; }
    NoFillButton* noFillButton() const { return m_nofillButton; }
    QFrame* separator() const { return m_separator; }
    QFrame* separator1() const { return m_separator1; }
    QLabel* outlineTitle() const { return m_outlineTitle; }
    QLabel* fillTitle() const { return m_fillTitle; }

private:
    // Sent by a chooser that ran as a sheet when it ends.
    void colorPanelEnd() override;
    void addOutlineBox(int numColours, bool wide);
    void addFillBox(int numColours);
    QPushButton* createMoreButton(int x, void (ColorPropertyPanel::*action)());
    QLabel* createTitle(int x, int h, const QString& text);
    void onMoreButtonClicked(int which, COLORREF current);

    IPropertyDialog* m_pWindow = nullptr;
    ColorView* m_outlineView = nullptr;
    ColorView* m_fillView = nullptr;
    QPushButton* m_moreButton1 = nullptr;
    QPushButton* m_moreButton2 = nullptr;
    NoFillButton* m_nofillButton = nullptr;
    QFrame* m_separator = nullptr;
    QFrame* m_separator1 = nullptr;
    QLabel* m_outlineTitle = nullptr;
    QLabel* m_fillTitle = nullptr;
    COLORREF m_curOutlineColor = 0;
    COLORREF m_curFillColor = 0;
    int m_callerAppType = 0;
    std::unique_ptr<IColorChooser> m_chooser;
    std::unique_ptr<IColorChooserSheet> m_colorPanelHelper;
    int m_iMoreButtonClicked = 0;
};
