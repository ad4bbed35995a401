// PageSorterFeedbackView: the blue marker that shows, while a page is
// dragged over the page sorter, where the page will land: a bar with barbs
// at both ends along the top of a column's first cell (kind 1), across the
// edge between two cells (kind 2) or under the last page (kind 3).
#pragma once

#include <QPolygonF>
#include <QWidget>

class PageSorterFeedbackView : public QWidget
{
    Q_OBJECT

public:
    enum : unsigned
    {
        kNothing = 0,
        kColumnTop = 1,
        kBetweenPages = 2,
        kAfterLast = 3,
    };
    static constexpr quint32 kMarkerColour = 0xFF0000FFu;

    explicit PageSorterFeedbackView(QWidget* parent = nullptr);

    void setFeedbackType(unsigned type);
    unsigned feedbackType() const { return m_feedbackType; }

    // The marker's outline for a kind over a width, in the view's own
    // coordinates (y down); empty for a kind that draws nothing.
    static QPolygonF FeedbackPolygon(unsigned type, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned m_feedbackType = kNothing;
};
