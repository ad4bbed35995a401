// The File menu's Open Recent submenu: its entries, their order, the files
// that are gone, and Clear Menu.
#include "docwindow/RecentDocumentsMenu.h"

#include "DocWindowFakes.h"

#include "TestSupport/ScratchFolder.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class RecentDocumentsMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.IsReady());
        for (const char* folder : {"a", "b"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(scratch.File(folder))));
        for (const char* name : {"a/Fractions.vantrica", "b/Fractions.vantrica", "Weather.vantrica"})
            ASSERT_TRUE(scratch.Write(name, "lesson"));
    }
    QString Path(const char* name) { return QString::fromStdString(scratch.File(name)); }
    QStringList Titles() const
    {
        QStringList titles;
        for (QAction* item : menu.actions())
            titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return titles;
    }
    QAction* Clear() const { return menu.actions().back(); }

    ScratchFolder scratch;
    CRecordingWindowApplication app;
    QMenu menu;
};

TEST_F(RecentDocumentsMenuTest, EntriesKeepTheListsOrderLeaveOutMissingFilesAndTellSameNamesApart)
{
    struct Case
    {
        std::vector<const char*> recorded;
        QStringList titles;
    };
    const Case cases[] = {
        {{}, {}},
        {{"Weather.vantrica"}, {"Weather.vantrica"}},
        // Most recent first, as recorded.
        {{"b/Fractions.vantrica", "Weather.vantrica"}, {"Fractions.vantrica", "Weather.vantrica"}},
        {{"Weather.vantrica", "b/Fractions.vantrica"}, {"Weather.vantrica", "Fractions.vantrica"}},
        // A file that is gone (or a folder) is no entry.
        {{"gone.vantrica", "Weather.vantrica", "a"}, {"Weather.vantrica"}},
        // Two lessons of one name: each says its folder.
        {{"a/Fractions.vantrica", "Weather.vantrica", "b/Fractions.vantrica"},
         {"Fractions.vantrica \u2014 a", "Weather.vantrica", "Fractions.vantrica \u2014 b"}},
        // The name shared with a file that is gone needs no folder.
        {{"a/Fractions.vantrica", "c/Fractions.vantrica"}, {"Fractions.vantrica"}},
    };
    for (const Case& c : cases) {
        QStringList paths;
        for (const char* name : c.recorded)
            paths.append(Path(name));
        QStringList titles;
        QStringList entryPaths;
        for (const tagRECENTENTRY& entry : RecentMenuEntries(paths)) {
            titles.append(entry.title);
            entryPaths.append(entry.path);
        }
        EXPECT_EQ(titles, c.titles) << paths.join(QLatin1Char(' ')).toStdString();
        for (const QString& path : entryPaths)
            EXPECT_TRUE(paths.contains(path));
    }
}

TEST_F(RecentDocumentsMenuTest, ChoosingAnEntryOpensItsPath)
{
    app.recent = {Path("Weather.vantrica"), Path("gone.vantrica"), Path("a/Fractions.vantrica")};
    CRecentDocumentsMenu recent(&menu, &app);
    EXPECT_EQ(Titles(), (QStringList{"Weather.vantrica", "Fractions.vantrica", "-", "Clear Menu"}));
    menu.actions()[1]->trigger();
    ASSERT_FALSE(app.calls.empty());
    EXPECT_EQ(app.calls.back(), "open " + Path("a/Fractions.vantrica").toStdString());
}

TEST_F(RecentDocumentsMenuTest, TheMenuFollowsTheListEachTimeItShows)
{
    CRecentDocumentsMenu recent(&menu, &app);
    // Nothing recorded: only Clear Menu, disabled.
    EXPECT_EQ(Titles(), (QStringList{"-", "Clear Menu"}));
    EXPECT_FALSE(Clear()->isEnabled());

    app.recent = {Path("Weather.vantrica")};
    emit menu.aboutToShow();
    EXPECT_EQ(Titles(), (QStringList{"Weather.vantrica", "-", "Clear Menu"}));
    EXPECT_TRUE(Clear()->isEnabled());

    // Only files that are gone: nothing to open, but a list to clear.
    app.recent = {Path("gone.vantrica")};
    emit menu.aboutToShow();
    EXPECT_EQ(Titles(), (QStringList{"-", "Clear Menu"}));
    EXPECT_TRUE(Clear()->isEnabled());

    Clear()->trigger();
    EXPECT_EQ(app.calls, std::vector<std::string>{"clear recent"});
    emit menu.aboutToShow();
    EXPECT_EQ(Titles(), (QStringList{"-", "Clear Menu"}));
    EXPECT_FALSE(Clear()->isEnabled());
}

} // namespace
