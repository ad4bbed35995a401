// Translated texts, windows and menus over a German test catalogue made with
// msgfmt at build time.
#include "shell/Localization.h"
#include "shell/LocalizedWindow.h"
#include "shell/QtText.h"
#include "shell/TranslatedMainMenu.h"

#include "foundation/TestSupport/GermanTestCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every test runs under the German locale with the test catalogue as the
// program's bundle; the process's state comes back afterwards.
class LocalizationTest : public testing::Test
{
protected:
    // When the catalogue is not active, the test is skipped with the helper's message instead of
    // failing, because every expectation below needs the German texts.
    void SetUp() override
    {
        m_catalogue.emplace("shell_test", VANTRICA_TEST_LOCALE_DIR);
        if (!m_catalogue->IsActive())
            GTEST_SKIP() << GermanTestCatalogue::kMissing;
    }
    // Resetting the optional destroys the catalogue here rather than with the fixture, so the
    // process's locale and bundle state come back before the next test starts.
    void TearDown() override { m_catalogue.reset(); }

    // Held in an optional so that SetUp can build it and TearDown can destroy it at chosen points.
    std::optional<GermanTestCatalogue> m_catalogue;
};

TEST_F(LocalizationTest, KeyWithATranslationIsTranslated)
{
    // The same key goes through three entry points: the ATL-string form, converted back with
    // QStringFromAtl, and the QString form called with a narrow literal and with a QStringLiteral.
    EXPECT_EQ(QStringFromAtl(GetTranslatedString("Draw")), u"Zeichnen");
    EXPECT_EQ(GetTranslatedNSString("Draw"), u"Zeichnen");
    EXPECT_EQ(GetTranslatedNSString(QStringLiteral("Draw")), u"Zeichnen");
    // Keys are Unicode text: characters beyond ASCII are part of the key.
    EXPECT_EQ(GetTranslatedNSString(QStringLiteral("Café")), u"Kaffeehaus");
    // Non-ASCII text must also survive on the translation side, here an umlaut and the
    // one-character ellipsis.
    EXPECT_EQ(GetTranslatedNSString(QStringLiteral("Open…")), u"Öffnen…");
}

TEST_F(LocalizationTest, MissingKeyComesBackUnchanged)
{
    // Lookup is exact. A different case ("draw"), a trailing space ("Draw ") and a non-ASCII key
    // without an entry all miss, and a miss gives back the key itself through both entry points.
    for (const char* key : {"Nothing like this", "draw", "Draw ", "Ünübersetzt"}) {
        EXPECT_EQ(QStringFromAtl(GetTranslatedString(key)), QString::fromUtf8(key)) << key;
        EXPECT_EQ(GetTranslatedNSString(QString::fromUtf8(key)), QString::fromUtf8(key)) << key;
    }
    // An empty key, given as a null QString or as an empty literal, gives an empty result. In a
    // gettext catalogue the empty message id holds the header, so an empty key must not be looked
    // up like an ordinary key.
    EXPECT_EQ(GetTranslatedNSString(QString()), QString());
    EXPECT_EQ(GetTranslatedNSString(""), QString());
    // Texts that no UTF-8 key can hold exactly still come back as they were.
    const QString loneSurrogate = QStringLiteral("Draw") + QChar(0xD800);
    EXPECT_EQ(GetTranslatedNSString(loneSurrogate), loneSurrogate);
    // A C-string key would stop at the NUL and read "Draw", which has a translation. Getting back
    // the whole text rather than "Zeichnen" shows that the full text is kept.
    const QString withZero = QStringLiteral("Draw") + QChar(0) + QStringLiteral("Pen");
    EXPECT_EQ(GetTranslatedNSString(withZero), withZero);
}

TEST_F(LocalizationTest, ContextChangesNothing)
{
    // The empty context, the named contexts and a context equal to the key all behave alike: a hit
    // still translates and a miss still returns the key.
    for (const char* context : {"", "Menu", "Toolbar", "Draw"}) {
        EXPECT_EQ(QStringFromAtl(GetTranslatedString("Draw", context)), u"Zeichnen") << context;
        EXPECT_EQ(QStringFromAtl(GetTranslatedString("Untranslated", context)), u"Untranslated") << context;
    }
}

// A dialog laid out as a preferences window: two tabs, the second holding a
// table and a group box, and an untranslated label outside them.
struct PreferencesDialog
{
    // The layouts reparent every widget built below into this dialog, so the dialog owns them all.
    // The raw pointers are non-owning handles kept for the assertions.
    QDialog dialog;
    QTabWidget* tabs;
    QCheckBox* grid;
    QLabel* pageSize;
    QLabel* picture;
    QComboBox* sizes;
    QTableWidget* table;
    QGroupBox* exportBox;
    QPushButton* ok;
    QPushButton* cancel;
    QLabel* untranslated;

    PreferencesDialog()
    {
        dialog.setWindowTitle(QStringLiteral("Preferences"));
        auto* layout = new QVBoxLayout(&dialog);
        tabs = new QTabWidget;
        layout->addWidget(tabs);

        auto* general = new QWidget;
        auto* generalLayout = new QVBoxLayout(general);
        grid = new QCheckBox(QStringLiteral("Show grid"));
        pageSize = new QLabel(QStringLiteral("Page size:"));
        picture = new QLabel;
        // The label gets only a pixmap and no text, so translation must leave the picture in place
        // and must not give the label any text.
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::red);
        picture->setPixmap(pixmap);
        sizes = new QComboBox;
        sizes->addItem(QStringLiteral("Small"));
        // The user data 7 on "Large" must survive when the item's text is replaced.
        sizes->addItem(QStringLiteral("Large"), 7);
        sizes->addItem(QString());
        // The third item has no text. Its display role then becomes the integer 42, a non-string
        // value that translation must not turn into text.
        sizes->setItemData(2, 42, Qt::DisplayRole);
        for (QWidget* widget : {static_cast<QWidget*>(grid), static_cast<QWidget*>(pageSize),
                                static_cast<QWidget*>(picture), static_cast<QWidget*>(sizes)})
            generalLayout->addWidget(widget);
        tabs->addTab(general, QStringLiteral("General"));

        auto* advanced = new QWidget;
        auto* advancedLayout = new QVBoxLayout(advanced);
        // The table has three columns, but only columns 0 and 1 get header items, so column 2
        // keeps Qt's default numbered header. The cells reuse the header words to show that cells
        // stay untranslated.
        table = new QTableWidget(2, 3);
        table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Name")));
        table->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Size")));
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Name")));
        table->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Size")));
        exportBox = new QGroupBox(QStringLiteral("Export"));
        auto* boxLayout = new QHBoxLayout(exportBox);
        ok = new QPushButton(QStringLiteral("OK"));
        boxLayout->addWidget(ok);
        advancedLayout->addWidget(table);
        advancedLayout->addWidget(exportBox);
        tabs->addTab(advanced, QStringLiteral("Advanced"));

        cancel = new QPushButton(QStringLiteral("Cancel"));
        // This text has no catalogue entry and must come through unchanged.
        untranslated = new QLabel(QStringLiteral("Version 1.0"));
        layout->addWidget(cancel);
        layout->addWidget(untranslated);
    }
};

TEST_F(LocalizationTest, WindowTranslatesTitleTabsControlsAndHeaders)
{
    PreferencesDialog window;
    // Only the dialog is passed in. The expectations show that the walk reaches the tab pages, the
    // group box inside the hidden tab and the widgets of every layout.
    TranslateSelf(&window.dialog);

    EXPECT_EQ(window.dialog.windowTitle(), u"Einstellungen");
    EXPECT_EQ(window.tabs->tabText(0), u"Allgemein");
    EXPECT_EQ(window.tabs->tabText(1), u"Erweitert");
    // The tabs' pages are walked, the visible one and the hidden one alike.
    EXPECT_EQ(window.grid->text(), u"Raster zeigen");
    EXPECT_EQ(window.pageSize->text(), u"Seitengröße:");
    EXPECT_EQ(window.exportBox->title(), u"Exportieren");
    EXPECT_EQ(window.ok->text(), u"Einverstanden");
    EXPECT_EQ(window.cancel->text(), u"Abbrechen");
    EXPECT_EQ(window.untranslated->text(), u"Version 1.0");
}

TEST_F(LocalizationTest, TableHeadersAreTranslatedAndCellsAreNot)
{
    PreferencesDialog window;
    TranslateSelf(&window.dialog);

    // The catalogue's entry for "Name" differs from the key, so this proves the header was
    // translated, while the cell with the same word below stays in English.
    EXPECT_EQ(window.table->horizontalHeaderItem(0)->text(), u"Name (de)");
    EXPECT_EQ(window.table->horizontalHeaderItem(1)->text(), u"Größe");
    // A header without a title of its own keeps showing its number.
    EXPECT_EQ(window.table->model()->headerData(2, Qt::Horizontal).toInt(), 3);
    EXPECT_EQ(window.table->item(0, 0)->text(), u"Name");
    EXPECT_EQ(window.table->item(1, 1)->text(), u"Size");
}

TEST_F(LocalizationTest, ComboBoxTranslatesTextItemsOnlyAndKeepsTheirPlaceAndData)
{
    PreferencesDialog window;
    // The current index is set before translation so the test can show that replacing item texts
    // leaves the selection where it was.
    window.sizes->setCurrentIndex(1);
    TranslateSelf(&window.dialog);

    // ASSERT, because the index-based checks below mean nothing if translation added or removed
    // items.
    ASSERT_EQ(window.sizes->count(), 3);
    EXPECT_EQ(window.sizes->itemText(0), u"Klein");
    EXPECT_EQ(window.sizes->itemText(1), u"Groß");
    EXPECT_EQ(window.sizes->itemData(1).toInt(), 7);
    EXPECT_EQ(window.sizes->currentIndex(), 1);
    const QVariant number = window.sizes->itemData(2, Qt::DisplayRole);
    // Checking the type shows that the number stayed an int and did not become the string "42".
    EXPECT_EQ(number.typeId(), QMetaType::Int);
    EXPECT_EQ(number.toInt(), 42);
}

TEST_F(LocalizationTest, ImageOnlyLabelKeepsItsPicture)
{
    PreferencesDialog window;
    TranslateSelf(&window.dialog);

    EXPECT_FALSE(window.picture->pixmap().isNull());
    EXPECT_TRUE(window.picture->text().isEmpty());
}

TEST_F(LocalizationTest, WindowTitleWithoutTranslationStays)
{
    QDialog dialog;
    // The title has no catalogue entry.
    dialog.setWindowTitle(QStringLiteral("About Vantrica"));
    TranslateSelf(&dialog);
    EXPECT_EQ(dialog.windowTitle(), u"About Vantrica");
}

TEST_F(LocalizationTest, ViewTranslatesItsChildrenButNotItself)
{
    QGroupBox box(QStringLiteral("Export"));
    auto* button = new QPushButton(QStringLiteral("OK"), &box);
    // translateView translates the children of the widget it is given but not the widget itself:
    // the box title stays "Export" even though it has a translation.
    LocalizedWindow::translateView(&box);
    EXPECT_EQ(box.title(), u"Export");
    EXPECT_EQ(button->text(), u"Einverstanden");
    // Null is passed to show that the call accepts it; the test needs only that it does not crash.
    LocalizedWindow::translateView(nullptr);
}

TEST_F(LocalizationTest, TreeHeadersAreTranslated)
{
    QWidget window;
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
    // The item's cell reuses a header word to show that tree items are left alone while headers
    // are translated.
    tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Size")}));
    TranslateSelf(&window);
    EXPECT_EQ(tree->headerItem()->text(0), u"Name (de)");
    EXPECT_EQ(tree->headerItem()->text(1), u"Größe");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"Size");
}

// File > Open…, Recent > Clear Menu, with a separator between.
struct FileMenu
{
    // The title is set at construction. translateMenu later leaves it untranslated.
    QMenu file{QStringLiteral("File")};
    QAction* open;
    QMenu* recent;
    QAction* clear;

    FileMenu()
    {
        open = file.addAction(QStringLiteral("Open…"));
        // The separator sits at action index 1; the test checks this index after translation.
        file.addSeparator();
        recent = file.addMenu(QStringLiteral("Recent"));
        clear = recent->addAction(QStringLiteral("Clear Menu"));
    }
};

TEST_F(LocalizationTest, MenuTranslatesItemsAndSubmenus)
{
    FileMenu menu;
    // The expectations show that translateMenu recurses into the submenu, translating its title
    // and its actions, but leaves the menu's own title.
    LocalizedWindow::translateMenu(&menu.file);
    EXPECT_EQ(menu.open->text(), u"Öffnen…");
    EXPECT_EQ(menu.recent->title(), u"Zuletzt");
    EXPECT_EQ(menu.clear->text(), u"Menü löschen");
    // The separator is still at index 1, so translation neither dropped it nor reordered the
    // actions.
    EXPECT_TRUE(menu.file.actions().at(1)->isSeparator());
    // The menu's own title is its owner's business.
    EXPECT_EQ(menu.file.title(), u"File");
}

TEST_F(LocalizationTest, ButtonMenusAndActionsAreTranslatedThroughTheirOwners)
{
    QWidget window;
    FileMenu menu;
    auto* button = new QPushButton(QStringLiteral("Export"), &window);
    // The menu is not a child of the window. It is reachable only through the button, so
    // TranslateSelf has to follow the button's menu.
    button->setMenu(&menu.file);
    auto* toolButton = new QToolButton(&window);
    // The action has no parent and is reachable only as the tool button's default action. The tool
    // button's text follows the action, so both read "Stift" after translation.
    QAction pen(QStringLiteral("Pen"));
    toolButton->setDefaultAction(&pen);
    TranslateSelf(&window);

    EXPECT_EQ(button->text(), u"Exportieren");
    EXPECT_EQ(menu.open->text(), u"Öffnen…");
    EXPECT_EQ(menu.clear->text(), u"Menü löschen");
    EXPECT_EQ(pen.text(), u"Stift");
    EXPECT_EQ(toolButton->text(), u"Stift");
}

TEST_F(LocalizationTest, MainMenuTranslatesItsMenusButNotTheirTitles)
{
    TranslatedMainMenu bar;
    FileMenu menu;
    bar.addMenu(&menu.file);
    QAction* draw = bar.addAction(QStringLiteral("Draw"));
    // At this stage the menus' contents are translated, but the top-level menu titles and the
    // bar's own action are not.
    bar.awakeFromNib();

    EXPECT_EQ(menu.file.title(), u"File");
    EXPECT_EQ(draw->text(), u"Draw");
    EXPECT_EQ(menu.open->text(), u"Öffnen…");
    EXPECT_EQ(menu.recent->title(), u"Zuletzt");

    // The delegate translates the titles once launching has finished.
    for (QAction* item : bar.actions())
        LocalizedWindow::translateSingleObject(item);
    EXPECT_EQ(menu.file.title(), u"Ablage");
    EXPECT_EQ(draw->text(), u"Zeichnen");
}

} // namespace
