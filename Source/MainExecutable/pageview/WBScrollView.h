// WBScrollView: the scroll view around a page view, with its two scroll
// bars. It never scrolls a picture: the view inside it is always as large
// as the visible area, and the bars only show the page object's numbers
// (the scrollable extent and the visible part, in page units) and turn the
// user's scrolling into a new visible part, which the view hands to the
// document's view state.
#pragma once

#include "pageview/IWhiteboardView.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class CWhiteboardView;
class QScrollBar;

class WBScrollView : public QWidget, public IWhiteboardScrollView
{
    Q_OBJECT

public:
    explicit WBScrollView(QWidget* parent = nullptr);
    WBScrollView(const WBScrollView&) = delete;
    WBScrollView& operator=(const WBScrollView&) = delete;

    // The page view shown inside; the scroll view lays it out and tells it
    // the visible part the user scrolled to. Null shows nothing.
    void setDocumentView(CWhiteboardView* view);
    // Empties the model: no extent, no visible part, no scrolling.
    void awakeFromNib();

    // IWhiteboardScrollView: the page object's report (rectangles in page
    // units); the bars show it at once.
    void setDocumentRect(const tagRECT& document, const tagRECT& visible, bool horizontal, bool vertical) override;
    void setAutohidesScrollers(bool autohide) override;
    void setHasHorizontalScroller(bool has) override;
    void setHasVerticalScroller(bool has) override;
    void setNeedsDisplay() override { update(); }

    // Shows the model on the bars.
    void reflectScrolledClipView();
    // A new visible top left, stored and passed on to the page view.
    void setVisibleOrigin(QPointF origin);
    // Keeps a visible top left inside the extent; x stays where it is
    // without horizontal scrolling.
    QPointF constrainScrollValue(float x, float y) const;

    // The parts of the bars (QAbstractSlider actions).
    void handleVerticalScroller(int action);
    void handleHorizontalScroller(int action);

    // Line, page and document-end scrolling, as the key bindings ask.
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void scrollPageUp();
    void scrollPageDown();
    void moveToBeginningOfDocument();
    void moveToEndOfDocument();

    // Page units one line or one page scrolls.
    float lineScroll() const { return kLineScroll; }
    float pageScroll() const;

    QRectF visibleRect() const { return m_visibleRect; }
    QRectF documentRect() const { return m_documentRect; }
    bool hasHorizontalScroller() const { return m_bHasHorizontalScroller; }
    bool hasVerticalScroller() const { return m_bHasVerticalScroller; }
    QScrollBar* verticalScroller() const { return m_pVertical; }
    QScrollBar* horizontalScroller() const { return m_pHorizontal; }

    static constexpr float kLineScroll = 10.0f;
    // At this knob proportion or more the vertical bar is disabled.
    static constexpr float kLargestVerticalKnob = 0.97f;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Key events that reach the scroll view go no further.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ScrollTo(QPointF point);
    void LayOut();
    // Where the bar's action takes the document's top (or left) edge, for a
    // document extent beyond the visible part; none for an action the bar
    // moves by itself.
    std::optional<qreal> ScrolledPosition(const QScrollBar& bar, int action, qreal extent) const;

    QRectF m_visibleRect;
    QRectF m_documentRect;
    bool m_bHScroll = false;
    bool m_bVScroll = false;

    CWhiteboardView* m_pDocumentView = nullptr;
    QScrollBar* m_pVertical;
    QScrollBar* m_pHorizontal;
    bool m_bHasVerticalScroller = true;
    bool m_bHasHorizontalScroller = true;
    bool m_bAutohides = false;
};
