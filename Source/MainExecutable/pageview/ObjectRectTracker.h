// CVantricaRectTracker: the hatched frame with eight round handles around
// a view edited in place (the text editor). Dragging its border moves the
// view, dragging a handle resizes it; when the view changes size by itself
// (text grows as it is typed) the frame follows, but never shrinks by
// itself. It is a sibling of the edited view, laid below it, so the view
// covers its interior.
#pragma once

#include <QCursor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>

class CVantricaRectTracker : public QWidget
{
    Q_OBJECT

public:
    // Frames view, in view's parent; the tracker follows view's moves and
    // resizes until it is destroyed.
    explicit CVantricaRectTracker(QWidget* view);
    ~CVantricaRectTracker() override;

    // Handle size, border width and the margin around the view.
    static constexpr float trackerHandleSize() { return 10.0f; }

    // Handle k's square (0 top left .. 7 bottom right) and border piece j's
    // rectangle, for bounds of the given size, in tracker coordinates.
    static QRectF HandleRect(int k, QSizeF bounds);
    static QRectF BorderPieceRect(int j, QSizeF bounds);

    // The hit rectangles of the current frame, clipped to what shows
    // (empty when a piece does not show).
    const std::array<QRectF, 8>& buttonRects() const { return m_buttonRects; }
    const std::array<QRectF, 8>& moveRects() const { return m_moveRects; }
    // What the current drag does: 0 nothing, 1 move, 2 + k resize by handle k.
    int mouseAction() const { return m_iMouseAction; }

    // Refits the frame around the view; the height never shrinks.
    void resizeToFitView();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void resetCursorRects();
    void moveAndResize(QPointF point);
    bool viewIsText() const;
    const QCursor& cursorAt(QPointF point) const;

    QPointer<QWidget> m_view;
    std::array<QRectF, 8> m_buttonRects;
    std::array<QRectF, 8> m_moveRects;
    QSizeF m_minSize;
    int m_iMouseAction = 0;
    QPointF m_lastLoc;
    bool m_isInternalMoveResize = false;
};
