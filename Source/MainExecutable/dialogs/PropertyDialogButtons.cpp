/*
 * Builds the OK, Cancel and Help buttons along the window's bottom and connects their clicks to
 * the window's actions. Each frame is given from the bottom-left corner and converted to Qt
 * geometry using the content height.
 */
#include "dialogs/PropertyDialogButtons.h"

#include "controls/ControlDrawing.h"
#include "dialogs/LabelWidths.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kDialogButtonHeight = 25;
constexpr int kButtonMargin = 10;
// The size the labels are measured at.
constexpr float kButtonFontSize = 22.0f;

} // namespace

void CPropertyDialogButtons::build(QWidget* parent, const QString& okLabel, const QString& cancelLabel, int width,
                                   int height, const Actions& actions)
{
    const QString family = QApplication::font().family();
    // Both buttons take the larger of the two bold label widths, so OK and Cancel are always the
    // same width.
    const int bw = std::max(MeasuredLabelWidth(cancelLabel, family, kButtonFontSize, FontStyleBold),
                            MeasuredLabelWidth(okLabel, family, kButtonFontSize, FontStyleBold));

    m_ok = new QPushButton(okLabel, parent);
    m_ok->setGeometry(ControlDrawing::FrameFromBottomLeft(width - kButtonMargin - bw, kButtonMargin, bw, kDialogButtonHeight, height));
    // OK is the default, so Return triggers it; the other buttons have auto-default turned off so
    // that focus cannot take the default away.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    QObject::connect(m_ok, &QPushButton::clicked, parent, actions.ok);

    m_cancel = new QPushButton(cancelLabel, parent);
    // Cancel sits one margin and one button width to the left of OK. With a width of 600 and bw
    // 80, OK starts at 510 and Cancel at 420, which leaves a 10-point gap.
    m_cancel->setGeometry(
        ControlDrawing::FrameFromBottomLeft(width - 2 * kButtonMargin - 2 * bw, kButtonMargin, bw, kDialogButtonHeight, height));
    m_cancel->setAutoDefault(false);
    // Escape reaches the window's reject(), which cancels as this button does.
    QObject::connect(m_cancel, &QPushButton::clicked, parent, actions.cancel);

    m_help = new QPushButton(QStringLiteral("?"), parent);
    m_help->setGeometry(ControlDrawing::FrameFromBottomLeft(kButtonMargin, kButtonMargin, kDialogButtonHeight, kDialogButtonHeight, height));
    m_help->setAutoDefault(false);
    QObject::connect(m_help, &QPushButton::clicked, parent, actions.help);
}
