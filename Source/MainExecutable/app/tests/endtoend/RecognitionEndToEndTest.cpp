// End-to-end runs of handwriting recognition: block capitals written with
// the mouse and the pen tool ("HI", and "LO" below it) become text through
// the object menu, a candidate chosen for one word and Recognize All for
// the page; the handwriting recognition prompt opens from the Edit menu,
// its choice is stored in the settings file at once and obeyed by the next
// object menu. The letters are drawn as Tesseract reads them reliably:
// straight strokes, an I with its bars, an O closed round.
#include "EndToEndFixture.h"

#include "activecontent/InkServices.h"

#include <cmath>

namespace {

using Strokes = std::vector<std::vector<QPoint>>;

// "HI" written at the left of the page, each letter 100 pixels high; the
// strokes lie close enough together to make one group of handwriting.
const Strokes kHI = {
    {{150, 200}, {150, 300}},
    {{210, 200}, {210, 300}},
    {{150, 250}, {210, 250}},
    {{245, 200}, {285, 200}},
    {{265, 200}, {265, 300}},
    {{245, 300}, {285, 300}},
};
// "LO" below it, far enough down to be a group of its own.
inline Strokes LO()
{
    Strokes strokes = {{{150, 450}, {150, 550}, {205, 550}}};
    std::vector<QPoint> o;
    for (int degrees = 0; degrees <= 360; degrees += 15) {
        const double radians = degrees * 3.14159265358979 / 180.0;
        o.emplace_back(270 + static_cast<int>(std::lround(30 * std::sin(radians))),
                       500 - static_cast<int>(std::lround(50 * std::cos(radians))));
    }
    strokes.push_back(o);
    return strokes;
}

// A point on the H's first stroke and on the L.
const QPoint kOnHI(150, 230);
const QPoint kOnLO(150, 500);
// Places of the ink that a text in its place leaves blank: the H's right
// stroke below its bar, the foot of the O (clear of the new texts, which
// take the words' tops, and of a selection's frame and handles).
const QRect kBelowTheHsBar(QPoint(206, 262), QPoint(214, 284));
const QRect kFootOfTheO(QPoint(265, 538), QPoint(275, 548));

// The first row of a context menu opened at a point: the menu drops down
// and to the right of the pointer.
QRect FirstMenuRow(QPoint at)
{
    return QRect(at + QPoint(8, 3), QSize(170, 18));
}

// The handwriting switch as the settings file holds it: the "Vantrica"
// key's "HandwritingRecognition" value, read by xmllint; empty when there
// is none.
QString StoredHandwritingSwitch(const QString& configFolder)
{
    const QString file = configFolder + QStringLiteral("/com.quelbrix.Registry.plist");
    if (!QFileInfo::exists(file))
        return {};
    int status = -1;
    const QString value = RunAndRead(
        QStringLiteral("xmllint"),
        {QStringLiteral("--nonet"), QStringLiteral("--xpath"),
         QStringLiteral("string(/plist/dict/key[.='Vantrica']/following-sibling::dict[1]"
                        "/key[.='HandwritingRecognition']/following-sibling::*[1])"),
         file},
        &status);
    return status == 0 ? value.trimmed() : QString();
}

bool HasEnglishData()
{
    return CInkServices::HasLanguageData(CInkServices::LanguageDataFolder(), CInkServices::kLanguage);
}

// How long a reading may take: Tesseract reads a word in a fraction of a
// second, but several seconds under the sanitizers on a busy machine.
constexpr auto kReadingLimit = 120s;

} // namespace

// "HI" written with the mouse, selected, and its object menu opened: the
// menu offers what Tesseract read once it has read it, and its first
// candidate turns the ink into the text "HI", which the saved lesson holds
// in place of the ink.
TEST_F(ProgramEndToEnd, RecognizesHandwritingWrittenWithTheMouseThroughTheObjectMenu)
{
    ASSERT_TRUE(HasEnglishData()) << "Tesseract's English data is missing (scripts/install-deps installs it)";
    StartAndWrite(QStringLiteral("HI written"), kHI);
    ASSERT_FALSE(HasFatalFailure());

    // The selection tool selects the word; its menu opens at once, and
    // its first row shows the first candidate once Tesseract has read it.
    OpenObjectMenu(QStringLiteral("word selected"), kOnHI);
    ASSERT_FALSE(HasFatalFailure());
    const QRect firstRow = FirstMenuRow(kOnHI);
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("candidates"), [&](const QImage& image) { return InkCount(image, firstRow) > 40; }, nullptr,
        kReadingLimit))
        << "the menu shows no candidate";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(WaitForScreen(QStringLiteral("ink replaced"), [&](const QImage& image) {
        return InkCount(image, kBelowTheHsBar) == 0;
    })) << "the H's right stroke is still shown";

    PageObject only;
    SaveQuitAndReadTheOnlyObject(&only);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(only.type, ANNOTATION_TEXT);
    EXPECT_EQ(only.text, "HI");
}

// Two words on the page, both selected with a rectangle: their menu's
// Recognize All turns each into its text, and the saved page holds the two
// texts and no ink.
TEST_F(ProgramEndToEnd, RecognizeAllTurnsAPageOfHandwritingIntoText)
{
    ASSERT_TRUE(HasEnglishData()) << "Tesseract's English data is missing (scripts/install-deps installs it)";
    Strokes page = kHI;
    for (const std::vector<QPoint>& stroke : LO())
        page.push_back(stroke);
    StartAndWrite(QStringLiteral("HI and LO written"), page);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    ASSERT_TRUE(m_display->Drag({{100, 150}, {400, 650}}));
    QImage selected;
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("page selected"), kPageView, &selected));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QString::number(kOnLO.x()),
                                    QString::number(kOnLO.y()), QStringLiteral("click"), QStringLiteral("3")}));
    // "Recognize All" is the menu's first item.
    ASSERT_TRUE(WaitForScreen(QStringLiteral("object menu"),
                              [&](const QImage& image) { return InkCount(image, FirstMenuRow(kOnLO)) > 40; }))
        << "the menu does not offer Recognize All";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("page read"),
        [&](const QImage& image) { return InkCount(image, kBelowTheHsBar) == 0 && InkCount(image, kFootOfTheO) == 0; },
        nullptr, kReadingLimit))
        << "the page still shows the ink";

    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> texts;
    for (const PageObject& object : pages[0]) {
        EXPECT_EQ(object.type, ANNOTATION_TEXT) << "ink left on the page";
        texts.push_back(object.text);
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"HI", "LO"}));
}

// The Edit menu's last item opens the handwriting recognition prompt; its
// No is stored in the settings file at once, and the next object menu of
// ink offers the prompt instead of candidates; the prompt's Yes there is
// stored in its turn.
TEST_F(ProgramEndToEnd, TheHandwritingPromptOpensFromItsMenuItemAndItsChoiceIsSaved)
{
    ASSERT_TRUE(HasEnglishData()) << "Tesseract's English data is missing (scripts/install-deps installs it)";
    const QString config = m_root + QStringLiteral("/config");
    StartAndWrite(QStringLiteral("HI written"), kHI);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(StoredHandwritingSwitch(config), QStringLiteral("1")) << "the first start stores the default";

    // Up from no item marks the Edit menu's last item.
    ASSERT_TRUE(m_display->Click({m_menuTitles[1], kMenuBar.center().y()}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("edit menu"), [](const QImage& image) {
        return ColourCount(image, kMenuBar, kMenuHighlight, 12) > 150;
    }));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Up"), QStringLiteral("Return")}));
    QString prompt = AppearingWindow(QStringLiteral("^Handwriting Recognition$"), kStepLimit);
    ASSERT_FALSE(prompt.isEmpty()) << "the prompt did not open";
    ExpectPaintedWhenShown(QStringLiteral("prompt"), prompt);
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), prompt}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("alt+n")}));
    ASSERT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Handwriting Recognition$")).empty(); },
                          kStepLimit, 150ms))
        << "No did not close the prompt";
    EXPECT_TRUE(WaitUntil([&] { return StoredHandwritingSwitch(config) == QStringLiteral("0"); }, kStepLimit, 150ms))
        << "No is not in the settings file";

    // Recognition is off: the word's menu offers the prompt first.
    OpenObjectMenu(QStringLiteral("word selected"), kOnHI);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForScreen(QStringLiteral("object menu"),
                              [&](const QImage& image) { return InkCount(image, FirstMenuRow(kOnHI)) > 40; }));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    prompt = AppearingWindow(QStringLiteral("^Handwriting Recognition$"), kStepLimit);
    ASSERT_FALSE(prompt.isEmpty()) << "the object menu's first item did not open the prompt";
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), prompt}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("alt+y")}));
    EXPECT_TRUE(WaitUntil([&] { return StoredHandwritingSwitch(config) == QStringLiteral("1"); }, kStepLimit, 150ms))
        << "Yes is not in the settings file";
    ASSERT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Handwriting Recognition$")).empty(); },
                          kStepLimit, 150ms));
    // The prompts converted nothing: the saved page still holds the ink.
    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(StoredHandwritingSwitch(config), QStringLiteral("1"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].empty());
    for (const PageObject& object : pages[0])
        EXPECT_NE(object.type, ANNOTATION_TEXT) << "a prompt turned ink into text";
}
