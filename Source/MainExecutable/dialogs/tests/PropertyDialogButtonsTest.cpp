// The properties window's buttons: OK and Cancel share the width of the
// wider label and stand at the bottom right, Help at the bottom left, OK is
// the default, and each button runs its own action.
#include "dialogs/PropertyDialogButtons.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PropertyDialogButtonsTest, OkAndCancelShareTheWiderLabelsWidthAtTheBottomRight)
{
    QWidget parent;
    parent.resize(600, 400);
    CPropertyDialogButtons buttons;
    buttons.build(&parent, QStringLiteral("OK"), QStringLiteral("A much longer cancel label"), 600, 400, {});
    const QRect ok = buttons.ok()->geometry();
    const QRect cancel = buttons.cancel()->geometry();
    EXPECT_EQ(ok.width(), cancel.width());
    EXPECT_GT(ok.width(), 100);
    // 10 from the right and from the bottom, 10 apart.
    EXPECT_EQ(ok.right() + 1, 600 - 10);
    EXPECT_EQ(cancel.right() + 1 + 10, ok.left());
    EXPECT_EQ(ok.bottom() + 1, 400 - 10);
    EXPECT_EQ(cancel.bottom(), ok.bottom());
    EXPECT_EQ(buttons.help()->geometry(), QRect(10, 400 - 10 - 25, 25, 25));
    EXPECT_EQ(buttons.help()->text(), QStringLiteral("?"));
    EXPECT_TRUE(buttons.ok()->isDefault());
    EXPECT_FALSE(buttons.cancel()->autoDefault());
}

TEST(PropertyDialogButtonsTest, EachButtonRunsItsAction)
{
    QWidget parent;
    parent.resize(600, 400);
    std::vector<std::string> pressed;
    CPropertyDialogButtons buttons;
    buttons.build(&parent, QStringLiteral("OK"), QStringLiteral("Cancel"), 600, 400,
                  {[&] { pressed.push_back("ok"); }, [&] { pressed.push_back("cancel"); },
                   [&] { pressed.push_back("help"); }});
    parent.show();
    QTest::mouseClick(buttons.help(), Qt::LeftButton);
    QTest::mouseClick(buttons.cancel(), Qt::LeftButton);
    QTest::mouseClick(buttons.ok(), Qt::LeftButton);
    EXPECT_EQ(pressed, (std::vector<std::string>{"help", "cancel", "ok"}));
}
