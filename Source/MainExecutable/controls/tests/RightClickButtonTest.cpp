// The page sorter's context-menu button: its picture and where its menu
// opens.
#include "controls/RightClickButton.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class RecordingRightClickButton : public RightClickButton
{
public:
    using RightClickButton::RightClickButton;
    void popUpMenu(QPoint global) override { shownAt.push_back(global); }
    std::vector<QPoint> shownAt;
};

void PressAt(QWidget& button, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
}

TEST(RightClickButton, APressOpensItsMenuWhereItWasPressed)
{
    QMenu menu;
    RecordingRightClickButton button(QRect(0, 0, 16, 16));
    PressAt(button, QPoint(5, 6));
    EXPECT_TRUE(button.shownAt.empty()) << "no menu, no pop-up";
    button.setMenu(&menu);
    PressAt(button, QPoint(5, 6));
    EXPECT_EQ(button.shownAt, std::vector<QPoint>{button.mapToGlobal(QPoint(5, 6))});
}

TEST(RightClickButton, ShowsTheContextButtonInTheButtonColour)
{
    RightClickButton button(QRect(0, 0, 16, 16));
    const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor face = button.palette().color(QPalette::Active, QPalette::Button);
    // The face's top, shaded from the button colour, and the dark drop-down
    // mark in the middle.
    const QRgb top = shown.pixel(8, 2);
    EXPECT_LE(std::abs(qRed(top) - face.red()), 40);
    EXPECT_LE(std::abs(qGreen(top) - face.green()), 40);
    EXPECT_LT(qGray(shown.pixel(8, 8)), 60);
    // Light bevel at the top left, dark at the bottom right.
    EXPECT_GT(qGray(shown.pixel(1, 8)), qGray(shown.pixel(15, 8)));
}

} // namespace
