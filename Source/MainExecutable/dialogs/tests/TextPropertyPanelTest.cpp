// The text panel over a fixed set of three font families: the order of the
// families, how a description is loaded (and its mask cleared), which
// style check boxes a family allows, and the mask bits of each change.
#include "RecordingPropertyDialog.h"

#include "dialogs/TextPropertyPanel.h"
#include "controls/TitledBox.h"
#include "drawing/KXFontCatalogue.h"
#include "drawing/TestSupport/TestFontSet.h"
#include "drawing/TextProperties.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Notice = RecordingPropertyDialog::Notice;

// Every field a description can ask the panel to load; Description passes it by default, so a test
// loads face, size and all three styles unless it gives its own mask (0 loads nothing).
constexpr uint32_t kLoadAll = TextPropertyPanel::kMaskFace | TextPropertyPanel::kMaskSize |
                              TextPropertyPanel::kMaskBold | TextPropertyPanel::kMaskItalic |
                              TextPropertyPanel::kMaskUnderline;
// Width of the panel's rectangle; LayoutOfTheBoxes derives the name and size boxes from it, a
// third of 330 being 110.
constexpr int kTextPanelWidth = 330;

// Builds the catalogue once, from the config file of a test font set that is constructed first and
// so outlives it; every panel in this file shares the one catalogue and its three families.
const KXFontCatalogue& Fonts()
{
    static TestFontSet set;
    static std::unique_ptr<KXFontCatalogue> catalogue = KXFontCatalogue::FromConfigFile(set.ConfigFile());
    EXPECT_NE(catalogue, nullptr);
    return *catalogue;
}

// A description with colour 0 and the given face, size and styles; its mask decides which fields
// the panel loads.
CFontInfo Description(const char16_t* face, float size, bool bold = false, bool italic = false, bool underline = false,
                      uint32_t mask = kLoadAll)
{
    CFontInfo font(CAtlString(face), 0, size, bold, italic, underline, 0x000000);
    font.m_mask = mask;
    return font;
}

// The constructor body gives the panel the catalogue before creating it over the description and
// the recording dialog, because creation fills the family menu from the catalogue; the height it
// returns is kept.
struct TextPanelHost
{
    explicit TextPanelHost(const CFontInfo& description) : font(description), panel(QRect(10, 45, kTextPanelWidth, 100))
    {
        panel.setFontCatalogue(&Fonts());
        height = panel.createTextPropertyPanel(&font, &window);
    }

    // Matches by text but skips the first action: that one shows the current face and is hidden,
    // so it is never a real choice. A missing family is reported as a failure and yields null.
    QAction* NameItem(const QString& family) const
    {
        for (QAction* item : panel.names().menu()->actions()) {
            if (item->text() == family && item != panel.names().menu()->actions().front())
                return item;
        }
        ADD_FAILURE() << family.toStdString();
        return nullptr;
    }
    // Starts at 1 to skip the hidden first item and matches the decimal text of the size, so 36
    // finds "36".
    QAction* SizeItem(int size) const
    {
        const QList<QAction*> items = panel.sizes().menu()->actions();
        for (int i = 1; i < items.size(); ++i) {
            if (items[i]->text() == QString::number(size))
                return items[i];
        }
        ADD_FAILURE() << size;
        return nullptr;
    }

    // The description the panel edits in place; tests read its flags, size, face and mask after
    // each change.
    CFontInfo font;
    // Records each notice the panel sends; an empty list means nothing was sent.
    RecordingPropertyDialog window;
    TextPropertyPanel panel;
    // Height returned by createTextPropertyPanel; LayoutOfTheBoxes expects 110 plus the title's
    // height.
    int height = 0;
};

// The titles of the choices (the face left out), joined.
std::string Choices(QMenu* menu)
{
    QStringList titles;
    // mid(1) drops the hidden first action that mirrors the current value.
    for (QAction* item : menu->actions().mid(1))
        titles << item->text();
    return titles.join(QLatin1Char('|')).toStdString();
}

// The comparison ignores case: "kestrel mono" sits between "DejaVu Serif" and "Liberation Sans",
// where a plain byte order would put the lowercase name last. stringSort answers whether its first
// argument goes before its second.
TEST(TextPropertyPanel, FamiliesAreSortedWithoutRegardToCase)
{
    TextPanelHost p(Description(u"Liberation Sans", 24));
    EXPECT_EQ(Choices(p.panel.names().menu()), "DejaVu Serif|kestrel mono|Liberation Sans");
    EXPECT_FALSE(p.panel.names().menu()->actions().front()->isVisible());
    EXPECT_TRUE(TextPropertyPanel::stringSort("apple", "Banana"));
    EXPECT_FALSE(TextPropertyPanel::stringSort("Banana", "apple"));
}

// Sixteen fixed sizes follow a hidden first item.
TEST(TextPropertyPanel, SizesAreThoseOfTheList)
{
    TextPanelHost p(Description(u"Liberation Sans", 24));
    EXPECT_EQ(Choices(p.panel.sizes().menu()), "8|9|10|11|12|14|16|18|20|22|24|26|28|36|48|72");
    EXPECT_FALSE(p.panel.sizes().menu()->actions().front()->isVisible());
}

// current() counts the hidden first item, so Liberation Sans, third family, is 3 and size 24,
// eleventh in the list, is 11. Loading clears the mask to 0 and sends no notice.
TEST(TextPropertyPanel, LoadingShowsTheDescriptionAndClearsItsMask)
{
    TextPanelHost p(Description(u"Liberation Sans", 24, true, false, true));
    EXPECT_EQ(p.panel.names().button()->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(p.panel.names().menu()->actions().front()->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(p.panel.names().current(), 3);
    EXPECT_EQ(p.panel.sizes().button()->text(), QStringLiteral("24"));
    EXPECT_EQ(p.panel.sizes().current(), 11);
    EXPECT_TRUE(p.panel.boldCheckBox()->isEnabled());
    EXPECT_TRUE(p.panel.boldCheckBox()->isChecked());
    EXPECT_TRUE(p.panel.italicCheckBox()->isEnabled());
    EXPECT_FALSE(p.panel.italicCheckBox()->isChecked());
    EXPECT_TRUE(p.panel.underlineCheckBox()->isChecked());
    EXPECT_EQ(p.font.m_mask, 0u);
    EXPECT_TRUE(p.window.notices.empty());
}

TEST(TextPropertyPanel, FieldsOutsideTheMaskAreNotLoaded)
{
    // Mask 0: the buttons stay blank and the boxes unchecked although every style flag is true.
    TextPanelHost p(Description(u"Liberation Sans", 24, true, true, true, 0));
    EXPECT_TRUE(p.panel.names().button()->text().isEmpty());
    EXPECT_TRUE(p.panel.sizes().button()->text().isEmpty());
    EXPECT_FALSE(p.panel.boldCheckBox()->isChecked());
    EXPECT_FALSE(p.panel.italicCheckBox()->isChecked());
    EXPECT_FALSE(p.panel.underlineCheckBox()->isChecked());
    // The face is still the description's: its family offers both.
    EXPECT_TRUE(p.panel.boldCheckBox()->isEnabled());
    EXPECT_TRUE(p.panel.italicCheckBox()->isEnabled());
}

TEST(TextPropertyPanel, AFaceNotInstalledShowsABlankFaceWithBoldAndItalicOffAndDisabled)
{
    // An unknown face leaves the button blank and counts the first family (index 1) as current;
    // bold and italic are unchecked and disabled in the view only, since the description's flags
    // stay true.
    TextPanelHost p(Description(u"Nowhere Grotesk", 12, true, true));
    EXPECT_TRUE(p.panel.names().button()->text().isEmpty());
    EXPECT_EQ(p.panel.names().current(), 1);
    for (QCheckBox* box : {p.panel.boldCheckBox(), p.panel.italicCheckBox()}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_TRUE(p.font.m_bold);
    EXPECT_TRUE(p.font.m_italic);
}

TEST(TextPropertyPanel, AFamilyWithoutBoldDisablesBoldAndLeavesTheFlag)
{
    // DejaVu Serif in the test set offers neither bold nor italic, so both boxes are disabled
    // while m_bold stays true.
    TextPanelHost p(Description(u"DejaVu Serif", 12, true, false));
    EXPECT_FALSE(p.panel.boldCheckBox()->isEnabled());
    EXPECT_FALSE(p.panel.boldCheckBox()->isChecked());
    EXPECT_FALSE(p.panel.italicCheckBox()->isEnabled());
    EXPECT_TRUE(p.font.m_bold);
}

TEST(TextPropertyPanel, ASizeNotInTheListShowsABlankSize)
{
    // 13 is not a listed size, so the button is blank and current falls back to 1, the size 8.
    TextPanelHost p(Description(u"Liberation Sans", 13));
    EXPECT_TRUE(p.panel.sizes().button()->text().isEmpty());
    EXPECT_EQ(p.panel.sizes().current(), 1);
    // A fraction is cut: 24.5 shows as 24.
    TextPanelHost cut(Description(u"Liberation Sans", 24.5f));
    EXPECT_EQ(cut.panel.sizes().button()->text(), QStringLiteral("24"));
}

TEST(TextPropertyPanel, ChoosingAFamilySendsFaceAndCharacterSetOnce)
{
    // Choosing the family already current sends nothing; a different one sends exactly one "font"
    // notice with 0 and leaves face and character set marked. Choosing it again sends no second
    // notice.
    TextPanelHost p(Description(u"DejaVu Serif", 12, true));
    ASSERT_FALSE(p.panel.boldCheckBox()->isEnabled());
    p.NameItem("DejaVu Serif")->trigger();
    EXPECT_TRUE(p.window.notices.empty());

    p.NameItem("Liberation Sans")->trigger();
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"font", 0}}));
    EXPECT_EQ(p.font.m_mask, TextPropertyPanel::kMaskFace | TextPropertyPanel::kMaskCharSet);
    EXPECT_EQ(std::u16string(p.font.m_face.GetString()), u"Liberation Sans");
    EXPECT_EQ(p.panel.names().button()->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(p.panel.names().current(), 3);
    // The new family has a bold face: bold is offered again.
    EXPECT_TRUE(p.panel.boldCheckBox()->isEnabled());
    EXPECT_TRUE(p.panel.italicCheckBox()->isEnabled());

    p.NameItem("Liberation Sans")->trigger();
    EXPECT_EQ(p.window.notices.size(), 1u);
}

TEST(TextPropertyPanel, WhileNoFamilyWasFoundTheFirstCountsAsCurrent)
{
    // With no family found, index 1 (DejaVu Serif) counts as current, so choosing it is no change;
    // kestrel mono is a change and is written into the face. Size 8 plays the same part for a
    // blank size.
    TextPanelHost p(Description(u"Nowhere Grotesk", 12));
    p.NameItem("DejaVu Serif")->trigger();
    EXPECT_TRUE(p.window.notices.empty());
    p.NameItem("kestrel mono")->trigger();
    EXPECT_EQ(p.window.notices.size(), 1u);
    EXPECT_EQ(std::u16string(p.font.m_face.GetString()), u"kestrel mono");

    // The same for the sizes: 8 is taken as current.
    TextPanelHost sized(Description(u"Liberation Sans", 13));
    sized.SizeItem(8)->trigger();
    EXPECT_TRUE(sized.window.notices.empty());
}

TEST(TextPropertyPanel, ChoosingASizeSendsTheSizeBitOnce)
{
    // 24 is current and sends nothing; 36 sends one notice, stores 36.0 and leaves only the size
    // bit in the mask.
    TextPanelHost p(Description(u"Liberation Sans", 24));
    p.SizeItem(24)->trigger();
    EXPECT_TRUE(p.window.notices.empty());
    p.SizeItem(36)->trigger();
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"font", 0}}));
    EXPECT_EQ(p.font.m_mask, TextPropertyPanel::kMaskSize);
    EXPECT_EQ(p.font.m_size, 36.0f);
    EXPECT_EQ(p.panel.sizes().button()->text(), QStringLiteral("36"));
}

TEST(TextPropertyPanel, OnlyItemsOfTheirOwnMenuCount)
{
    // The item handlers ignore any sender that is not an item of their own menu: an unrelated
    // object, null, an item of the other menu and the hidden first item. None sends or marks the
    // mask.
    TextPanelHost p(Description(u"Liberation Sans", 24));
    QObject stranger;
    p.panel.nameMenuItemAction(&stranger);
    p.panel.nameMenuItemAction(nullptr);
    p.panel.nameMenuItemAction(p.SizeItem(36));
    p.panel.sizeMenuItemAction(p.NameItem("DejaVu Serif"));
    p.panel.sizeMenuItemAction(p.panel.sizes().menu()->actions().front());
    EXPECT_TRUE(p.window.notices.empty());
    EXPECT_EQ(p.font.m_mask, 0u);
}

// One check box: which, and the bit it marks.
struct CheckCase
{
    // Suffix of the generated test name.
    const char* name;
    // The panel accessor that returns this case's check box.
    QCheckBox* (TextPropertyPanel::*box)() const;
    // The description's flag the box writes.
    bool CFontInfo::*flag;
    // The only bit the mask should hold after a click.
    uint32_t bit;
};

class TextPanelCheckBox : public testing::TestWithParam<CheckCase>
{};

TEST_P(TextPanelCheckBox, EachClickSetsItsFlagAndMarksItsBit)
{
    const CheckCase& c = GetParam();
    // Liberation Sans allows every style, so each box is enabled; Description starts all styles
    // false.
    TextPanelHost p(Description(u"Liberation Sans", 24));
    QCheckBox* box = (p.panel.*c.box)();
    ASSERT_TRUE(box->isEnabled());
    // Clicked near the left edge at mid-height: the first click sets the flag, the second clears
    // it, and each sends one notice while the mask keeps just this box's bit.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    EXPECT_TRUE(p.font.*c.flag);
    EXPECT_EQ(p.font.m_mask, c.bit);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    EXPECT_FALSE(p.font.*c.flag);
    EXPECT_EQ(p.font.m_mask, c.bit);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"font", 0}, {"font", 0}}));
}

// The literal bits 0x1, 0x2 and 0x4 stand for bold, italic and underline; the name lambda yields
// tests such as Styles/TextPanelCheckBox.Bold.
INSTANTIATE_TEST_SUITE_P(
    Styles, TextPanelCheckBox,
    testing::Values(CheckCase{"Bold", &TextPropertyPanel::boldCheckBox, &CFontInfo::m_bold, 0x1},
                    CheckCase{"Italic", &TextPropertyPanel::italicCheckBox, &CFontInfo::m_italic, 0x2},
                    CheckCase{"Underline", &TextPropertyPanel::underlineCheckBox, &CFontInfo::m_underline, 0x4}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(TextPropertyPanel, AMixedCheckBoxLeavesTheFlagButMarksTheBit)
{
    TextPanelHost p(Description(u"Liberation Sans", 24, true));
    // A tristate box put in the partial state: the handler keeps m_bold true yet still marks the
    // bold bit.
    p.panel.boldCheckBox()->setTristate(true);
    p.panel.boldCheckBox()->setCheckState(Qt::PartiallyChecked);
    p.panel.onBoldClicked();
    EXPECT_TRUE(p.font.m_bold);
    EXPECT_EQ(p.font.m_mask, TextPropertyPanel::kMaskBold);
}

TEST(TextPropertyPanel, ResetLoadsTheNewDescriptionWithoutSending)
{
    TextPanelHost p(Description(u"Liberation Sans", 24, true));
    CFontInfo other = Description(u"DejaVu Serif", 10, false, false, true);
    // Reset loads the other description like creation does: fields shown, mask cleared to 0,
    // nothing sent. From then on changes go into other and p.font keeps its 24.
    p.panel.resetTextProperties(&other);
    EXPECT_EQ(p.panel.names().button()->text(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(p.panel.sizes().button()->text(), QStringLiteral("10"));
    EXPECT_FALSE(p.panel.boldCheckBox()->isEnabled());
    EXPECT_TRUE(p.panel.underlineCheckBox()->isChecked());
    EXPECT_EQ(other.m_mask, 0u);
    EXPECT_TRUE(p.window.notices.empty());
    // Changes now go into the new description.
    p.SizeItem(12)->trigger();
    EXPECT_EQ(other.m_size, 12.0f);
    EXPECT_EQ(p.font.m_size, 24.0f);

    // A face that is not listed leaves the shown family as it was.
    CFontInfo absent = Description(u"Nowhere Grotesk", 10);
    // Unlike the first load, an unlisted face on reset keeps the family already shown rather than
    // blanking it.
    p.panel.resetTextProperties(&absent);
    EXPECT_EQ(p.panel.names().button()->text(), QStringLiteral("DejaVu Serif"));
}

TEST(TextPropertyPanel, LayoutOfTheBoxes)
{
    TextPanelHost p(Description(u"Liberation Sans", 24));
    const int titleHeight = p.panel.title()->height();
    // The style box is 50 high and flush with the bottom; the name and size boxes are 45 high and
    // end 58 above it; the name button fills the bottom 26 of its box.
    EXPECT_EQ(p.height, 110 + titleHeight);
    EXPECT_EQ(p.panel.height(), p.height);
    EXPECT_EQ(p.panel.title()->geometry().top(), 0);
    EXPECT_EQ(p.panel.title()->text(), QStringLiteral("Font"));
    EXPECT_EQ(p.panel.fontStyleBox()->geometry(), QRect(10, p.height - 50, kTextPanelWidth - 5, 50));
    EXPECT_TRUE(p.panel.fontStyleBox()->bordered());
    EXPECT_EQ(p.panel.fontStyleBox()->title(), QStringLiteral("Font Style"));
    // A third of 330 is 110: the name box 154 wide at 10, the size box at
    // 10 + 198, as wide as its title and 10.
    const int nameWidth = std::max(154, TitledBox::TitleWidth("Font Name:") + 10);
    EXPECT_EQ(p.panel.names().box()->geometry(), QRect(10, p.height - 58 - 45, nameWidth, 45));
    EXPECT_EQ(p.panel.sizes().box()->geometry(),
              QRect(208, p.height - 58 - 45, TitledBox::TitleWidth("Font Size:") + 10, 45));
    EXPECT_EQ(p.panel.names().button()->geometry(), QRect(0, 45 - 26, nameWidth, 26));
    // The size pull-down fits its widest entry.
    EXPECT_GE(p.panel.sizes().button()->width(), p.panel.sizes().button()->fontMetrics().horizontalAdvance("72"));
}

TEST(TextPropertyPanel, ANarrowPanelWidensTheNameBoxToItsTitle)
{
    RecordingPropertyDialog window;
    window.fontName = QStringLiteral("The name of the font family:");
    CFontInfo font = Description(u"Liberation Sans", 24);
    // At 60 wide a third is 20, so the name box takes its title's width plus 10.
    TextPropertyPanel panel(QRect(0, 0, 60, 100));
    panel.setFontCatalogue(&Fonts());
    panel.createTextPropertyPanel(&font, &window);
    EXPECT_EQ(panel.names().box()->width(), TitledBox::TitleWidth(window.fontName) + 10);
}

// The check boxes are as wide as the widest label and 30, at least 70.
TEST(TextPropertyPanel, CheckBoxWidthsFollowTheLongestLabel)
{
    {
        RecordingPropertyDialog window;
        window.bold = "B";
        window.italic = "I";
        window.underline = "U";
        CFontInfo font = Description(u"Liberation Sans", 24);
        TextPropertyPanel panel(QRect(0, 0, kTextPanelWidth, 100));
        panel.setFontCatalogue(&Fonts());
        panel.createTextPropertyPanel(&font, &window);
        const int boxHeight = panel.fontStyleBox()->height();
        // Each box is 25 high, 5 above the style box's bottom. With one-letter labels the 70
        // minimum wins: bold at 10, italic at 10 + 70 + 10 = 90, underline 8 further on at 168.
        EXPECT_EQ(panel.boldCheckBox()->geometry(), QRect(10, boxHeight - 5 - 25, 70, 25));
        EXPECT_EQ(panel.italicCheckBox()->geometry(), QRect(90, boxHeight - 5 - 25, 70, 25));
        EXPECT_EQ(panel.underlineCheckBox()->geometry(), QRect(168, boxHeight - 5 - 25, 70, 25));
    }
    {
        RecordingPropertyDialog window;
        window.underline = "Underlined with a long label";
        CFontInfo font = Description(u"Liberation Sans", 24);
        TextPropertyPanel panel(QRect(0, 0, kTextPanelWidth, 100));
        panel.setFontCatalogue(&Fonts());
        panel.createTextPropertyPanel(&font, &window);
        // A long label makes every box c wide: italic at 10 + c + 10, underline at c + 20 + c + 8.
        const int c = TitledBox::TitleWidth(window.underline) + 30;
        ASSERT_GT(c, 70);
        EXPECT_EQ(panel.boldCheckBox()->width(), c);
        EXPECT_EQ(panel.italicCheckBox()->x(), c + 20);
        EXPECT_EQ(panel.underlineCheckBox()->x(), 2 * c + 28);
        EXPECT_EQ(panel.underlineCheckBox()->text(), window.underline);
    }
}

} // namespace
