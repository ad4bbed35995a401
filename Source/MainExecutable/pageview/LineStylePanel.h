// The line-style pop-up as the page view reaches it: the view hands in the
// line's current values, and the pop-up delivers one choice. The dialogs
// library, which stands above the view, implements ILineStylePanel and the
// program installs it at start; tests install doubles.
#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// A line's width, dash style and two ends, each -1 when not set. Handed to
// the pop-up, it tells which columns to offer and which entries to check;
// delivered by it, exactly the one property the user chose is set.
class LineStylePopupSelection
{
public:
    static constexpr int32_t kNotSet = -1;

    void setLineWidth(int32_t width) { m_iWidth = width; }
    void setDashStyle(int32_t style) { m_dashStyle = style; }
    void setCapStart(int32_t cap) { m_lineCapStart = cap; }
    void setCapEnd(int32_t cap) { m_lineCapEnd = cap; }
    int32_t getLineWidth() const { return m_iWidth; }
    int32_t getDashStyle() const { return m_dashStyle; }
    int32_t getCapStart() const { return m_lineCapStart; }
    int32_t getCapEnd() const { return m_lineCapEnd; }
    bool hasLineWidth() const { return m_iWidth != kNotSet; }
    bool hasDashStyle() const { return m_dashStyle != kNotSet; }
    bool hasCapStart() const { return m_lineCapStart != kNotSet; }
    bool hasCapEnd() const { return m_lineCapEnd != kNotSet; }

private:
    int32_t m_iWidth = kNotSet;
    int32_t m_dashStyle = kNotSet;
    int32_t m_lineCapStart = kNotSet;
    int32_t m_lineCapEnd = kNotSet;
};

using LineStyleAction = std::function<void(const LineStylePopupSelection&)>;

class ILineStylePanel
{
public:
    virtual ~ILineStylePanel() = default;
    // Opens the line-style pop-up for current with its top-left corner at a
    // point of the screen; a choice goes to action. The owner keeps the
    // pop-up until it closes and frees it. parent is the owner's window.
    virtual std::unique_ptr<QWidget> OpenLineStylePopup(const LineStylePopupSelection& current, QWidget* parent,
                                                        const QPoint& topLeft, LineStyleAction action) = 0;
};
