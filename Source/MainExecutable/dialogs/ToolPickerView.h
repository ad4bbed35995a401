// ToolPickerView: the list at the left of the properties window when it
// edits the variants of one tool kind. Each row of 52 points shows a sample
// of one variant drawn by the tool pictures (a pen stroke with the pen or
// highlighter icon, a straight line, a shape, or a line of text in the
// variant's font); the current variant is framed in blue, and a click on
// another row tells the window to switch to it. The window owns the
// variants and the icons; each drawing works on a fresh copy of a variant,
// so that the list never changes them.
#pragma once

#include <QWidget>

class CAnnotationArray;
class IPropertyDialog;
class KXGraphicsContext;
class KXImage;

class ToolPickerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 52;

    explicit ToolPickerView(const QRect& frame, QWidget* parent = nullptr);

    // Sets the list up over the window's variants (getToolAnnotations) with
    // the row of the current variant and the icons of the pen and
    // highlighter samples (either may be null).
    void createToolPickerForWindow(IPropertyDialog* window, int curSelected, KXImage* penIcon, KXImage* hiLighterIcon);
    // No row is framed, and a click on any row switches; no redraw.
    void setNoSelection() { m_iCurSelected = -1; }
    int curSelected() const { return m_iCurSelected; }
    // One row per variant of the window.
    int numberOfRows() const;
    // A click on row (negative: none).
    void handleClickOnTableItem(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawSampleCell(KXGraphicsContext& context, int row);

    IPropertyDialog* m_pWindow = nullptr;
    int m_iCurSelected = -1;
    // The window's variants; not owned.
    CAnnotationArray* m_pToolAnnotations = nullptr;
    KXImage* m_hPenIcon = nullptr;
    KXImage* m_hHilighterIcon = nullptr;
};
