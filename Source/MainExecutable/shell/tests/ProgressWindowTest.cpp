// The progress window's Cancel: the button, Escape and closing the window
// each hide it and run the action set; hiding it from the code runs nothing.
#include "shell/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest/QtTest>

#include <gtest/gtest.h>

namespace {

QDialog* ShownProgressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(ProgressWindow, EveryWayOfCancellingRunsTheAction)
{
    const std::unique_ptr<IProgressWindow> window = CreateProgressWindow();
    int cancels = 0;
    window->setCancelAction([&] { ++cancels; });
    window->setCancelVisible(true);
    const struct
    {
        const char* name;
        void (*cancel)(QDialog&);
    } ways[] = {
        {"button", [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton); }},
        {"Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close", [](QDialog& dialog) { dialog.close(); }},
    };
    for (const auto& way : ways) {
        window->showWindow();
        QDialog* dialog = ShownProgressWindow();
        ASSERT_NE(dialog, nullptr) << way.name;
        const int before = cancels;
        way.cancel(*dialog);
        EXPECT_EQ(cancels, before + 1) << way.name;
        EXPECT_FALSE(dialog->isVisible()) << way.name;
    }

    window->showWindow();
    window->hideWindow();
    EXPECT_EQ(cancels, 3);
    // Without an action, Cancel only hides the window.
    window->setCancelAction({});
    window->showWindow();
    QTest::keyClick(ShownProgressWindow(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 3);
    EXPECT_EQ(ShownProgressWindow(), nullptr);
}

} // namespace
