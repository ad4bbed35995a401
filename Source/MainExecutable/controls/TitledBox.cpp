/*
 * Draws a properties-panel sub-box: its title, in a 12-point copy of the system title font,
 * left-aligned in a band as tall as that font's line height, and, when bordered, a one-pixel frame
 * in the palette's mid colour round the space below.
 */
#include "controls/TitledBox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

TitledBox::TitledBox(const QString& title, bool bordered, const QRect& frame, QWidget* parent)
    : QWidget(parent), m_title(title), m_bBordered(bordered)
{
    // Uses the same font that TitleWidth measures with, so a box sized by TitleWidth fits its own
    // title.
    setFont(TitleFont());
    setGeometry(frame);
}

int TitledBox::titleHeight() const
{
    return QFontMetrics(font()).height();
}

QFont TitledBox::TitleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setPointSize(kTitleFontSize);
    return font;
}

int TitledBox::TitleWidth(const QString& text)
{
    return QFontMetrics(TitleFont()).horizontalAdvance(text);
}

void TitledBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    const int band = titleHeight();
    painter.drawText(QRect(0, 0, width(), band), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (m_bBordered) {
        painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
        // The -1s keep the frame's right and bottom lines inside the widget: a 100 by 60 box with
        // a 16-pixel band frames x 0 to 99 and y 16 to 59.
        painter.drawRect(QRect(0, band, width() - 1, height() - band - 1));
    }
}
