// LinePropertyPanel: the panel of the properties window in which the user
// sets the line properties of the edited objects or tool: the thickness,
// picked from a row of seven samples (LineThicknessView), and, where the
// object has them, the line start, the dash style and the line end, each
// picked from a pull-down of pictures. Every choice that changes a value
// goes to the window at once; the panel keeps its own copy of the record.
//
// A pull-down is a tool button with a menu of six items. Item 0 is the
// face: never listed, it carries the current choice's picture, which the
// button shows. Items 1 to 5 are the choices: item k of the start and end
// menus stands for cap kind k + 15, of the style menu for dash style k - 1.
//
// The panel lays itself out from its bottom-left corner, y up, in points.
#pragma once

#include "foundation/WinTypes.h"

#include <QWidget>

#include <array>
#include <vector>

class IPropertyDialog;
class KXGraphicsContext;
class LinePropertyPanel;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TitledBox;

// The line record the window fills; the panel keeps a copy.
struct tagLINEPROPERTY
{
    // The object has line ends: the start and end boxes are shown.
    BOOL bLineCapType = 0;
    // The object has a dash style: the style box is shown.
    BOOL bLineStyle = 0;
    // The object has a line width (carried, not read by the panel).
    BOOL bLineWidth = 0;
    int32_t linecapStart = 16;
    int32_t linecapEnd = 16;
    int32_t linewidth = 1;
    int32_t dashstyle = 0;
};

// One row of thickness samples, one cell per width; the current width's
// cell is framed in blue. A click on another cell reports its width.
class LineThicknessView : public QWidget
{
    Q_OBJECT

public:
    explicit LineThicknessView(const QRect& frame, QWidget* parent = nullptr);

    // Copies the widths (none when widths is null), selects the cell of
    // current and builds the columns.
    void setInfoWithWidthTypes(const int* widths, int count, int current, LinePropertyPanel* parent);
    // Selects the cell of width (none when it is not offered) and redraws.
    void resetLineThickness(int width);
    // The first cell of that width, or -1.
    int findCellFromWidth(int width) const;
    // 1 without widths; an index outside the table gives the first width.
    int findWidthFromIndex(int index) const;

    int numberOfColumns() const { return m_iNumColumns; }
    int curSelected() const { return m_iCurSelected; }
    // The cell of column index: the column's rectangle in the one row.
    QRect cellRect(int index) const;
    // A click on the cell at row and column (either negative: none).
    void handleClickOnTableItem(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildTable();
    void drawLineExampleAtIndex(KXGraphicsContext& context, int index);

    LinePropertyPanel* m_pParent = nullptr;
    int m_iNumColumns = 0;
    int m_iCurSelected = -1;
    double m_columnWidth = 0.0;
    std::vector<int> m_lineWidthTypes;
};

class LinePropertyPanel : public QWidget
{
    Q_OBJECT

public:
    // The widths offered, cell by cell.
    static constexpr std::array<int, 7> kLineWidths = {1, 3, 6, 10, 15, 21, 28};
    // The width of the thickness box in a wide and in a narrow window.
    static constexpr int kWideThickness = 294;
    static constexpr int kNarrowThickness = 245;

    explicit LinePropertyPanel(const QRect& frame, QWidget* parent = nullptr);

    // Stores the window, copies the record and builds the boxes the record
    // asks for. Returns the panel's height.
    int createLinePropertyPanel(bool wide, const tagLINEPROPERTY* properties, IPropertyDialog* window);
    // The window previews another tool: takes the record, shows or hides
    // the boxes built at creation (building none) and sets their faces.
    // Sends nothing.
    void resetLineProperties(const tagLINEPROPERTY* properties);
    // Sent by the thickness row.
    void changeLineThickness(int width);

    // The pull-downs' actions: only an item of that menu counts.
    void startMenuItemAction(QObject* sender);
    void styleMenuItemAction(QObject* sender);
    void endMenuItemAction(QObject* sender);

    const tagLINEPROPERTY& lineProperty() const { return m_lineproperty; }
    int lineStartX() const { return m_LineStartX; }
    int lineStyleX() const { return m_LineStyleX; }
    int lineEndX() const { return m_LineEndX; }

    // The controls (null where the panel has none), for tests.
    TitledBox* lineThicknessBox() const { return m_lineThicknessBox; }
    TitledBox* lineStartBox() const { return m_lineStartBox; }
    TitledBox* lineStyleBox() const { return m_lineStyleBox; }
    TitledBox* lineEndBox() const { return m_lineEndBox; }
    LineThicknessView* lineThicknessView() const { return m_lineThicknessView; }
    QToolButton* lineStartCombo() const { return m_lineStartCombo; }
    QToolButton* lineStyleCombo() const { return m_lineStyleCombo; }
    QToolButton* lineEndCombo() const { return m_lineEndCombo; }
    QMenu* startMenu() const { return m_startMenu; }
    QMenu* styleMenu() const { return m_styleMenu; }
    QMenu* endMenu() const { return m_endMenu; }
    QLabel* title() const { return m_title; }
    QFrame* separator() const { return m_separator; }

private:
    // What one pull-down box is made of, and how its values map to items.
    struct PullDown
    {
        TitledBox** box;
        QToolButton** combo;
        QMenu** menu;
        QAction* (LinePropertyPanel::*builder)(int index);
        void (LinePropertyPanel::*action)(QObject* sender);
        // Item k stands for value k + offset.
        int offset;
        // The arrow in the middle of the button.
        bool centredArrow;
    };

    int addLineThicknessBox(bool wide, int panelHeight);
    void addLineStartBox(int panelHeight);
    void addLineStyleBox(int panelHeight);
    void addLineEndBox(int panelHeight);
    void addPullDownBox(const PullDown& which, const QString& label, int value, int panelHeight);
    QAction* createStartMenuItemForIndex(int index);
    QAction* createStyleMenuItemForIndex(int index);
    QAction* createEndMenuItemForIndex(int index);
    QAction* createMenuItem(const QImage& picture, void (LinePropertyPanel::*action)(QObject* sender));
    QImage drawLineCapPicture(int start, int end) const;
    // Item 0 takes the picture of item (when it is one of the choices) and
    // the button shows it.
    static void setFace(QToolButton* combo, QMenu* menu, int item);
    // A choice from menu: when sender is one of its items and stands for
    // another value than value, the face shows it, value takes it and the
    // window gets the notice.
    void chooseItem(QObject* sender, QMenu* menu, QToolButton* combo, int32_t& value, int offset,
                    void (IPropertyDialog::*notice)(int));
    static void showBox(TitledBox* box, bool shown);

    IPropertyDialog* m_pWindow = nullptr;
    TitledBox* m_lineThicknessBox = nullptr;
    TitledBox* m_lineStartBox = nullptr;
    TitledBox* m_lineStyleBox = nullptr;
    TitledBox* m_lineEndBox = nullptr;
    LineThicknessView* m_lineThicknessView = nullptr;
    QToolButton* m_lineStartCombo = nullptr;
    QToolButton* m_lineStyleCombo = nullptr;
    QToolButton* m_lineEndCombo = nullptr;
    QMenu* m_startMenu = nullptr;
    QMenu* m_styleMenu = nullptr;
    QMenu* m_endMenu = nullptr;
    QFrame* m_separator = nullptr;
    QLabel* m_title = nullptr;
    // The frame (x, y up, width, height) the next box is made with.
    QRect m_curLocation;
    tagLINEPROPERTY m_lineproperty;
    int m_LineStartX = 0;
    int m_LineStyleX = 0;
    int m_LineEndX = 0;
};
