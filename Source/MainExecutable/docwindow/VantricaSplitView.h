// CVantricaSplitView: the split view of a document window, page view on one
// side and the docked side panel on the other. It paints a light gradient
// behind its panes (the divider is drawn over it), lets its delegate (the
// window) constrain every position the user drags the divider to, and tells
// the delegate whenever its panes were resized.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// The window's side of the split view.
class ISplitViewDelegate
{
public:
    virtual ~ISplitViewDelegate() = default;
    // The divider position (the first pane's width) a drag proposes, turned
    // into the one the split view takes.
    virtual float constrainSplitPosition(float proposed, int index) = 0;
    // Sent after the panes got new sizes, whatever the cause.
    virtual void splitViewDidResizeSubviews() = 0;
};

class CVantricaSplitView : public QSplitter
{
    Q_OBJECT

public:
    explicit CVantricaSplitView(QWidget* parent = nullptr);

    void setDelegate(ISplitViewDelegate* delegate) { m_pDelegate = delegate; }
    ISplitViewDelegate* delegate() const { return m_pDelegate; }

    // The divider's width in points.
    float dividerThickness() const { return static_cast<float>(handleWidth()); }
    // The position a drag of the divider lands on after the delegate's
    // constraint.
    int constrainedPosition(int proposed, int index) const;
    // Gives the panes the widths (first pane first) and tells the delegate.
    void setPaneWidths(int first, int second);
    // Tells the delegate that the panes were laid out again.
    void adjustSubviews();

protected:
    QSplitterHandle* createHandle() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ISplitViewDelegate* m_pDelegate = nullptr;
};

// The divider: a drag moves it only to positions the window accepts.
class CVantricaSplitterHandle : public QSplitterHandle
{
    Q_OBJECT

public:
    CVantricaSplitterHandle(Qt::Orientation orientation, CVantricaSplitView* parent);

    // Moves the divider as a drag to the proposed position would.
    void dragTo(int proposed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Pick(QPoint point) const { return orientation() == Qt::Horizontal ? point.x() : point.y(); }
    // Where in the handle the press landed, so the divider does not jump.
    int m_mouseOffset = 0;
    bool m_bPressed = false;
};
