// The page's menus under a German catalogue: titles are translated, but for
// the one item of the cloner menu, and a recognised candidate is put into
// its translated title as it stands.
#include "pageview/PageParent.h"

#include "foundation/ResourceManagerMac.h"
#include "foundation/TestSupport/GermanTestCatalogue.h"
#include "pageengine/UndoTexts.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Runs each test with the German test catalogue loaded and a whiteboard view built under it.
class TranslatedMenusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_catalogue.emplace("pageview_test", VANTRICA_TEST_LOCALE_DIR);
        // When the catalogue is not active the test is skipped rather than failed, and no view is
        // built.
        if (!m_catalogue->IsActive())
            GTEST_SKIP() << GermanTestCatalogue::kMissing;
        view = std::make_unique<CWhiteboardView>(tagWHITEBOARDVIEW_SERVICES{});
    }
    void TearDown() override
    {
        // The view is destroyed before the catalogue, while the translations it was built with are
        // still loaded.
        view.reset();
        m_catalogue.reset();
    }
    QStringList Titles(QMenu* made)
    {
        // Takes ownership of the menu passed in and deletes it on return, after reading each
        // item's text.
        std::unique_ptr<QMenu> menu(made);
        QStringList titles;
        for (QAction* item : menu->actions())
            titles << item->text();
        return titles;
    }

    std::optional<GermanTestCatalogue> m_catalogue;
    std::unique_ptr<CWhiteboardView> view;
};

TEST_F(TranslatedMenusTest, OnlyTheClonerMenuKeepsItsEnglishTitle)
{
    CPageParent* parent = view->adaptors().pageParent();
    // The cloner menu's single item keeps its English title, while the same item in the context
    // menu is translated and the context menu's first title is "Klonen".
    EXPECT_EQ(Titles(parent->CreateClonerMenu()), QStringList{QStringLiteral("Infinite Cloner")});
    tagCONTEXT_MENU_SETTINGS settings;
    const QStringList titles = Titles(parent->CreateContextMenu(settings));
    EXPECT_TRUE(titles.contains(QStringLiteral("Endlos-Kloner")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Infinite Cloner")));
    EXPECT_EQ(titles.front(), QStringLiteral("Klonen"));
}

TEST_F(TranslatedMenusTest, CandidatesGoIntoTheTranslatedTitleAsTheyStand)
{
    tagCONTEXT_MENU_SETTINGS settings;
    // The first three titles follow the three candidates in order, each in German quotes; "50%s%d"
    // shows that format signs in a candidate are copied, not expanded.
    settings.aCandidates.Add(CAtlString(u"Haus"));
    settings.aCandidates.Add(CAtlString(u"50%s%d"));
    settings.aCandidates.Add(CAtlString(u"???"));
    const QStringList titles = Titles(view->adaptors().pageParent()->CreateContextMenu(settings));
    EXPECT_EQ(titles.mid(0, 3), (QStringList{QStringLiteral("„Haus“ erkennen"), QStringLiteral("„50%s%d“ erkennen"),
                                             QStringLiteral("Nicht erkennbar")}));
}

TEST_F(TranslatedMenusTest, PageTextsForThePageAreTranslated)
{
    CAtlString text;
    // The callback fills text with the German text for the previous page.
    view->adaptors().pageParent()->GetTranslatedStringCallback(TSCALLBACK_PREVIOUS_PAGE, text);
    EXPECT_EQ(text, CAtlString(u"Vorherige Seite"));
}

TEST_F(TranslatedMenusTest, UndoTitlesAreTranslatedWordAndKind)
{
    // The word and the kind are translated separately and joined with a space.
    EXPECT_EQ(FormatUndoRedoTitle("Undo", UNDOTYPE_MOVE, GetTranslatedString), CAtlString(u"Widerrufen Bewegen"));
    EXPECT_EQ(FormatUndoRedoTitle("Redo", UNDOTYPE_MOVE, GetTranslatedString), CAtlString(u"Wiederholen Bewegen"));
    // A kind without a translation keeps its English text.
    EXPECT_EQ(FormatUndoRedoTitle("Undo", UNDOTYPE_PASTE, GetTranslatedString), CAtlString(u"Widerrufen Paste"));
    // With no kind the result is the translated word followed by a space.
    EXPECT_EQ(FormatUndoRedoTitle("Redo", UNDOTYPE_NONE, GetTranslatedString), CAtlString(u"Wiederholen "));
}

} // namespace
