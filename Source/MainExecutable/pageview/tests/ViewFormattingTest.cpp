// The view's formatting commands over a page whose selection answers set
// property reads and logs the properties put on it, a tool manager double,
// and recording pop-ups: which pop-up each command opens and with what,
// where the choices land (selection, current tool of which stream), the
// transparency menu, the background colour and the toolbar's formatting
// items.
#include "pageview/ColorPanel.h"
#include "pageview/LineStylePanel.h"
#include "pageview/WhiteboardView.h"

#include "foundation/Check.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include "ViewCommandTestDoubles.h"
#include "ViewFixture.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A selection whose reads answer what a test sets, by property number.
class CFormatSelection : public CCommandPage::CLoggingSelection
{
public:
    using CLoggingSelection::CLoggingSelection;
    // One stored reply to a property read: the HRESULT that GetSelectedItemsProperty returns, and
    // the record copied into the caller's record. The copy happens only when the value is non-null
    // and the result succeeds.
    struct Answer
    {
        HRESULT result;
        std::shared_ptr<CAnnProp> value;
    };
    // Finds the reply by the record's property id. An id with no reply reads as E_NOTIMPL, which
    // the tables below use for a property the selection cannot read. Otherwise the stored result
    // is returned, with the caller's record filled only on success.
    HRESULT GetSelectedItemsProperty(CAnnProp* property) override
    {
        auto it = answers.find(property->GetPropertyId());
        if (it == answers.end())
            return E_NOTIMPL;
        // A read that fails leaves the record as it was.
        if (it->second.value && SUCCEEDED(it->second.result))
            IgnoreResult(property->CopyFrom(*it->second.value), "test");
        return it->second.result;
    }
    // Logs the value of every record kind the formatting commands put.
    HRESULT PutSelectedItemsProperty(const CAnnProp& property) override
    {
        // Each put becomes one log line, "Put <id>=<value>". The first matching record kind writes
        // the value. A kind not listed writes nothing after the equals sign, so its line still
        // shows that a put happened.
        std::string line = "Put " + std::to_string(property.GetPropertyId()) + "=";
        // Colours are cast to int32_t before printing, so a colour with the top bit set logs as
        // negative: a no-fill choice logs as -1 in ColourChoicesGoToTheSelection. Font records log
        // their mask and the bold, italic and underline bits, so the tests can see which bit a
        // toggle meant to set.
        if (const auto* value = dynamic_cast<const CLongProp*>(&property))
            line += std::to_string(value->m_value);
        else if (const auto* colour = dynamic_cast<const CColorProp*>(&property))
            line += std::to_string(static_cast<int32_t>(colour->m_value));
        else if (const auto* cap = dynamic_cast<const CLineCapProp*>(&property))
            line += std::to_string(cap->m_value);
        else if (const auto* dash = dynamic_cast<const CDashStyleProp*>(&property))
            line += std::to_string(dash->m_value);
        else if (const auto* font = dynamic_cast<const CFontInfoProp*>(&property))
            line += "mask " + std::to_string(font->m_value.m_mask) + " b" + std::to_string(font->m_value.m_bold) +
                    " i" + std::to_string(font->m_value.m_italic) + " u" + std::to_string(font->m_value.m_underline);
        // The line goes to the page's log, the same vector the tests compare as pages.log. The
        // note's result becomes the put's result.
        return m_page.Note(line);
    }
    // Keyed by property id, so answering the same id again replaces the earlier reply. Tables rely
    // on this to reuse one view across rows.
    std::map<int, Answer> answers;
};

// The page reports the background field on every read but only logs a set, so the field stays
// 0x123456 and each set shows up as a "Background <n>" line.
class CFormatPage : public CCommandPage
{
public:
    using CCommandPage::CCommandPage;
    void GetBackgroundColor(DWORD& colour) override { colour = background; }
    HRESULT SetBackgroundColor(DWORD colour) override { return Note("Background " + std::to_string(colour)); }
    DWORD background = 0x123456;
};

class CFormatPageFactory : public CNumberedPageFactory<CFormatPage>
{
public:
    using CNumberedPageFactory::CNumberedPageFactory;
    // Points at the selection of the page made last; that page owns it. Selection() dereferences
    // it, so it is valid only after Open has made a page.
    CFormatSelection* selection = nullptr;

protected:
    // The raw pointer is taken before the unique_ptr is moved into the page, because after the
    // move `made` is empty.
    CFormatPage* MakePage(int serial, CRecordingDocument& document) override
    {
        auto* page = new CFormatPage(serial, document, log);
        auto made = std::make_unique<CFormatSelection>(*page);
        selection = made.get();
        page->UseSelection(std::move(made));
        return page;
    }
};

// DoShowNSColorPanel hands back the colour it was given. OpenColorPopup records its arguments and
// returns an empty widget.
class CRecordingColorPanel : public IColorPanel
{
public:
    DWORD DoShowNSColorPanel(DWORD colour, const CAtlString&, const CAtlString&) override { return colour; }
    std::unique_ptr<QWidget> OpenColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget*, const QPoint& topLeft,
                                            ColorChoiceAction action) override
    {
        // Every call appends, so tests clear the vector before a command and then expect exactly
        // one entry for it.
        opened.push_back(colours);
        at = topLeft;
        // The choice callback is kept so a test can call it later as if the user had picked in the
        // pop-up.
        this->action = std::move(action);
        auto popup = std::make_unique<QWidget>();
        // A non-owning pointer: the caller owns the returned widget. It lets tests compare it with
        // the view's custom pop-up, or watch it being freed.
        last = popup.get();
        return popup;
    }
    std::vector<tagCOLORPOPUP_COLORS> opened;
    QPoint at;
    ColorChoiceAction action;
    QWidget* last = nullptr;
};

// Same recording as the colour panel: every opening's current selection, its position and its
// callback, but no pointer to the returned widget.
class CRecordingLineStylePanel : public ILineStylePanel
{
public:
    std::unique_ptr<QWidget> OpenLineStylePopup(const LineStylePopupSelection& current, QWidget*, const QPoint& topLeft,
                                                LineStyleAction action) override
    {
        opened.push_back(current);
        at = topLeft;
        this->action = std::move(action);
        return std::make_unique<QWidget>();
    }
    std::vector<LineStylePopupSelection> opened;
    QPoint at;
    LineStyleAction action;
};

// Both fields stay nullopt until the view calls the matching setter, so a test can tell "never
// called" apart from a call with false or black.
class CRecordingColorButton : public IColorPropertiesButton
{
public:
    void setEnabled(bool on) override { enabled = on; }
    void setOutlineColorFromCOLORREF(COLORREF line, COLORREF fill) override { shown = {line, fill}; }
    std::optional<bool> enabled;
    std::optional<std::pair<COLORREF, COLORREF>> shown;
};

// Hands the view this toolbar's own recording button, so the colour button's state can be read
// after updateToolbar.
class CFormatToolbar : public CRecordingToolbar
{
public:
    IColorPropertiesButton* colorPropertiesButton() override { return &button; }
    CRecordingColorButton button;
};

class ViewFormattingTest : public ViewFixture
{
protected:
    // The doubles are set on the fixture before Open builds the view. After Open, the toolbar is
    // attached and the mouse location is fixed at (321,123), so every pop-up position can be
    // checked. The log is then cleared so each test sees only the puts of its own commands.
    void OpenView()
    {
        tools = &toolManager;
        colorPanel = &colours;
        lineStylePanel = &lines;
        Open(1, false, QSize(1000, 600), &pages);
        view->commandStates().setToolbarController(&toolbar);
        view->formatting().setMouseLocationSource([] { return QPoint(321, 123); });
        pages.log.clear();
    }
    // Resetting the view here destroys it while this class's members still exist; otherwise it
    // would outlive the page factory, panels and tool manager, which are destroyed before the
    // base's members.
    void TearDown() override { view.reset(); }
    CFormatSelection& Selection() { return *pages.selection; }
    // Sets the selected-item count on the most recently made page; zero means nothing selected, so
    // formatting goes to tools instead.
    void Select(UINT count) { pages.last->selected = count; }
    // Stores a shared copy of the record under its own property id. For example, Answer(S_OK,
    // CColorProp(PROP_COLOR, 0)) makes the next PROP_COLOR read succeed with 0.
    template <class Record>
    void Answer(HRESULT result, const Record& value)
    {
        Selection().answers[value.GetPropertyId()] = {result, std::make_shared<Record>(value)};
    }
    // Reads into a record preset to `start`, and the read's result is ignored. A stream whose tool
    // never had the property therefore gives back `start`, as the stream-0 check with 7 shows.
    template <class Record, typename T>
    T ToolValue(int stream, PROPERTYID id, T start)
    {
        Record record(id, start);
        IgnoreResult(toolManager.GetCurrentToolProperty(stream, &record), "test");
        return record.m_value;
    }

    CFakeToolManager toolManager;
    CFormatPageFactory pages{document};
    CFormatToolbar toolbar;
    CRecordingColorPanel colours;
    CRecordingLineStylePanel lines;
};

} // namespace

TEST_F(ViewFormattingTest, ColourPopupOffersWhatTheReadsAllow)
{
    struct Case
    {
        const char* name;
        HRESULT lineRead;
        COLORREF line;
        HRESULT fillRead;
        COLORREF fill;
        bool chooseLine;
        bool chooseFill;
        bool noFill;
    };
    // An outline that reads as kColorNoFill loses the line choice but keeps the fill. An
    // unreadable fill loses both the fill choice and no-fill. With neither readable, every choice
    // is offered and both start colours are kMixed.
    const Case cases[] = {
        {"both readable", S_OK, 0x0000FF, S_OK, 0x00FF00, true, true, true},
        {"outline none with a fill", S_OK, kColorNoFill, S_OK, 0x00FF00, false, true, true},
        {"fill unreadable", S_OK, 0x0000FF, E_NOTIMPL, 0, true, false, false},
        {"neither", E_NOTIMPL, 0, E_NOTIMPL, 0, true, true, true},
    };
    OpenView();
    Select(1);
    // One view serves all rows; both answers are replaced at the top of each row, so no row sees
    // an earlier row's reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.lineRead, CColorProp(PROP_COLOR, c.line));
        Answer(c.fillRead, CColorProp(PROP_FILL_COLOR, c.fill));
        colours.opened.clear();
        view->actions().performMenuAction("DoToolbarFormatCurrentColor:");
        ASSERT_EQ(colours.opened.size(), 1u);
        const tagCOLORPOPUP_COLORS& opened = colours.opened[0];
        EXPECT_EQ(opened.bChooseLine, c.chooseLine);
        EXPECT_EQ(opened.bChooseFill, c.chooseFill);
        EXPECT_EQ(opened.bAllowNoFill, c.noFill);
        // The line colour is compared only when it was read and offered, since an unoffered line's
        // start value is not checked here.
        if (c.lineRead == S_OK && c.chooseLine) {
            EXPECT_EQ(opened.crLine, c.line);
        }
        if (c.fillRead == S_OK) {
            EXPECT_EQ(opened.crFill, c.fill);
        }
        if (c.lineRead != S_OK && c.fillRead != S_OK) {
            EXPECT_EQ(opened.crLine, CColorProp::kMixed) << "the start values";
            EXPECT_EQ(opened.crFill, CColorProp::kMixed);
        }
        EXPECT_EQ(colours.at, QPoint(321, 123));
        // Whatever widget the panel returned is what the view keeps as its open pop-up.
        EXPECT_EQ(view->formatting().customPopup(), colours.last);
    }
}

TEST_F(ViewFormattingTest, ColourChoicesGoToTheSelection)
{
    OpenView();
    Select(2);
    Answer(S_OK, CColorProp(PROP_COLOR, 0));
    Answer(S_OK, CColorProp(PROP_FILL_COLOR, 0));
    view->formatting().DoToolbarFormatCurrentColor();
    ASSERT_TRUE(colours.action);
    // Calls the stored callback as the pop-up would, fill first. The log keeps that order, and
    // line colour 0x0000FF logs as 255.
    colours.action(CColorChoice::Fill(kColorNoFill));
    colours.action(CColorChoice::Line(0x0000FF));
    EXPECT_EQ(pages.log, (Lines{"Put 1=-1", "Put 0=255"}));
}

// Stream 3 is active and nothing is selected, so the colours, the width of 15 and transparency
// item 4 (89 in the step list) all land on stream 3's tool. Stream 0 keeps its preset 7, and the
// page logs no puts.
TEST_F(ViewFormattingTest, WithNothingSelectedColourLineAndTransparencyGoToTheActiveStreamsTool)
{
    OpenView();
    toolManager.SetTool(0, TOOL_PEN);
    toolManager.SetTool(3, TOOL_SHAPE);
    toolManager.PutActiveInputStream(3);
    view->formatting().DoToolbarFormatCurrentColor();
    colours.action(CColorChoice::Line(0x00FF00));
    colours.action(CColorChoice::Fill(0x0000FF));
    LineStylePopupSelection width;
    width.setLineWidth(15);
    view->formatting().OnLinePropertiesSelection(width);
    std::unique_ptr<QMenu> menu(view->formatting().CreateTransparencyMenu());
    view->formatting().OnSetTransparency(menu->actions().at(4));
    EXPECT_EQ((ToolValue<CColorProp, COLORREF>(3, PROP_COLOR, 7)), 0x00FF00u);
    EXPECT_EQ((ToolValue<CColorProp, COLORREF>(3, PROP_FILL_COLOR, 7)), 0x0000FFu);
    EXPECT_EQ((ToolValue<CLongProp, LONG>(3, PROP_LINE_WIDTH, 7)), 15);
    EXPECT_EQ((ToolValue<CLongProp, LONG>(3, PROP_ALPHA, 7)), 89);
    EXPECT_EQ((ToolValue<CColorProp, COLORREF>(0, PROP_COLOR, 7)), 7u) << "stream 0 untouched";
    EXPECT_TRUE(pages.log.empty());
}

// The read says bold is on, so the toggle puts bold off with only mask 1. The italic bit from the
// read is passed through but not masked in. A default read then turns each style on with masks 1,
// 2 and 4.
TEST_F(ViewFormattingTest, BoldOnASelectionTogglesTheValueRead)
{
    OpenView();
    Select(3);
    CFontInfoProp bold;
    bold.m_value.m_bold = true;
    bold.m_value.m_italic = true;
    Answer(S_OK, bold);
    view->actions().performMenuAction("DoFormatBold:");
    // Only the bold bit is valid: the italic read stays out of it.
    EXPECT_EQ(pages.log, Lines{"Put 26=mask 1 b0 i1 u0"});

    pages.log.clear();
    Answer(S_OK, CFontInfoProp());
    view->actions().performMenuAction("DoFormatBold:");
    view->actions().performMenuAction("DoFormatItalic:");
    view->actions().performMenuAction("DoFormatUnderline:");
    EXPECT_EQ(pages.log, (Lines{"Put 26=mask 1 b1 i0 u0", "Put 26=mask 2 b0 i1 u0", "Put 26=mask 4 b0 i0 u1"}));
}

// A lock value of 30 makes CheckProperty answer E_NOTIMPL without touching the record, so its size
// stays 99. Bold and underline then put nothing.
TEST_F(ViewFormattingTest, SelectionLockedInPlaceIsNotFormatted)
{
    OpenView();
    Select(1);
    Answer(S_OK, CFontInfoProp());
    Answer(S_OK, CLongProp(PROP_LOCK_FLAGS, 30));
    CFontInfoProp record;
    record.m_value.m_size = 99.0f;
    EXPECT_EQ(view->formatting().CheckProperty(&record), E_NOTIMPL);
    EXPECT_EQ(record.m_value.m_size, 99.0f) << "the record is untouched";
    view->formatting().DoFormatBold();
    view->formatting().DoFormatUnderline();
    EXPECT_TRUE(pages.log.empty());

    // Allowed to move (below 30) is formatted.
    Answer(S_OK, CLongProp(PROP_LOCK_FLAGS, 29));
    EXPECT_EQ(view->formatting().CheckProperty(&record), S_OK);
    view->formatting().DoFormatItalic();
    EXPECT_EQ(pages.log, Lines{"Put 26=mask 2 b0 i1 u0"});
}

// The active stream 2 reads underlined, so the toggle writes "not underlined" with mask 4 into
// stream 0's tool. Stream 2's own record stays underlined.
TEST_F(ViewFormattingTest, WithNothingSelectedTogglesGoToStreamZerosTool)
{
    OpenView();
    toolManager.SetTool(0, TOOL_TEXT);
    toolManager.SetTool(2, TOOL_TEXT);
    toolManager.PutActiveInputStream(2);
    CFontInfoProp underlined;
    underlined.m_value.m_underline = true;
    toolManager.SetProperty(2, underlined);
    toolManager.SetProperty(0, CFontInfoProp());
    view->formatting().DoFormatUnderline();
    // Read from the active stream's tool, written to stream 0's.
    CFontInfoProp written;
    ASSERT_EQ(toolManager.GetCurrentToolProperty(0, &written), S_OK);
    EXPECT_EQ(written.m_value.m_mask, 4u);
    EXPECT_FALSE(written.m_value.m_underline);
    CFontInfoProp kept;
    ASSERT_EQ(toolManager.GetCurrentToolProperty(2, &kept), S_OK);
    EXPECT_TRUE(kept.m_value.m_underline) << "the active stream's tool is not written";
}

TEST_F(ViewFormattingTest, LinePopupSectionsFollowTheReads)
{
    struct Case
    {
        const char* name;
        HRESULT dashRead;
        HRESULT capRead;
        bool dash;
        bool caps;
    };
    // Width is answered once, outside the loop, so every row reads 10. The dash and cap flags
    // follow only their own reads, and both ends share one result per row.
    const Case cases[] = {
        {"width only", E_NOTIMPL, E_NOTIMPL, false, false},
        {"width and dash", S_OK, E_NOTIMPL, true, false},
        {"both ends without dash", E_NOTIMPL, S_OK, false, true},
        {"all", S_OK, S_OK, true, true},
    };
    OpenView();
    Select(1);
    Answer(S_OK, CLongProp(PROP_LINE_WIDTH, 10));
    // Each row replaces the dash and both cap answers, then opens the pop-up once and checks the
    // single recorded opening.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.dashRead, CDashStyleProp(PROP_DASH_STYLE, DashStyleDot));
        Answer(c.capRead, CLineCapProp(PROP_START_CAP, LineCapArrowAnchor));
        Answer(c.capRead, CLineCapProp(PROP_END_CAP, LineCapRoundAnchor));
        lines.opened.clear();
        view->actions().performMenuAction("DoLinePropertiesMenu:");
        ASSERT_EQ(lines.opened.size(), 1u);
        const LineStylePopupSelection& current = lines.opened[0];
        EXPECT_EQ(current.getLineWidth(), 10);
        EXPECT_EQ(current.hasDashStyle(), c.dash);
        EXPECT_EQ(current.hasCapStart(), c.caps);
        EXPECT_EQ(current.hasCapEnd(), c.caps);
        if (c.dash) {
            EXPECT_EQ(current.getDashStyle(), DashStyleDot);
        }
        if (c.caps) {
            EXPECT_EQ(current.getCapStart(), LineCapArrowAnchor);
            EXPECT_EQ(current.getCapEnd(), LineCapRoundAnchor);
        }
        EXPECT_EQ(lines.at, QPoint(321, 123));
    }
}

// With nothing answered, the pop-up opens with no current values. Each choice sets one field, so
// each produces exactly one put, in choice order, and none of them is a width put.
TEST_F(ViewFormattingTest, DashOrEndChoiceLeavesTheWidthAlone)
{
    OpenView();
    Select(1);
    view->formatting().DoLinePropertiesMenu();
    ASSERT_TRUE(lines.action);
    LineStylePopupSelection dash;
    dash.setDashStyle(DashStyleDashDot);
    lines.action(dash);
    LineStylePopupSelection end;
    end.setCapEnd(LineCapDiamondAnchor);
    lines.action(end);
    LineStylePopupSelection start;
    start.setCapStart(LineCapSquareAnchor);
    lines.action(start);
    EXPECT_EQ(pages.log, (Lines{"Put 19=3", "Put 18=19", "Put 17=17"}));
}

// QPointer becomes null when its widget is deleted, so this shows the colour pop-up was freed when
// the line pop-up opened. The view then holds the new one until removePopupWindow clears it.
TEST_F(ViewFormattingTest, OpeningAPopupClosesTheOpenOne)
{
    OpenView();
    view->formatting().DoToolbarFormatCurrentColor();
    QPointer<QWidget> first = colours.last;
    ASSERT_FALSE(first.isNull());
    view->formatting().DoLinePropertiesMenu();
    EXPECT_TRUE(first.isNull()) << "closed and freed";
    ASSERT_NE(view->formatting().customPopup(), nullptr);
    view->formatting().removePopupWindow();
    EXPECT_EQ(view->formatting().customPopup(), nullptr);
}

// Six steps, from 255 down to 51. Reading step k checks only item k, and every item carries its
// step value as data.
TEST_F(ViewFormattingTest, TransparencyMenuChecksTheStepOfTheValueRead)
{
    OpenView();
    Select(1);
    const LONG steps[] = {255, 214, 170, 130, 89, 51};
    for (int read = 0; read < 6; ++read) {
        Answer(S_OK, CLongProp(PROP_ALPHA, steps[read]));
        std::unique_ptr<QMenu> menu(view->formatting().CreateTransparencyMenu());
        EXPECT_EQ(menu->title(), QStringLiteral("Transparency"));
        ASSERT_EQ(menu->actions().size(), 6);
        for (int i = 0; i < 6; ++i) {
            QAction* item = menu->actions().at(i);
            EXPECT_EQ(item->data().toLongLong(), steps[i]);
            EXPECT_TRUE(item->isEnabled());
            EXPECT_EQ(item->isChecked(), i == read) << read << " " << i;
        }
    }
    // 0, 100 and 254 fall between or outside the steps, so no item is checked.
    for (const LONG odd : {LONG{0}, LONG{100}, LONG{254}}) {
        Answer(S_OK, CLongProp(PROP_ALPHA, odd));
        std::unique_ptr<QMenu> menu(view->formatting().CreateTransparencyMenu());
        for (QAction* item : menu->actions())
            EXPECT_FALSE(item->isChecked()) << odd;
    }
    // A chosen step goes to the selection.
    std::unique_ptr<QMenu> menu(view->formatting().CreateTransparencyMenu());
    menu->actions().at(3)->trigger();
    EXPECT_EQ(pages.log, Lines{"Put 3=130"});
}

// The menu is recorded in view->menus by its title, and showing it drops the colour pop-up opened
// just before.
TEST_F(ViewFormattingTest, TransparencyMenuIsShownOverTheView)
{
    OpenView();
    view->formatting().DoToolbarFormatCurrentColor();
    view->actions().performMenuAction("DoTransparencyMenu:");
    EXPECT_EQ(view->menus, std::vector<std::string>{"Transparency"});
    EXPECT_EQ(view->formatting().customPopup(), nullptr) << "the open pop-up closes";
}

// Only the fill is offered, starting from the page's background 0x123456, with no-fill off. A line
// result is ignored; fill 0x0000FF sets the background to 255.
TEST_F(ViewFormattingTest, BackgroundColourPopupNeverOffersNoFill)
{
    OpenView();
    Select(1);
    view->actions().performMenuAction("DoSetBackgroundColor:");
    ASSERT_EQ(colours.opened.size(), 1u);
    EXPECT_FALSE(colours.opened[0].bChooseLine);
    EXPECT_TRUE(colours.opened[0].bChooseFill);
    EXPECT_FALSE(colours.opened[0].bAllowNoFill);
    EXPECT_EQ(colours.opened[0].crFill, 0x123456u);
    EXPECT_EQ(colours.at, QPoint(321, 123));
    colours.action(CColorChoice::Line(0x00FF00));
    EXPECT_TRUE(pages.log.empty()) << "only a fill result sets the colour";
    colours.action(CColorChoice::Fill(0x0000FF));
    EXPECT_EQ(pages.log, Lines{"Background 255"});
}

// With a creative pen the button is disabled and never given colours. With a shape tool it is
// enabled and shows the tool's line and fill.
TEST_F(ViewFormattingTest, ColourButtonShowsTheColoursOnlyWhenEnabled)
{
    OpenView();
    toolManager.SetTool(0, TOOL_CREATIVE_PEN);
    view->commandStates().updateToolbar(&toolbar);
    ASSERT_TRUE(toolbar.button.enabled.has_value());
    EXPECT_FALSE(*toolbar.button.enabled);
    EXPECT_FALSE(toolbar.button.shown.has_value());

    toolManager.SetTool(0, TOOL_SHAPE);
    toolManager.SetProperty(0, CColorProp(PROP_COLOR, 0x0000FF));
    toolManager.SetProperty(0, CColorProp(PROP_FILL_COLOR, 0x00FF00));
    view->commandStates().updateToolbar(&toolbar);
    EXPECT_TRUE(*toolbar.button.enabled);
    ASSERT_TRUE(toolbar.button.shown.has_value());
    EXPECT_EQ(*toolbar.button.shown, (std::pair<COLORREF, COLORREF>(0x0000FF, 0x00FF00)));
}

TEST_F(ViewFormattingTest, LineAndTransparencyItemsFollowTheirCommands)
{
    OpenView();
    QAction* lineStyle = toolbar.Add("LineStyle");
    QAction* transparency = toolbar.Add("Transparency");
    // For each tool, each item's enabled state must match the command enabler; an answer of 3
    // counts as disabled and any other answer as enabled.
    for (const TOOL tool : {TOOL_CREATIVE_PEN, TOOL_PEN, TOOL_NONE}) {
        toolManager.SetTool(0, tool);
        toolManager.SetProperty(0, CLongProp(PROP_LINE_WIDTH, 3));
        toolManager.SetProperty(0, CLongProp(PROP_ALPHA, 255));
        view->commandStates().updateToolbar(&toolbar);
        EXPECT_EQ(lineStyle->isEnabled(), view->pages().commandEnabler()->EnableCommand(ZRK_CMD_LINE_PROPERTIES) != 3)
            << tool;
        EXPECT_EQ(transparency->isEnabled(), view->pages().commandEnabler()->EnableCommand(ZRK_CMD_TRANSPARENCY) != 3)
            << tool;
    }
    // Beyond matching the enabler, these fix the expected results: a creative pen disables
    // transparency and a pen enables it.
    toolManager.SetTool(0, TOOL_CREATIVE_PEN);
    view->commandStates().updateToolbar(&toolbar);
    EXPECT_FALSE(transparency->isEnabled()) << "a creative pen has no transparency";
    toolManager.SetTool(0, TOOL_PEN);
    view->commandStates().updateToolbar(&toolbar);
    EXPECT_TRUE(transparency->isEnabled());
}
