// The titled pull-down of the font panel: choosing by text, which picks
// count as new, and what a pick hands back.
#include "controls/TitledPullDown.h"

#include "controls/TitledBox.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each fixture makes a 300 by 100 parent holding a "Size" pull-down with the choices 8, 10 and 12,
// whose pick callback stores every item it receives in picked, in order.
struct PullDownHost
{
    PullDownHost()
    {
        parent.resize(300, 100);
        pullDown.build(&parent, QStringLiteral("Size"), QRect(10, 10, 120, 45));
        for (const char* size : {"8", "10", "12"})
            pullDown.addChoice(QString::fromLatin1(size), &parent, [this](QObject* item) { picked.push_back(item); });
    }
    QWidget parent;
    CTitledPullDown pullDown;
    std::vector<QObject*> picked;
};

} // namespace

TEST(TitledPullDownTest, TheBoxHoldsTheButtonAndTheFaceIsNotAChoice)
{
    PullDownHost h;
    ASSERT_NE(h.pullDown.box(), nullptr);
    EXPECT_EQ(h.pullDown.button()->parentWidget(), h.pullDown.box());
    EXPECT_EQ(h.pullDown.button()->height(), CTitledPullDown::kPullDownHeight);
    // The menu holds four actions: the face at index 0 and then the three choices, and current()
    // starts at 1, the first choice "8".
    EXPECT_EQ(h.pullDown.menu()->actions().size(), 4);
    EXPECT_EQ(h.pullDown.current(), 1);
    EXPECT_EQ(h.pullDown.newChoice(h.pullDown.menu()->actions().front()), -1);
}

TEST(TitledPullDownTest, SelectingByTextShowsTheChoiceOnTheFace)
{
    PullDownHost h;
    EXPECT_TRUE(h.pullDown.select(QStringLiteral("12")));
    // "12" is the third choice, so current() is 3 and both the button and the face action take its
    // text.
    EXPECT_EQ(h.pullDown.current(), 3);
    EXPECT_EQ(h.pullDown.button()->text(), QStringLiteral("12"));
    EXPECT_EQ(h.pullDown.menu()->actions().front()->text(), QStringLiteral("12"));
    // Text that is no choice leaves everything as it was.
    EXPECT_FALSE(h.pullDown.select(QStringLiteral("11")));
    EXPECT_EQ(h.pullDown.current(), 3);
    EXPECT_EQ(h.pullDown.button()->text(), QStringLiteral("12"));
    EXPECT_TRUE(h.picked.empty());
}

TEST(TitledPullDownTest, OnlyAnotherChoiceOfThisMenuIsNew)
{
    PullDownHost h;
    PullDownHost other;
    const QList<QAction*> items = h.pullDown.menu()->actions();
    // items[1] is the current choice, so it is not new; items[2] is new and gives back its index,
    // 2.
    EXPECT_EQ(h.pullDown.newChoice(items[1]), -1);
    EXPECT_EQ(h.pullDown.newChoice(items[2]), 2);
    // An action from another pull-down's menu and a widget that is no action both give -1.
    EXPECT_EQ(h.pullDown.newChoice(other.pullDown.menu()->actions()[2]), -1);
    EXPECT_EQ(h.pullDown.newChoice(&h.parent), -1);

    items[2]->trigger();
    EXPECT_EQ(h.picked, (std::vector<QObject*>{items[2]}));
    // After take(2), choice 2 is current: it is no longer new, and the face shows "10".
    h.pullDown.take(2);
    EXPECT_EQ(h.pullDown.newChoice(items[2]), -1);
    EXPECT_EQ(h.pullDown.button()->text(), QStringLiteral("10"));
}
