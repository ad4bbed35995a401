// The tool menus: their items per kind, the pen menu's shared numbering of
// pens and highlighters, the pictures and check marks drawn when a menu
// opens, and the customisation dialog's result handed to the tool manager.
#include "DefaultToolManager.h"
#include "controls/TestSupport/PanelProbes.h"

#include "annotations/AnnotationArray.h"
#include "dialogs/PropertyDialogStrings.h"
#include "dialogs/ToolMenuFactory.h"
#include "drawing/KXImage.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"
#include "pageengine/HilighterTool.h"
#include "pageengine/PenTool.h"
#include "pageengine/TextTool.h"
#include "pageengine/ToolManager.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// The pens are told apart by their colours.
COLORREF PenColour(int index)
{
    // Six colours repeat by index modulo 6; index 1 is the one later tests expect to see drawn
    // red.
    static const COLORREF colours[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};
    return colours[index % 6];
}

// Variants of every kind, as many as a test says (the default numbers
// unless it says otherwise); records what the menus ask of it.
class RecordingToolMenus : public IToolMenuManager
{
public:
    // One call of OnToolSelectedFromMenu.
    struct Selection
    {
        TOOL kind;
        int index;
        bool operator==(const Selection&) const = default;
    };
    // One call of SetCustomizedTools: the kind and the annotation type of each object in order.
    struct Customised
    {
        TOOL kind;
        std::vector<ANNOTATION_TYPE> objects;
        bool operator==(const Customised&) const = default;
    };

    // Adds counts[tool] new tools: highlighters get two colours, text tools all the same 16-point
    // Arial, every other kind pens coloured by PenColour. operator[] gives 0 for an unlisted kind,
    // so it adds none.
    void GetCopyOfToolsForMenu(TOOL tool, CAtlArray<CDrawingTool*>& tools) override
    {
        for (int i = 0; i < counts[tool]; ++i) {
            if (tool == TOOL_HIGHLIGHTER)
                tools.Add(new CHilighterTool(i == 0 ? 0x00FFFF : 0x00FF00, 21, nullptr));
            else if (tool == TOOL_TEXT)
                tools.Add(new CTextTool(CFontInfo(CAtlString(u"Arial"), 0, 16.0f, false, false, false, 0), 255));
            else
                tools.Add(
                    new CPenTool(PenColour(i), 3, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr));
        }
    }
    // An unset kind reads as 0, so variant 0 is current unless a test sets it.
    int GetCurrentSelectedToolIndex(TOOL tool) override { return selected[tool]; }
    void OnToolSelectedFromMenu(TOOL tool, int index) override { selections.push_back({tool, index}); }
    void SetCustomizedTools(TOOL tool, CAnnotationArray& objects) override
    {
        Customised call{tool, {}};
        for (size_t i = 0; i < objects.GetCount(); ++i)
            call.objects.push_back(objects[i]->GetAnnotationType());
        customised.push_back(call);
    }

    // Default variants per kind; the pen menu's 9 items are 6 pens, a separator and 2
    // highlighters.
    std::map<TOOL, int> counts = {{TOOL_PEN, 6},       {TOOL_HIGHLIGHTER, 2}, {TOOL_CREATIVE_PEN, 7}, {TOOL_ERASER, 3},
                                  {TOOL_CONNECTOR, 8}, {TOOL_SHAPE, 15},      {TOOL_TEXT, 6}};
    std::map<TOOL, int> selected;
    std::vector<Selection> selections;
    std::vector<Customised> customised;
};

struct MenuCase
{
    const char* name;
    // The factory method that builds this menu under a parent.
    QMenu* (ToolMenuFactory::*build)(QWidget*);
    const char* title;
    // Item count, separators included.
    int items;
    TOOL kind;
    // The index the last item reports when triggered.
    int lastVariant;
};

// Lets gtest show a case by its name.
void PrintTo(const MenuCase& c, std::ostream* out)
{
    *out << c.name;
}

// A factory over a recording tool manager, and a window to own its menus.
class ToolMenuFactoryTest : public testing::Test
{
protected:
    // Members are destroyed in reverse, so owner and the menus parented to it go before the
    // factory and the recorder.
    RecordingToolMenus tools;
    ToolMenuFactory factory{&tools};
    QWidget owner;
};

class ToolMenus : public ToolMenuFactoryTest, public testing::WithParamInterface<MenuCase>
{};

// Every non-separator item maps through SelectionOf and KindOf to the menu's kind and carries no
// text or shortcut.
TEST_P(ToolMenus, HoldOneItemPerVariantThatSelectsIt)
{
    const MenuCase& c = GetParam();
    QMenu* menu = (factory.*c.build)(&owner);
    EXPECT_EQ(menu->parent(), &owner);
    EXPECT_EQ(menu->title(), QString::fromUtf8(c.title));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), c.items);
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        EXPECT_EQ(ToolMenuFactory::KindOf(static_cast<ToolMenuFactory::eSelection>(ToolMenuFactory::SelectionOf(item))),
                  c.kind);
        EXPECT_TRUE(item->text().isEmpty());
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
    // The last item selects the last variant of the kind.
    items.back()->trigger();
    EXPECT_EQ(tools.selections, (std::vector<RecordingToolMenus::Selection>{{c.kind, c.lastVariant}}));
}

INSTANTIATE_TEST_SUITE_P(ToolMenuFactory, ToolMenus,
                         // The pen menu's nine items include its separator.
                         testing::Values(MenuCase{"Pen", &ToolMenuFactory::PenMenu, "Pen", 9, TOOL_PEN, 7},
                                         MenuCase{"CreativePen", &ToolMenuFactory::FancyPenMenu, "Creative Pen", 7,
                                                  TOOL_CREATIVE_PEN, 6},
                                         MenuCase{"Eraser", &ToolMenuFactory::EraserMenu, "Eraser", 3, TOOL_ERASER, 2},
                                         MenuCase{"Line", &ToolMenuFactory::LineMenu, "Line", 8, TOOL_CONNECTOR, 7},
                                         MenuCase{"Shapes", &ToolMenuFactory::ShapesMenu, "Shapes", 15, TOOL_SHAPE, 14},
                                         MenuCase{"Text", &ToolMenuFactory::TextMenu, "Text", 6, TOOL_TEXT, 5}),
                         [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// The pen menu's last item is the second highlighter: variant 7 of the pen
// kind. The other menus' last items are their last variants.
TEST_F(ToolMenuFactoryTest, PenMenuNumbersTheHighlightersAfterThePens)
{
    // Items 0–5 are pens, 6 the separator (SelectionOf gives -1), 7–8 highlighters. All report
    // TOOL_PEN with one numbering, so item 7 is 6 and item 8 is 7; GetTrueIndexOfMenuItem gives
    // the index within the item's own kind.
    QMenu* menu = factory.PenMenu(&owner);
    const QList<QAction*> items = menu->actions();
    EXPECT_TRUE(items[6]->isSeparator());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ToolMenuFactory::SelectionOf(items[i]), ToolMenuFactory::kPenSelection) << i;
    EXPECT_EQ(ToolMenuFactory::SelectionOf(items[7]), ToolMenuFactory::kHilighterSelection);
    EXPECT_EQ(ToolMenuFactory::SelectionOf(items[6]), -1);
    items[0]->trigger();
    items[5]->trigger();
    items[7]->trigger();
    items[8]->trigger();
    using S = RecordingToolMenus::Selection;
    EXPECT_EQ(tools.selections, (std::vector<S>{{TOOL_PEN, 0}, {TOOL_PEN, 5}, {TOOL_PEN, 6}, {TOOL_PEN, 7}}));
    // Counted among the highlighters alone, the first highlighter is 0.
    EXPECT_EQ(ToolMenuFactory::GetTrueIndexOfMenuItem(TOOL_HIGHLIGHTER, items[7]), 0);
    EXPECT_EQ(ToolMenuFactory::GetTrueIndexOfMenuItem(TOOL_PEN, items[3]), 3);
}

TEST_F(ToolMenuFactoryTest, OpeningAMenuDrawsEveryVariantAndChecksTheSelectedOne)
{
    // In the shared numbering 6 is the first highlighter, which sits at item 7 past the separator.
    tools.selected[TOOL_PEN] = 6;
    QMenu* menu = factory.PenMenu(&owner);
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8}) {
        ASSERT_FALSE(items[i]->icon().isNull()) << i;
        // The pen's menu size, 100 by 41, and the check column.
        EXPECT_EQ(items[i]->icon().availableSizes().value(0), QSize(131, 41)) << i;
        EXPECT_EQ(items[i]->isChecked(), i == 7) << i;
    }
    // Pen 1's stroke is red, the first highlighter's yellow.
    const QImage red = items[1]->icon().pixmap(QSize(131, 41)).toImage();
    EXPECT_TRUE(AnyPixel(red, red.rect(), [](QRgb p) { return qAlpha(p) == 255 && Near(p, qRgb(255, 0, 0), 8); }));
    const QImage yellow = items[7]->icon().pixmap(QSize(131, 41)).toImage();
    EXPECT_TRUE(AnyPixel(yellow, yellow.rect(), [](QRgb p) { return Near(p, qRgb(255, 255, 0), 8); }));

    // The check follows the tool manager each time.
    tools.selected[TOOL_PEN] = 1;
    emit menu->aboutToShow();
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[7]->isChecked());
}

TEST_F(ToolMenuFactoryTest, ItemsBeyondTheKindsVariantsAreHidden)
{
    // With only four shapes, items 4–14 stay hidden; CreateToolMenuItem gives a null picture for 4
    // and for -1, both outside 0–3.
    tools.counts[TOOL_SHAPE] = 4;
    QMenu* menu = factory.ShapesMenu(&owner);
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(items[i]->isVisible(), i < 4) << i;
    EXPECT_TRUE(factory.CreateToolMenuItem(TOOL_SHAPE, 4).isNull());
    EXPECT_TRUE(factory.CreateToolMenuItem(TOOL_SHAPE, -1).isNull());
}

TEST_F(ToolMenuFactoryTest, PicturesShowAtTheirOwnSizeInTheMenu)
{
    // The row must be at least the picture's 131 by 41, and its red stroke must span over 50
    // pixels.
    QMenu* menu = factory.PenMenu(&owner);
    emit menu->aboutToShow();
    menu->adjustSize();
    const QRect row = menu->actionGeometry(menu->actions()[1]);
    EXPECT_GE(row.height(), 41);
    EXPECT_GE(row.width(), 131);
    // The red stroke spans most of the picture's width in the menu.
    const QImage shown = Painted(*menu);
    int left = shown.width();
    int right = -1;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            if (Near(shown.pixel(x, y), qRgb(255, 0, 0), 8)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(right - left, 50);
}

// Over the real tool manager: the chosen variant becomes the current tool.
TEST(ToolMenuFactory, SelectingMakesThatVariantCurrentInTheToolManager)
{
    // Over a real manager, item 1 makes pen variant 1 current with colour property 0xFF0000; item
    // 8 makes the highlighter current, and the next show checks item 8 instead of item 1.
    DefaultToolManager defaults;
    CToolManager& manager = defaults.manager;
    ToolMenuFactory factory(&defaults.tools);
    QWidget owner;
    QMenu* menu = factory.PenMenu(&owner);
    menu->actions()[1]->trigger();
    EXPECT_EQ(manager.GetCurrentTool(0), TOOL_PEN);
    EXPECT_EQ(manager.GetCurrentSelectedToolIndex(TOOL_PEN), 1);
    CColorProp colour(PROP_COLOR, 0);
    ASSERT_EQ(manager.GetCurrentToolProperty(0, &colour), S_OK);
    EXPECT_EQ(colour.m_value, 0xFF0000u);
    menu->actions()[8]->trigger();
    EXPECT_EQ(manager.GetCurrentTool(0), TOOL_HIGHLIGHTER);
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions()[8]->isChecked());
    EXPECT_FALSE(menu->actions()[1]->isChecked());
}

// --------------------------------------------------------------- customise

// Answers the dialog with the objects it was given, changed to nothing, and
// a fixed index; records what it was asked with.
class RecordingCustomizeDialog : public IToolCustomizeDialog
{
public:
    // Records whether each picture arrived, the rectangle, title, OK label, application,
    // transparency count and manager; copies each given object into changed unaltered and returns
    // answer, where -1 cancels.
    int DoCustomizeToolDialog(const CRect& rect, const CAtlString& title, CAnnotationArray& objects,
                              CAnnotationArray& changed, KXImage* penIcon, KXImage* hilighterIcon,
                              tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                              CAtlArray<KXImage*>& transparency, ITempFileManager* manager) override
    {
        icons = {penIcon != nullptr, hilighterIcon != nullptr};
        transparencyLoaded.clear();
        for (size_t i = 0; i < transparency.GetCount(); ++i)
            transparencyLoaded.push_back(transparency[i] != nullptr);
        this->rect = rect;
        this->title = title;
        okLabel = strings.sOKString;
        this->application = application;
        transparencyImages = transparency.GetCount();
        this->manager = manager;
        for (size_t i = 0; i < objects.GetCount(); ++i) {
            given.push_back(objects[i]->GetAnnotationType());
            changed.Add(objects[i]);
        }
        return answer;
    }

    int answer = -1;
    CRect rect;
    CAtlString title;
    CAtlString okLabel;
    QApplication* application = nullptr;
    size_t transparencyImages = 0;
    // Which of the pictures the dialog got were there.
    std::pair<bool, bool> icons;
    std::vector<bool> transparencyLoaded;
    // Starts non-null so a null afterwards shows the factory passed null.
    ITempFileManager* manager = reinterpret_cast<ITempFileManager*>(1);
    std::vector<ANNOTATION_TYPE> given;
};

// answer is the index the dialog returns; customised and selections are the recorder calls
// expected afterwards.
struct CustomizeCase
{
    const char* name;
    TOOL kind;
    int answer;
    std::vector<RecordingToolMenus::Customised> customised;
    std::vector<RecordingToolMenus::Selection> selections;
};

void PrintTo(const CustomizeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A factory whose customisation dialog records what it is given and
// answers as told.
class ToolCustomizeTest : public testing::Test
{
protected:
    // Each test's factory gets the dialog first; without one canCustomize is false and nothing
    // runs.
    void SetUp() override { factory.setCustomizeDialog(&dialog); }

    RecordingToolMenus tools;
    RecordingCustomizeDialog dialog;
    ToolMenuFactory factory{&tools};
};

class ToolCustomizing : public ToolCustomizeTest, public testing::WithParamInterface<CustomizeCase>
{};

// Six pens then two highlighters, the recorder's default counts.
const std::vector<ANNOTATION_TYPE> kSixPens(6, ANNOTATION_PEN);
const std::vector<ANNOTATION_TYPE> kTwoHilighters(2, ANNOTATION_HILIGHTER);

// The pen dialog's eight objects come back as a pens call and a highlighters call. Index 7 is past
// the six pens, so it selects highlighter 7 − 6 = 1; 12 is past all eight, so pen 0; -1 changes
// nothing. Shapes arrive as pen annotations because the recorder builds pens for that kind.
TEST_P(ToolCustomizing, AcceptedAnswersGoToTheToolManagerSplitIntoKinds)
{
    const CustomizeCase& c = GetParam();
    dialog.answer = c.answer;
    factory.invokeCustomizeDialogForTool(c.kind);
    EXPECT_EQ(tools.customised, c.customised);
    EXPECT_EQ(tools.selections, c.selections);
}

INSTANTIATE_TEST_SUITE_P(
    ToolMenuFactory, ToolCustomizing,
    testing::Values(
        CustomizeCase{"APen", TOOL_PEN, 2, {{TOOL_PEN, kSixPens}, {TOOL_HIGHLIGHTER, kTwoHilighters}}, {{TOOL_PEN, 2}}},
        // The second highlighter: the highlighter kind, at its place among them.
        CustomizeCase{"AHighlighter",
                      TOOL_PEN,
                      7,
                      {{TOOL_PEN, kSixPens}, {TOOL_HIGHLIGHTER, kTwoHilighters}},
                      {{TOOL_HIGHLIGHTER, 1}}},
        // An index past the objects chooses the first pen.
        CustomizeCase{
            "PastTheEnd", TOOL_PEN, 12, {{TOOL_PEN, kSixPens}, {TOOL_HIGHLIGHTER, kTwoHilighters}}, {{TOOL_PEN, 0}}},
        CustomizeCase{"Cancelled", TOOL_PEN, -1, {}, {}},
        CustomizeCase{"AShape",
                      TOOL_SHAPE,
                      3,
                      {{TOOL_SHAPE, std::vector<ANNOTATION_TYPE>(15, ANNOTATION_PEN)}},
                      {{TOOL_SHAPE, 3}}},
        CustomizeCase{"ShapesCancelled", TOOL_SHAPE, -1, {}, {}}),
    [](const testing::TestParamInfo<CustomizeCase>& info) { return std::string(info.param.name); });

TEST_F(ToolCustomizeTest, CustomizeDialogGetsTheKindsVariantsTitleAndLabels)
{
    // The pen dialog gets a 600 by 400 rectangle at 100,100, six transparency steps, a null
    // manager and the pens followed by the highlighters.
    factory.penMenuCustomize();
    EXPECT_EQ(dialog.rect, CRect(100, 100, 700, 500));
    EXPECT_EQ(dialog.title, CAtlString(u"Customize Pens and Highlighters"));
    EXPECT_EQ(dialog.okLabel, CAtlString(u"OK"));
    EXPECT_EQ(dialog.application, qApp);
    EXPECT_EQ(dialog.transparencyImages, 6u);
    EXPECT_EQ(dialog.manager, nullptr);
    std::vector<ANNOTATION_TYPE> pensThenHilighters = kSixPens;
    pensThenHilighters.insert(pensThenHilighters.end(), kTwoHilighters.begin(), kTwoHilighters.end());
    EXPECT_EQ(dialog.given, pensThenHilighters);

    // Each other customise entry point passes its own title.
    for (const auto& [customize, title] : {std::pair(&ToolMenuFactory::lineMenuCustomize, u"Customize Lines"),
                                           std::pair(&ToolMenuFactory::shapesMenuCustomize, u"Customize Shapes"),
                                           std::pair(&ToolMenuFactory::textMenuCustomize, u"Customize Text")}) {
        (factory.*customize)();
        EXPECT_EQ(dialog.title, CAtlString(title));
    }
}

TEST_F(ToolMenuFactoryTest, WithoutACustomizeDialogNothingRuns)
{
    // No dialog set: customising records neither tools nor a selection.
    EXPECT_FALSE(factory.canCustomize());
    factory.penMenuCustomize();
    EXPECT_TRUE(tools.customised.empty());
    EXPECT_TRUE(tools.selections.empty());
}

// A scratch folder holding some of the pictures the customisation dialog
// takes, as the program's bundle, for one test.
class ScratchPictureFolder
{
public:
    // m_folder is declared before m_bundle, so the directory exists before the bundle points at it
    // and is removed only after the bundle ends. Each picture is a 16 by 16 red PNG named after
    // the given stem.
    explicit ScratchPictureFolder(std::initializer_list<const char*> pictures)
        : m_bundle(tagRESOURCE_BUNDLE{.textDomain = {},
                                      .localeFolder = {},
                                      .resourceFolder = m_folder.path().toStdString(),
                                      .programFolder = {}})
    {
        for (const char* name : pictures) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            EXPECT_TRUE(picture.save(m_folder.filePath(QString::fromUtf8(name) + QStringLiteral(".png"))));
        }
    }

private:
    QTemporaryDir m_folder;
    ScopedResourceBundle m_bundle;
};

TEST(ToolMenuFactory, TransparencyArrayHoldsOneEntryPerStepNullWhereMissing)
{
    const ScratchPictureFolder pictures({"Transparency_Fade1_32X32", "Transparency_Fade4_32X32"});
    CAtlArray<KXImage*> images;
    // Six entries, one per fade step 1–6, null where the file is missing: Fade1 and Fade4 fill
    // positions 0 and 3. The caller deletes each entry; width 16 shows the file's own size is
    // used.
    CreateTransparentImageArray(images);
    ASSERT_EQ(images.GetCount(), 6u);
    std::vector<bool> loaded;
    for (size_t i = 0; i < images.GetCount(); ++i) {
        loaded.push_back(images[i] != nullptr);
        if (images[i] != nullptr) {
            EXPECT_EQ(images[i]->GetWidth(), 16u) << i;
        }
        delete images[i];
    }
    EXPECT_EQ(loaded, (std::vector<bool>{true, false, false, true, false, false}));
}

TEST_F(ToolCustomizeTest, CustomizeDialogGetsTheInstalledPictures)
{
    {
        // The pictures exist only during the call. Fade6 fills the last entry, and with just the
        // pen picture installed both icon pointers arrive non-null.
        const ScratchPictureFolder pictures({"Toolbar_Pen_16x16", "Transparency_Fade6_32X32"});
        factory.lineMenuCustomize();
    }
    EXPECT_EQ(dialog.icons, std::pair(true, true));
    EXPECT_EQ(dialog.transparencyLoaded, (std::vector<bool>{false, false, false, false, false, true}));
    // Without the pictures the dialog still runs, without them.
    {
        const ScratchPictureFolder pictures({});
        factory.lineMenuCustomize();
    }
    EXPECT_EQ(dialog.icons, std::pair(false, false));
    EXPECT_EQ(dialog.transparencyLoaded, std::vector<bool>(6, false));
}

} // namespace
