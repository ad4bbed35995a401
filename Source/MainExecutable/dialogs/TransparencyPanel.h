// TransparencyPanel: the panel of the properties window in which the user
// picks how transparent the preview object is. A titled row of six square
// example cells (TransparencyView), one per step from opaque at the left to
// most transparent at the right; a click on a cell reports that step's
// opacity to the window. Each example is a picture the window's caller gave,
// or else three overlapping ellipses drawn at the step's opacity; the
// current step is framed in the selection colour.
#pragma once

#include "foundation/AtlArray.h"

#include <QWidget>

#include <array>
#include <vector>

class IPropertyDialog;
class KXGraphicsContext;
class KXImage;
class QFrame;
class QLabel;
class TransparencyPanel;

class TransparencyView : public QWidget
{
    Q_OBJECT

public:
    // As many square steps as the frame's width holds of its height.
    explicit TransparencyView(const QRect& frame, QWidget* parent = nullptr);

    void setParentPanel(TransparencyPanel* parent) { m_pParent = parent; }
    // Copies one value per step; null is ignored.
    void setTransparency(const int* values);
    // The step of a transparency becomes the current one (none when it is
    // not a step value); no redraw.
    void setCurSelected(int transparency) { m_iCurSelected = getIndexFromTransparency(transparency); }
    int curSelected() const { return m_iCurSelected; }
    int numberOfColumns() const { return m_iNumColumns; }
    // The first step of that value, or -1.
    int getIndexFromTransparency(int transparency) const;
    int getTransparencyFromIndex(int index) const;
    // The pictures to show instead of the ellipses, one per step, in order;
    // taken only when there is at least one. The pictures stay the caller's.
    void setImageArray(const CAtlArray<KXImage*>* images);
    bool hasImages() const { return !m_pTransparencyImages.empty(); }
    // A click on the step at column (row or column negative: none).
    void handleClickOnTableItem(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawTransparencyExampleAtIndex(KXGraphicsContext& context, int index);
    void drawEllipses(KXGraphicsContext& context, const QRect& cell, int transparency) const;

    TransparencyPanel* m_pParent = nullptr;
    int m_iNumColumns;
    int m_iCurSelected = 0;
    std::vector<int> m_transparency;
    std::vector<KXImage*> m_pTransparencyImages;
};

class TransparencyPanel : public QWidget
{
    Q_OBJECT

public:
    // The opacities of the six steps, left to right.
    static constexpr std::array<int, 6> kSteps = {255, 214, 170, 130, 89, 51};
    // The side of a step's cell in a wide and in a narrow panel.
    static constexpr int kWideCell = 50;
    static constexpr int kNarrowCell = 42;

    explicit TransparencyPanel(const QRect& frame, QWidget* parent = nullptr);

    // Builds the panel: the row of steps marking transparency, the title
    // above it and a rule beside the title. images (may be null) are the
    // caller's pictures, one per step. Returns the panel's new height.
    int createTransparencyPanel(bool wide, int transparency, IPropertyDialog* window,
                                const CAtlArray<KXImage*>* images);
    // Marks the step of that value (none if it is not a step) and redraws;
    // sends nothing.
    void resetTransparency(int transparency);
    // Sent by the row: passed on to the window unchanged.
    void changeTransparency(int transparency);

    // The controls, for tests.
    TransparencyView* transparencyView() const { return m_transparencyView; }
    QLabel* title() const { return m_title; }
    QFrame* separator() const { return m_separator; }

private:
    IPropertyDialog* m_pWindow = nullptr;
    TransparencyView* m_transparencyView = nullptr;
    QFrame* m_separator = nullptr;
    QLabel* m_title = nullptr;
};
