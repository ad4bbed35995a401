// The format panel over an edit control: the controls it shows for a read
// format, and the formats its controls apply.
#include "RichTextTestSupport.h"

#include "drawing/TextProperties.h"
#include "pageview/ColorPanel.h"
#include "pageview/RichTextToolbar.h"
#include "pageview/VantricaRichEditCtrl.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using namespace RichTextTest;

namespace {

// Drives the whole format panel, both from read formats and over a live edit control. The
// parameterised cases fill a CFontInfo, adding kFace to the mask only when a family is given, pass
// it to updateUIWithValues, and compare each button's enabled and on state with the expected
// columns. The fixture tests connect the panel to an edit control holding "hello world", act
// through the controls or the handlers, and read the character formats back. A recording colour
// panel captures the pop-up requests, the choice action and how long each pop-up lives.
constexpr uint32_t kFace = 0x20000000;

// "Plain" has no bold face, "Slanted" only an italic one; others have both.
std::pair<bool, bool> TestFaces(const QString& family)
{
    if (family == QLatin1String("Plain"))
        return {false, true};
    if (family == QLatin1String("Slanted"))
        return {false, true};
    return {true, true};
}

struct PanelCase
{
    const char* name;
    const char16_t* face; // null: the family varies
    uint32_t mask;
    bool bold, italic, underline, subscript, superscript;
    int32_t alignment;
    bool validAlign;
    // Expected: enabled and on of bold and italic, underline on, the
    // alignment button on (0 none, 1 left, 2 centre, 3 right), the script
    // buttons on.
    bool boldEnabled, boldOn, italicEnabled, italicOn, underlineOn;
    int alignOn;
    bool subscriptOn, superscriptOn;
};

// gtest calls this to print a case in failure output, so a failing case is shown by its name
// alone.
void PrintTo(const PanelCase& c, std::ostream* out)
{
    *out << c.name;
}

class PanelStates : public testing::TestWithParam<PanelCase>
{};

TEST_P(PanelStates, ShowTheReadFormat)
{
    const PanelCase& c = GetParam();
    CRichEditToolBar panel(nullptr, TestFaces);
    CFontInfo font;
    if (c.face != nullptr)
        font.m_face = CAtlString(c.face);
    // Without a face, the family bit is left out of the mask, as for a selection that spans
    // several families.
    font.m_mask = c.mask | (c.face != nullptr ? kFace : 0);
    font.m_bold = c.bold;
    font.m_italic = c.italic;
    font.m_underline = c.underline;
    font.m_subscript = c.subscript;
    font.m_superscript = c.superscript;
    panel.updateUIWithValues(font, c.alignment, c.validAlign, 0, true);

    EXPECT_EQ(panel.controls().boldButton()->isEnabled(), c.boldEnabled);
    EXPECT_EQ(panel.IsBold(), c.boldOn);
    EXPECT_EQ(panel.CanBold(), c.boldEnabled);
    EXPECT_EQ(panel.controls().italicButton()->isEnabled(), c.italicEnabled);
    EXPECT_EQ(panel.IsItalic(), c.italicOn);
    EXPECT_TRUE(panel.controls().underlineButton()->isEnabled());
    EXPECT_EQ(panel.IsUnderline(), c.underlineOn);
    // Folds the three alignment buttons into one number with the same coding as alignOn, or 0 when
    // none is on.
    const int alignOn = panel.controls().alignLeftButton()->state() == CTriStateButton::On     ? 1
                        : panel.controls().alignCenterButton()->state() == CTriStateButton::On ? 2
                        : panel.controls().alignRightButton()->state() == CTriStateButton::On  ? 3
                                                                                    : 0;
    EXPECT_EQ(alignOn, c.alignOn);
    EXPECT_EQ(panel.controls().subscriptButton()->state() == CTriStateButton::On, c.subscriptOn);
    EXPECT_EQ(panel.controls().superscriptButton()->state() == CTriStateButton::On, c.superscriptOn);
}

// As the expectations read, alignment 0 lights left, 1 lights right, 2 lights centre, 3 lights
// none and 4 lights left, and no alignment lights anything when validAlign is false. The
// mixed-family case keeps bold enabled and on. The case with both script flags expects only
// superscript to be on.
INSTANTIATE_TEST_SUITE_P(
    Formats, PanelStates,
    testing::Values(
        PanelCase{"bold face", u"Sans", 0x7, true, false, true, false, false, 0, true, true, true, true, false, true, 1,
                  false, false},
        PanelCase{"no bold face", u"Plain", 0x7, true, true, false, false, false, 2, true, false, false, true, true,
                  false, 2, false, false},
        PanelCase{"mixed family", nullptr, 0x7, true, true, false, false, false, 1, true, true, true, true, true,
                  false, 3, false, false},
        PanelCase{"mixed bold and underline", u"Sans", 0x2, true, false, true, false, false, 4, true, true, false,
                  true, false, false, 1, false, false},
        PanelCase{"both script flags", u"Sans", 0x7, false, false, false, true, true, 3, true, true, false, true,
                  false, false, 0, false, true},
        PanelCase{"subscript", u"Sans", 0x7, false, false, false, true, false, 0, false, true, false, true, false,
                  false, 0, true, false}),
    [](const testing::TestParamInfo<PanelCase>& info) {
        // Parameter names may hold only letters, digits and underscores, so each space in a case
        // name becomes an underscore.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

class PanelOnText : public testing::Test
{
protected:
    // Every fixture test starts with all 11 characters of "hello world" selected, so At(0) and
    // At(10) are its first and last characters.
    PanelOnText() : m_control(QRectF(0, 0, 300, 100)), m_panel(nullptr, TestFaces)
    {
        SetLines(m_control.document(), {"hello world"});
        m_control.SetSelectedRange({0, 11});
    }

    QTextCharFormat At(int32_t index) { return CRichTextStorage(m_control.document()).AttributesAt(index); }

    CVantricaRichEditCtrl m_control;
    CRichEditToolBar m_panel;
};

TEST_F(PanelOnText, SizeListAtScaleOneHasTheEmptyEntryAndThePresets)
{
    m_panel.connectToTextView(&m_control, 1.0f);
    QStringList items;
    for (int i = 0; i < m_panel.controls().fontSizeBox()->count(); ++i)
        items << m_panel.controls().fontSizeBox()->itemText(i);
    // The empty first entry stands for no size in common and comes ahead of the preset sizes.
    EXPECT_EQ(items, QStringList({"", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                                  "48", "72"}));
    // The text is 20 points: its item is selected.
    EXPECT_EQ(m_panel.controls().fontSizeBox()->currentText(), QStringLiteral("20"));
}

TEST_F(PanelOnText, SizeChosenAtScaleTwoAppliesTheUnscaledHeight)
{
    m_panel.connectToTextView(&m_control, 2.0f);
    // 20-point text shows as 40.
    EXPECT_EQ(m_panel.controls().fontSizeBox()->currentText(), QStringLiteral("40"));
    const int index = m_panel.controls().fontSizeBox()->findText(QStringLiteral("24"));
    ASSERT_GE(index, 0);
    m_panel.controls().fontSizeBox()->setCurrentIndex(index);
    // The box is set directly, so the handler is called by hand. The 24 shown at scale 2 applies
    // 24 / 2 = 12 points to the whole selection.
    m_panel.OnFontSizeChange();
    EXPECT_EQ(At(0).fontPointSize(), 12.0);
    EXPECT_EQ(At(10).fontPointSize(), 12.0);
}

TEST_F(PanelOnText, TypedTextThatIsNoSizeChangesNothing)
{
    m_panel.connectToTextView(&m_control, 1.0f);
    // Text that reads as no number is ignored, which leaves the 20-point size set by SetLines.
    m_panel.controls().fontSizeBox()->setEditText(QStringLiteral("big"));
    m_panel.OnFontSizeChange();
    EXPECT_EQ(At(0).fontPointSize(), 20.0);
}

TEST_F(PanelOnText, PressingAMixedBoldAppliesBold)
{
    m_panel.connectToTextView(&m_control, 1.0f);
    ASSERT_FALSE(m_panel.IsBold());
    // Clicking a mixed button applies bold across the whole selection rather than turning it off.
    m_panel.controls().boldButton()->setState(CTriStateButton::Mixed);
    m_panel.controls().boldButton()->click();
    EXPECT_TRUE(CRichEditAttributes::IsBold(At(0).font()));
    EXPECT_TRUE(CRichEditAttributes::IsBold(At(10).font()));
    EXPECT_TRUE(m_panel.IsBold());
    // The Format menu's toggle turns it off again.
    m_panel.ToggleBold(nullptr);
    EXPECT_FALSE(CRichEditAttributes::IsBold(At(0).font()));
}

TEST_F(PanelOnText, FamilyChoiceAppliesTheFace)
{
    m_panel.connectToTextView(&m_control, 1.0f);
    const int index = m_panel.controls().fontFamilyBox()->findText(QStringLiteral("DejaVu Sans"));
    if (index < 0)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    m_panel.controls().fontFamilyBox()->setCurrentIndex(index);
    m_panel.OnFontFamilyChange();
    EXPECT_EQ(At(0).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    // After a family is applied, the family box still keeps an empty first entry.
    EXPECT_EQ(m_panel.controls().fontFamilyBox()->itemText(0), QString());
}

TEST_F(PanelOnText, ColourResultWithoutLineColorChangesNothing)
{
    m_panel.connectToTextView(&m_control, 1.0f);
    // Only a line choice colours the text, and a fill choice is dropped. The line COLORREF
    // 0x0000FF keeps red in its low byte and becomes QColor(255, 0, 0).
    m_panel.OnTextColorSelection(CColorChoice::Fill(0xFF));
    EXPECT_EQ(At(0).foreground().color(), QColor(Qt::black));
    m_panel.OnTextColorSelection(CColorChoice::Line(0x0000FF));
    EXPECT_EQ(At(0).foreground().color(), QColor(255, 0, 0));
}

// The colour pop-ups the panel asks for, each a plain widget.
class CRecordingColorPanel : public IColorPanel
{
public:
    // Hands back the colour passed in, unchanged.
    DWORD DoShowNSColorPanel(DWORD colour, const CAtlString&, const CAtlString&) override { return colour; }
    std::unique_ptr<QWidget> OpenColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget*, const QPoint&,
                                            ColorChoiceAction action) override
    {
        requests.push_back(colours);
        // Keeps the latest action so that a test can make a choice the way the pop-up would.
        this->action = std::move(action);
        auto popup = std::make_unique<QWidget>();
        // The QPointer turns null once the panel destroys the pop-up it owns, which lets tests see
        // when it was closed.
        popups.emplace_back(popup.get());
        return popup;
    }

    std::vector<tagCOLORPOPUP_COLORS> requests;
    ColorChoiceAction action;
    std::vector<QPointer<QWidget>> popups;
};

TEST_F(PanelOnText, ColourButtonOpensTheLinePopupAndItsChoiceColoursTheText)
{
    CRecordingColorPanel colours;
    CRichEditToolBar panel(&colours, TestFaces);
    panel.connectToTextView(&m_control, 1.0f);
    m_control.SetSelectedRange({0, 5});
    // updateUI reads the new five-character selection, so the request carries that selection's
    // colour.
    panel.updateUI();
    panel.OnColorText();
    ASSERT_EQ(colours.requests.size(), 1u);
    EXPECT_TRUE(colours.requests[0].bChooseLine);
    EXPECT_FALSE(colours.requests[0].bChooseFill);
    // The text is black: COLORREF 0.
    EXPECT_EQ(colours.requests[0].crLine, 0u);

    colours.action(CColorChoice::Line(0x00FF00));
    EXPECT_EQ(At(0).foreground().color(), QColor(0, 255, 0));
    // Only "hello" was selected, so the character at 6, in "world", keeps its colour.
    EXPECT_NE(At(6).foreground().color(), QColor(0, 255, 0));
    // A fill choice is not for text.
    colours.action(CColorChoice::Fill(0x0000FF));
    EXPECT_EQ(At(0).foreground().color(), QColor(0, 255, 0));
}

TEST_F(PanelOnText, PanelKeepsOnePopupAtATime)
{
    CRecordingColorPanel colours;
    CRichEditToolBar panel(&colours, TestFaces);
    panel.OnColorText();
    // Without a text the button does nothing.
    EXPECT_TRUE(colours.requests.empty());
    panel.connectToTextView(&m_control, 1.0f);
    panel.OnColorText();
    // Opening a second pop-up destroys the first, so at most one is alive.
    panel.OnColorText();
    ASSERT_EQ(colours.popups.size(), 2u);
    EXPECT_TRUE(colours.popups[0].isNull());
    EXPECT_FALSE(colours.popups[1].isNull());
    panel.removePopupWindow();
    EXPECT_TRUE(colours.popups[1].isNull());
    // A second removal with no pop-up open must do nothing.
    panel.removePopupWindow();
}

TEST_F(PanelOnText, NothingHappensWithoutAText)
{
    m_panel.controls().boldButton()->click();
    m_panel.OnJustifyCenter();
    EXPECT_FALSE(CRichEditAttributes::IsBold(At(0).font()));
    m_panel.connectToTextView(&m_control, 1.0f);
    // After disconnecting, the menu toggle again has no text to change.
    m_panel.disconnectFromTextView();
    m_panel.ToggleItalic(nullptr);
    EXPECT_FALSE(At(0).font().italic());
}

TEST_F(PanelOnText, RefusesTheKeyboardUnlessAListIsOpen)
{
    // With no list open, the panel refuses to become the key window, and it shows without taking
    // activation or focus.
    EXPECT_FALSE(m_panel.canBecomeKeyWindow());
    EXPECT_TRUE(m_panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(m_panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(PanelOnText, IsTheSharedPanelWhileItLives)
{
    // Both the class's accessor and the interface's accessor return the fixture's panel while that
    // panel exists.
    EXPECT_EQ(CRichEditToolBar::sharedToolBar(), &m_panel);
    EXPECT_EQ(IRichEditToolBar::SharedToolBar(), &m_panel);
}

} // namespace
