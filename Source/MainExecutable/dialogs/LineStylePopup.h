// LineStylePopup: the palette that drops down from the page view's
// line-properties button. Up to four columns of pictures, left to right:
// the line widths (always), the dash styles (when the current record has a
// dash style), and the line starts and ends (only with both ends and a
// dash style), the current value of each column checked. Picking an entry
// dismisses the pop-up and delivers a LineStylePopupSelection in which only
// that one property is set. Placement, fading and the hover of the entries
// are those of CustomMenuWindow.
#pragma once

#include "controls/CustomMenuWindow.h"
#include "pageview/LineStylePanel.h"

#include <QImage>

#include <array>
#include <memory>
#include <vector>

class CustomMenuMatrix;
class QFrame;

class LineStylePopup : public CustomMenuWindow
{
    Q_OBJECT

public:
    // Every column's height, the space above and below the columns, and the
    // height of one row's picture.
    static constexpr int m_iMaximumHeight = 280;
    static constexpr int kColumnTop = 4;
    static constexpr int kPictureHeight = 40;
    static constexpr int kRowHeight = 39;
    static constexpr int kWidthColumn = 120;
    static constexpr int kStyleColumn = 100;
    static constexpr int kCapColumn = 50;
    // The values of the rows, top to bottom.
    static constexpr std::array<int32_t, 7> kWidths = {1, 3, 6, 10, 15, 21, 28};
    static constexpr std::array<int32_t, 5> kDashStyles = {0, 1, 2, 3, 4};
    static constexpr std::array<int32_t, 5> kCaps = {16, 17, 18, 19, 20};

    static std::unique_ptr<LineStylePopup> initWithSelection(const LineStylePopupSelection& current, QWidget* parent);
    LineStylePopup(const LineStylePopupSelection& current, QWidget* parent);
    ~LineStylePopup() override;

    // Where a choice goes; none: a choice only dismisses the pop-up.
    void setAction(LineStyleAction action) { m_action = std::move(action); }

    // The entries' actions.
    void lineWidthSelected(CustomMenuMatrix* sender);
    void lineStyleSelected(CustomMenuMatrix* sender);
    void lineStartSelected(CustomMenuMatrix* sender);
    void lineEndSelected(CustomMenuMatrix* sender);

    // The pictures of the rows, column width x 40 points.
    QImage drawLineWidth(int row, bool checked) const;
    QImage drawLineStyle(int row, bool checked) const;
    QImage drawLineStart(int row, bool checked) const;
    QImage drawLineEnd(int row, bool checked) const;

    // The columns (null where not shown) and separators, for tests.
    CustomMenuMatrix* lineWidthColumn() const { return m_LineWidth; }
    CustomMenuMatrix* lineStyleColumn() const { return m_LineStyle; }
    CustomMenuMatrix* lineStartColumn() const { return m_LineStart; }
    CustomMenuMatrix* lineEndColumn() const { return m_LineEnd; }
    const std::vector<QFrame*>& separators() const { return m_separators; }

private:
    using Picture = QImage (LineStylePopup::*)(int, bool) const;
    using Handler = void (LineStylePopup::*)(CustomMenuMatrix*);
    CustomMenuMatrix* loadColumn(int width, const int32_t* values, int rows, int32_t current, Picture picture,
                                 Handler handler);
    void loadBorder();
    QImage drawLineCap(int row, bool checked, bool atEnd) const;
    // Shows the chosen cell highlighted while the pop-up fades.
    static void highlightChoice(CustomMenuMatrix* sender);
    void sendSelection(CustomMenuMatrix* sender, void (LineStylePopupSelection::*set)(int32_t));

    int m_iCurrentX = 0;
    CustomMenuMatrix* m_LineWidth = nullptr;
    CustomMenuMatrix* m_LineStyle = nullptr;
    CustomMenuMatrix* m_LineStart = nullptr;
    CustomMenuMatrix* m_LineEnd = nullptr;
    std::vector<QFrame*> m_separators;
    LineStyleAction m_action;
};

// The line-style pop-up as the page view opens it (ILineStylePanel).
class CViewLineStylePanel : public ILineStylePanel
{
public:
    std::unique_ptr<QWidget> OpenLineStylePopup(const LineStylePopupSelection& current, QWidget* parent,
                                                const QPoint& topLeft, LineStyleAction action) override;
};
