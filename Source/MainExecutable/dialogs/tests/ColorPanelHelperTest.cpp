// The colour chooser in its modal and its sheet form: the colour each way
// of ending it answers, and the conversion of its colour to a COLORREF.
#include "ChooserAnswer.h"

#include "dialogs/ColorPanelHelper.h"
#include "dialogs/MacPropertyDialog.h"
#include "pageview/ColorPanel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the modal table: the colour the chooser opens on, what its dialog is made to do, and
// the COLORREF the call must then return.
struct ModalCase
{
    const char* name;
    COLORREF given;
    ChooserAnswer::Act answer;
    COLORREF expected;
};

// Lets gtest show a failing case by its name field instead of the struct's bytes.
void PrintTo(const ModalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModalChooser : public testing::TestWithParam<ModalCase>
{};

TEST_P(ModalChooser, AnswersTheChosenOrTheGivenColour)
{
    const ModalCase& c = GetParam();
    // Set up before the call so it acts on the dialog that colorPanelForApplication opens;
    // answered() then tells whether that dialog was really reached.
    ChooserAnswer answer(c.answer);
    const COLORREF chosen =
        ColorPanelHelper::colorPanelForApplication(c.given, QStringLiteral("Take"), QStringLiteral("Leave"));
    EXPECT_TRUE(answer.answered());
    // Printed in hex so a failure shows the COLORREF byte by byte.
    EXPECT_EQ(chosen, c.expected) << std::hex << chosen;
}

// The COLORREF keeps red in its low byte, so QColor(0x11, 0x22, 0x33) must come back as 0x332211
// and pure blue as 0xFF0000. Cancel and the close box both return the given colour, even after the
// panel's colour was changed.
INSTANTIATE_TEST_SUITE_P(
    ColorPanelHelper, ModalChooser,
    testing::Values(ModalCase{"RedAndOK", 0x0000FF, ChooserAnswer::OK(), 0x0000FF},
                    ModalCase{"PaletteColourAndOK", 0x2068FF, ChooserAnswer::OK(), 0x2068FF},
                    ModalCase{"CustomColourAndOK", 0x123456, ChooserAnswer::OK(), 0x123456},
                    // The chooser opens on the clear colour for both values.
                    ModalCase{"MixedAndOK", kColorNone, ChooserAnswer::OK(), kColorNoFill},
                    ModalCase{"NoFillAndOK", kColorNoFill, ChooserAnswer::OK(), kColorNoFill},
                    ModalCase{"ChosenColour", 0x0000FF, ChooserAnswer::Choose(QColor(0x11, 0x22, 0x33)), 0x332211},
                    ModalCase{"ClearColour", 0x0000FF, ChooserAnswer::Clear(), kColorNoFill},
                    // A colour set after the clear colour is no longer clear.
                    ModalCase{"ColourAfterClear", kColorNone, ChooserAnswer::Choose(QColor(0, 0, 255)), 0xFF0000},
                    ModalCase{"CancelAfterChange", 0x00FF00, ChooserAnswer::ChangeThenCancel(Qt::red), 0x00FF00},
                    ModalCase{"CancelOfMixed", kColorNone, ChooserAnswer::Cancel(), kColorNone},
                    ModalCase{"CloseBoxIsCancel", 0x654321, ChooserAnswer::CloseBox(Qt::blue), 0x654321}),
    [](const testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

TEST(ColorPanelHelper, ShowsTheCallersCaptionsAndTheNoColourButton)
{
    QString ok, cancel, clear;
    bool clearChecked = false;
    // Reads the dialog while it is open, then rejects it so the call returns the colour it was
    // given.
    ChooserAnswer answer([&](QColorDialog* d) {
        auto* buttons = d->findChild<QDialogButtonBox*>();
        ok = buttons->button(QDialogButtonBox::Ok)->text();
        cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        clear = ChooserAnswer::ClearButton(d)->text();
        clearChecked = ChooserAnswer::ClearButton(d)->isChecked();
        EXPECT_FALSE(d->testOption(QColorDialog::ShowAlphaChannel));
        d->reject();
    });
    // Opened on kColorNoFill and rejected, the call must answer kColorNoFill unchanged.
    EXPECT_EQ(ColorPanelHelper::colorPanelForApplication(kColorNoFill, QStringLiteral("Take"), QStringLiteral("Leave")),
              kColorNoFill);
    EXPECT_EQ(ok, QStringLiteral("Take"));
    EXPECT_EQ(cancel, QStringLiteral("Leave"));
    EXPECT_EQ(clear, QStringLiteral("No Colour"));
    // Opened on the clear colour, the button shows it.
    EXPECT_TRUE(clearChecked);
}

TEST(ColorPanelHelper, DoShowNSColorPanelCancelledAnswersTheGivenColour)
{
    // Each value must come back exactly as given after the panel's colour was changed and
    // cancelled: a plain colour, both special values, and a value with a bit above the 24 colour
    // bits.
    for (const DWORD given : {DWORD{0x00336699}, kColorNone, kColorNoFill, DWORD{0x01000000}}) {
        ChooserAnswer answer(ChooserAnswer::ChangeThenCancel(Qt::green));
        EXPECT_EQ(CMacPropertyDialog::DoShowNSColorPanel(given, CAtlString(u"OK"), CAtlString(u"Cancel")), given);
    }
    // A confirmed choice is converted: QColor(1, 2, 3) becomes 0x030201.
    ChooserAnswer answer(ChooserAnswer::Choose(QColor(1, 2, 3)));
    EXPECT_EQ(CMacPropertyDialog::DoShowNSColorPanel(0, CAtlString(u"OK"), CAtlString(u"Cancel")), 0x030201u);
}

TEST(ColorPanelHelper, ComponentsAreTruncatedNotRounded)
{
    // 0.999 * 255 = 254.745 and 0.5 * 255 = 127.5 must give 254 and 127, so the components are
    // cut, not rounded; blue 0 adds nothing.
    EXPECT_EQ(COLORREFFromCalibratedColor(QColor::fromRgbF(0.999f, 0.5f, 0.0f)), 254u | 127u << 8);
    // Exactly 1.0 must still reach 255 in each byte.
    EXPECT_EQ(COLORREFFromCalibratedColor(QColor::fromRgbF(1.0f, 1.0f, 1.0f)), 0xFFFFFFu);
    // Every 8-bit component comes back as itself.
    for (int value = 0; value < 256; ++value)
        ASSERT_EQ(COLORREFFromCalibratedColor(QColor(value, 0, 255 - value)),
                  static_cast<COLORREF>(value) | static_cast<COLORREF>(255 - value) << 16);
    // Another colour model is read through its RGB form.
    EXPECT_EQ(COLORREFFromCalibratedColor(QColor::fromHsv(120, 255, 255)), 0x00FF00u);
    // An invalid QColor maps to kColorNone rather than to black.
    EXPECT_EQ(COLORREFFromCalibratedColor(QColor()), kColorNone);
}

TEST(ColorPanelHelper, PlainChooserIsLeftOnTheClearColour)
{
    // A chooser made directly, without the application call, has no given colour.
    ColorPanelHelper chooser;
    // getSelectedColor answers the given colour (kColorNone here) until OK, while selectedColor
    // reads the panel, which sits on the clear colour and so reads kColorNoFill.
    EXPECT_EQ(chooser.getSelectedColor(), kColorNone);
    EXPECT_EQ(chooser.selectedColor(), kColorNoFill);
    EXPECT_FALSE(chooser.hasSelectedColor());
    // okClicked and cancelClicked only switch whether a colour was accepted; neither changes the
    // panel's colour.
    chooser.okClicked();
    EXPECT_TRUE(chooser.hasSelectedColor());
    chooser.cancelClicked();
    EXPECT_FALSE(chooser.hasSelectedColor());
    // Navy QColor(0, 0, 128) must read back as 0x800000, with blue in the high byte.
    chooser.colorPanel()->setCurrentColor(QColor(0, 0, 128));
    EXPECT_EQ(chooser.selectedColor(), 0x800000u);
    // The clear button puts the panel back on the clear colour.
    chooser.clearColorClicked();
    EXPECT_EQ(chooser.selectedColor(), kColorNoFill);
}

// Counts the end notices a sheet sends, so each test can check that the sheet ended exactly once.
class CRecordingParent : public IColorPanelParent
{
public:
    void colorPanelEnd() override { ++ends; }
    int ends = 0;
};

// A sheet over a shown, active window.
class SheetChooser : public testing::Test
{
protected:
    // qWaitForWindowActive can fail on a headless platform; m_bActive records that, so the sheet's
    // window is only checked when a window really was active.
    SheetChooser()
    {
        m_window.resize(400, 300);
        m_window.show();
        m_window.activateWindow();
        m_bActive = QTest::qWaitForWindowActive(&m_window);
    }

    std::unique_ptr<ColorPanelHelper> Run(COLORREF colour, ChooserAnswer& answer)
    {
        auto chooser =
            ColorPanelHelper::colorPanelForApplicationAsSheet(colour, QStringLiteral("OK"), QStringLiteral("Cancel"));
        // The parent is set before showColors, because the ends counter is already 1 once
        // showColors returns.
        chooser->setParent(&m_parent);
        chooser->showColors();
        // Checked here so a test fails plainly when the dialog never appeared, not later on a
        // colour.
        EXPECT_TRUE(answer.answered());
        return chooser;
    }

    QWidget m_window;
    bool m_bActive = false;
    CRecordingParent m_parent;
};

TEST_F(SheetChooser, CancelKeepsItsColourAndStillTellsItsParent)
{
    // The panel is turned red and then cancelled. The sheet must still report its given 0x00AA00,
    // report no selected colour, and notify its parent once.
    ChooserAnswer answer(ChooserAnswer::ChangeThenCancel(Qt::red));
    const auto chooser = Run(0x00AA00, answer);
    EXPECT_EQ(m_parent.ends, 1);
    EXPECT_FALSE(chooser->hasSelectedColor());
    EXPECT_EQ(chooser->getSelectedColor(), 0x00AA00u);
    // The sheet runs window-modal, over the active window when there is one.
    EXPECT_EQ(answer.modality(), Qt::WindowModal);
    if (m_bActive) {
        EXPECT_EQ(answer.dialogParent(), &m_window);
    }
}

TEST_F(SheetChooser, OKTakesThePanelsColour)
{
    // QColor(0x10, 0x20, 0x30) must come back as 0x302010.
    ChooserAnswer answer(ChooserAnswer::Choose(QColor(0x10, 0x20, 0x30)));
    const auto chooser = Run(0x00AA00, answer);
    EXPECT_EQ(m_parent.ends, 1);
    EXPECT_TRUE(chooser->hasSelectedColor());
    EXPECT_EQ(chooser->getSelectedColor(), 0x302010u);
}

TEST_F(SheetChooser, OKOnTheClearColourGivesNoFill)
{
    ChooserAnswer answer(ChooserAnswer::OK());
    // kColorNone opens the panel on the clear colour, so OK at once must yield kColorNoFill.
    const auto chooser = Run(kColorNone, answer);
    EXPECT_EQ(m_parent.ends, 1);
    EXPECT_EQ(chooser->getSelectedColor(), kColorNoFill);
}

TEST_F(SheetChooser, CloseBoxEndsTheSheetAsCancel)
{
    // The close box counts as cancel: the given 0x123456 must survive the red set before it.
    ChooserAnswer answer(ChooserAnswer::CloseBox(Qt::red));
    const auto chooser = Run(0x123456, answer);
    EXPECT_EQ(m_parent.ends, 1);
    EXPECT_EQ(chooser->getSelectedColor(), 0x123456u);
}

TEST_F(SheetChooser, SheetOutlivingItsWindowIsFreedOnce)
{
    // Uses its own window, not the fixture's, so the window can be destroyed while the sheet it
    // parents still exists.
    auto window = std::make_unique<QWidget>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        GTEST_SKIP() << "the offscreen platform did not activate the window";
    ChooserAnswer answer(ChooserAnswer::Cancel());
    auto chooser = ColorPanelHelper::colorPanelForApplicationAsSheet(0, QStringLiteral("OK"), QStringLiteral("Cancel"));
    chooser->showColors();
    // The sheet's dialog must be parented to this window, or destroying the window would not reach
    // it.
    ASSERT_EQ(answer.dialogParent(), window.get());
    // Destroying the window takes the dialog with it; colorPanel() must then read null.
    window.reset();
    EXPECT_EQ(chooser->colorPanel(), nullptr);
    // Without its dialog the chooser shows nothing and reads no colour.
    chooser->showColors();
    EXPECT_EQ(chooser->selectedColor(), kColorNone);
    // Freeing the chooser after its dialog is gone must not free that dialog a second time.
    chooser.reset();
}

} // namespace
