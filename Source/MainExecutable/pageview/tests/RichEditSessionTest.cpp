// The in-place editing session over a stand-in page view: where the editor
// opens and at what scale, how it widens, the first typed character, the
// formats it reports, spelling, and what finishing hands back.
#include "pageview/RichEditSession.h"

#include "RichTextTestSupport.h"

#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "drawing/TextProperties.h"
#include "pageview/ObjectRectTracker.h"
#include "pageview/RichEditHostView.h"
#include "pageview/RichTextToolbar.h"
#include "pageview/SpellChecker.h"
#include "pageview/VantricaRichEditCtrl.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>

using namespace RichTextTest;

namespace {

// A page view at a zoom with the visible part's top left at the page origin.
class CFakeSessionView : public IRichEditSessionView
{
public:
    // destroyed and escapes point at counters owned by the test, and either may be null, in which
    // case that event is not recorded.
    CFakeSessionView(QWidget* widget, float zoom, const CRichEditWrapper** destroyed, int* escapes = nullptr)
        : m_widget(widget), m_zoom(zoom), m_destroyed(destroyed), m_escapes(escapes)
    {}
    QWidget* widget() override { return m_widget; }
    // Multiplies by the zoom and truncates toward zero: at zoom 1.5 the page point (100, 50)
    // becomes (150, 75).
    CPoint convertFromDocumentToWindowCoordinates(CPoint p) override
    {
        return CPoint(static_cast<LONG>(p.x * m_zoom), static_cast<LONG>(p.y * m_zoom));
    }
    // The inverse of the mapping above, dividing by the zoom, which is assumed not to be zero.
    CPoint ConvertDevicePtToDocumentCoordinates(float x, float y) override
    {
        return CPoint(static_cast<LONG>(x / m_zoom), static_cast<LONG>(y / m_zoom));
    }
    CSize ConvertDeviceSizeToDocumentCoordinates(float w, float h) override
    {
        return CSize(static_cast<LONG>(w / m_zoom), static_cast<LONG>(h / m_zoom));
    }
    // The whole widget counts as visible, with its top left at the page origin.
    QRect visibleRect() override { return m_widget->rect(); }
    // Stores the session that reported its own end, so a test can compare it with the pointer it
    // released.
    void NotifyThatRichEditWrapperDestroyed(const CRichEditWrapper* session) override
    {
        if (m_destroyed != nullptr)
            *m_destroyed = session;
    }
    void OnEscapeTextEditing() override
    {
        if (m_escapes != nullptr)
            ++*m_escapes;
    }

private:
    QWidget* m_widget;
    float m_zoom;
    const CRichEditWrapper** m_destroyed;
    int* m_escapes;
};

// Creates a 24-point text object of the given width, then moves it so its top left is at (left,
// top) while keeping the size it was created with.
CComPtr<IAnnotation4Base> MakeText(const char16_t* words, float left, float top, float width = 300.0f)
{
    CComPtr<IAnnotation4Base> text;
    EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(words),
                                                CFontInfo(CAtlString(u"Liberation Sans"), 0, 24.0f, false, false,
                                                          false, 0x000000),
                                                nullptr, width, 100.0f, false, text),
              S_OK);
    // The coordinates start at zero, so if the read fails the object is placed with zero size.
    float l = 0, t = 0, r = 0, b = 0;
    (void)text->get_RawPosition(&l, &t, &r, &b);
    EXPECT_EQ(text->put_RawPosition(left, top, left + (r - l), top + (b - t)), S_OK);
    return text;
}

float ModelWidth(IAnnotation4Base* text)
{
    CTextPropertiesPtr model;
    EXPECT_EQ(text->GetProperty(&model), S_OK);
    // Takes ownership of the properties object that was returned and deletes it when the function
    // returns; with no object the width is 0.
    const std::unique_ptr<CTextProperties> copy(model.m_value);
    return copy != nullptr ? copy->GetControlWidth() : 0.0f;
}

// A shown 1000 × 800 widget stands for the page, and its rect is the visible part the fake view
// reports.
class SessionTest : public testing::Test
{
protected:
    SessionTest()
    {
        m_page.resize(1000, 800);
        m_page.show();
    }
    // Drops the fixture's reference unless the test already ended the session; tests that release
    // it themselves set m_session to null so it is not released twice.
    ~SessionTest() override
    {
        if (m_session != nullptr)
            m_session->Release();
    }

    // The new session starts with one reference, which belongs to the fixture; the fake view is
    // handed over to it along with the zoom.
    CRichEditWrapper* Open(IAnnotation4Base* object, float zoom = 1.0f)
    {
        m_session = new CRichEditWrapper();
        EXPECT_EQ(
            m_session->Initialize(std::make_unique<CFakeSessionView>(&m_page, zoom, &m_destroyed, &m_escapes), object, zoom),
            S_OK);
        return m_session;
    }
    QString Text() const { return RichTextTest::Text(m_session->control()->document()); }

    QWidget m_page;
    CRichEditWrapper* m_session = nullptr;
    const CRichEditWrapper* m_destroyed = nullptr;
    int m_escapes = 0;
};

TEST_F(SessionTest, ShiftEscapeInTheEditorAsksTheViewToEndEditing)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Hello", 100.0f, 50.0f);
    Open(text);
    ASSERT_NE(m_session->control(), nullptr);
    QKeyEvent shiftEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_NE(m_session->control()->scene(), nullptr);
    // The event is delivered through the control's scene, so it reaches the control's own key
    // handler.
    m_session->control()->scene()->sendEvent(m_session->control(), &shiftEscape);
    // Asked after the control's key handler has returned, since ending the
    // editing deletes the control.
    EXPECT_EQ(m_escapes, 0);
    // The escape request is queued, so only running the event loop delivers it to the view.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_escapes, 1);
}

TEST_F(SessionTest, AnEscapeAskedJustBeforeTheSessionEndsIsDropped)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Hello", 100.0f, 50.0f);
    Open(text);
    ASSERT_NE(m_session->control(), nullptr);
    // The escape signal is emitted and the session ends before the event loop runs; the queued
    // request must then not reach the view.
    emit m_session->control()->OnEscapeTextEditing(m_session->control());
    m_session->Release();
    m_session = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(m_escapes, 0);
}

TEST_F(SessionTest, PlainTextOpensWithAFrameWhereTheObjectLies)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Hello", 100.0f, 50.0f);
    // At zoom 1.5 the object at (100, 50) puts the host view at (150, 75), and the tracker frame
    // extends 10 pixels past it on each side. textScale is 1 because the object is as large as its
    // layout, and drawingScale is textScale times the zoom.
    Open(text, 1.5f);
    ASSERT_NE(m_session->control(), nullptr);
    EXPECT_EQ(Text(), QStringLiteral("Hello"));
    EXPECT_EQ(m_session->GetPositionInDocument(), CPoint(100, 50));
    EXPECT_EQ(m_session->hostView()->pos(), QPoint(150, 75));
    ASSERT_NE(m_session->tracker(), nullptr);
    EXPECT_EQ(m_session->tracker()->geometry(), m_session->hostView()->geometry().adjusted(-10, -10, 10, 10));
    EXPECT_FLOAT_EQ(m_session->textScale(), 1.0f);
    EXPECT_FLOAT_EQ(m_session->drawingScale(), 1.5f);
    EXPECT_FALSE(m_session->centerJustified());
}

TEST_F(SessionTest, TextInAShapeOpensCentredWithoutAFrame)
{
    // The panel exists before the session opens; once it opens, its text view is the session's
    // control and its centre button is on.
    CRichEditToolBar panel;
    const CComPtr<IAnnotation4Base> text = MakeText(u"In a shape", 100.0f, 100.0f);
    const CComPtr<IAnnotation4Base> shape = MakeText(u"the shape", 0.0f, 0.0f);
    // Placing the text inside a shape is what makes the session open centred and without a
    // tracker.
    ASSERT_EQ(text->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, RectF(0.25f, 0.25f, 0.5f, 0.5f))), S_OK);
    Open(text);
    EXPECT_EQ(m_session->tracker(), nullptr);
    EXPECT_FLOAT_EQ(m_session->textScale(), 1.0f);
    EXPECT_TRUE(m_session->centerJustified());
    EXPECT_TRUE(panel.controls().alignCenterButton()->state() == CTriStateButton::On);
    EXPECT_EQ(m_session->control()->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(panel.textView(), m_session->control());
    // The panel stands above the control itself, 10 units apart.
    const QPoint control = m_page.mapToGlobal(m_session->hostView()->pos());
    EXPECT_EQ(panel.pos().x(), control.x());
    EXPECT_EQ(panel.pos().y(), control.y() - (panel.frameGeometry().height() + 10));
}

TEST_F(SessionTest, LayoutHalfAsWideAsTheObjectGivesScaleTwo)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Twice", 10.0f, 10.0f);
    const float width = ModelWidth(text);
    ASSERT_GT(width, 0.0f);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(text->get_RawPosition(&l, &t, &r, &b), S_OK);
    // The raw frame becomes twice the layout width and twice the height, which gives textScale 2;
    // at zoom 1.25, drawingScale is 2 × 1.25 = 2.5.
    ASSERT_EQ(text->put_RawPosition(l, t, l + 2.0f * width, t + 2.0f * (b - t)), S_OK);
    Open(text, 1.25f);
    EXPECT_FLOAT_EQ(m_session->textScale(), 2.0f);
    EXPECT_FLOAT_EQ(m_session->drawingScale(), 2.5f);
    EXPECT_DOUBLE_EQ(m_session->control()->scale(), 2.5);
}

TEST_F(SessionTest, ZeroZoomIsHeldAtTheFloor)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Small", 10.0f, 10.0f);
    // A zero zoom is raised to the floor of 0.01 rather than producing a zero scale.
    Open(text, 0.0f);
    EXPECT_FLOAT_EQ(m_session->drawingScale(), 0.01f);
}

// frame is the current host frame, used is the width the laid-out lines take, visible is the part
// of the page shown, and expected is the frame WidenedFrame should return.
struct WidenCase
{
    const char* name;
    QRect frame;
    float used;
    bool rightJustified;
    QRect visible;
    QRect expected;
};

void PrintTo(const WidenCase& c, std::ostream* out)
{
    *out << c.name;
}

class Widening : public testing::TestWithParam<WidenCase>
{};

TEST_P(Widening, GrowsToTheTextWithinTheVisiblePart)
{
    const WidenCase& c = GetParam();
    // WidenedFrame is static and depends only on these four values, so no session is needed.
    EXPECT_EQ(CRichEditWrapper::WidenedFrame(c.frame, c.used, c.rightJustified, c.visible), c.expected);
}

// In these cases the target width is the larger of 400 and the used width plus 100 (250 gives 400,
// 380 gives 480). Growth stops at the visible edge on the side that grows, and a frame already
// wide enough, or already past that edge, keeps its width. Right-justified text keeps its right
// edge: 800 − 480 = 320.
INSTANTIATE_TEST_SUITE_P(
    Frames, Widening,
    testing::Values(
        WidenCase{"short lines grow to 400", QRect(100, 50, 300, 80), 250, false, QRect(0, 0, 1000, 800),
                  QRect(100, 50, 400, 80)},
        WidenCase{"longer lines grow by 100", QRect(100, 50, 300, 80), 380, false, QRect(0, 0, 1000, 800),
                  QRect(100, 50, 480, 80)},
        WidenCase{"stops at the visible right edge", QRect(400, 50, 300, 80), 380, false, QRect(0, 0, 800, 800),
                  QRect(400, 50, 400, 80)},
        WidenCase{"wide enough already", QRect(100, 50, 500, 80), 380, false, QRect(0, 0, 1000, 800),
                  QRect(100, 50, 500, 80)},
        WidenCase{"right-justified grows leftward", QRect(500, 50, 300, 80), 380, true, QRect(0, 0, 1000, 800),
                  QRect(320, 50, 480, 80)},
        WidenCase{"right-justified stops at the visible left edge", QRect(500, 50, 300, 80), 380, true,
                  QRect(400, 0, 600, 800), QRect(400, 50, 400, 80)},
        WidenCase{"never narrowed past the visible edge", QRect(900, 50, 300, 80), 380, false, QRect(0, 0, 1000, 800),
                  QRect(900, 50, 300, 80)}),
    [](const testing::TestParamInfo<WidenCase>& info) {
        // gtest allows only letters, digits and underscores in parameter names, so spaces and
        // hyphens become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return name;
    });

TEST_F(SessionTest, CentredTextIsNeverWidened)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Centre", 100.0f, 100.0f, 120.0f);
    Open(text);
    // The caret is put at the start so that alignCenter applies to the paragraph the caret is in.
    m_session->control()->SetSelectedRange({0, 0});
    m_session->control()->alignCenter();
    const QRect before = m_session->hostView()->geometry();
    // Once the text is centred, asking for a wider frame leaves the geometry unchanged and keeps
    // the width marked as important.
    m_session->ChangeWidthIfNeeded();
    EXPECT_TRUE(m_session->widthIsImportant());
    EXPECT_EQ(m_session->hostView()->geometry(), before);
}

TEST_F(SessionTest, FirstCharacterReplacesTheText)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Type here", 100.0f, 100.0f);
    Open(text);
    // The first typed character replaces all of the object's text, and character 0 leaves the text
    // empty.
    m_session->CreateFromChar('a');
    EXPECT_EQ(Text(), QStringLiteral("a"));
    m_session->CreateFromChar(0);
    EXPECT_EQ(Text(), QString());
}

TEST_F(SessionTest, FinishingHandsBackTheTextAndItsFrameInPageUnits)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Kept words", 100.0f, 60.0f);
    Open(text, 2.0f);
    const QRect frame = m_session->hostView()->geometry();
    CRect rect;
    float scale = 0.0f;
    // The returned model belongs to the caller; at zoom 2 the rectangle is the host frame with
    // each value halved by integer division, and the scale stays 1.
    const std::unique_ptr<CTextProperties> model(m_session->FinishEditingText(&rect, &scale));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(QStringFromAtl(model->GetPlainText()).trimmed(), QStringLiteral("Kept words"));
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(rect, CRect(frame.x() / 2, frame.y() / 2, frame.x() / 2 + frame.width() / 2,
                          frame.y() / 2 + frame.height() / 2));
    // Finishing deletes the control, so undo is no longer possible and moving the control does
    // nothing.
    EXPECT_EQ(m_session->control(), nullptr);
    EXPECT_FALSE(m_session->CanUndo());
    m_session->MoveRichEditCtrl(5, 5); // no control: nothing
}

TEST_F(SessionTest, FinishingEmptyTextGivesNoModel)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Gone", 100.0f, 60.0f);
    Open(text);
    m_session->CreateFromChar(0);
    CRect rect;
    float scale = 0.0f;
    // When no text is left, finishing returns no model.
    EXPECT_EQ(m_session->FinishEditingText(&rect, &scale), nullptr);
}

TEST_F(SessionTest, FinishingStripsOnlyRealBullets)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"x", 100.0f, 60.0f);
    Open(text);
    // The dot on the first line comes through SetLines, while the last line's dot is typed in
    // through a cursor. Only the first loses its dot and the space after it.
    SetLines(m_session->control()->document(), {QString(QChar(kRichEditMarkerDot)) + " listed", "plain"});
    QTextCursor cursor(m_session->control()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n") + QChar(kRichEditMarkerDot) + QStringLiteral(" typed"));
    m_session->StripBullets();
    EXPECT_EQ(Text(), QStringLiteral("listed\nplain\n") + QChar(kRichEditMarkerDot) + QStringLiteral(" typed"));
}

TEST_F(SessionTest, ReleasingTheLastReferenceEndsTheSession)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Counted", 100.0f, 60.0f);
    Open(text);
    QPointer<CRichEditHostView> host = m_session->hostView();
    // The count starts at the fixture's single reference: AddRef gives 2, and each Release steps
    // it back down.
    EXPECT_EQ(m_session->AddRef(), 2u);
    EXPECT_EQ(m_session->Release(), 1u);
    // Kept only for comparing pointers, since the last Release ends the session.
    const CRichEditWrapper* session = m_session;
    EXPECT_EQ(m_session->Release(), 0u);
    m_session = nullptr;
    // Ending the session tells the view which session it was and deletes the host view, which the
    // QPointer then shows as null.
    EXPECT_EQ(m_destroyed, session);
    EXPECT_TRUE(host.isNull());
}

TEST_F(SessionTest, CharFormatBytes)
{
    QFont font(QStringLiteral("An Extraordinarily Long Family Name Indeed"));
    font.setPointSizeF(13.6);
    const CHARFORMAT2 record =
        CRichEditWrapper::CreateCharFormat(font, kFontBoldTrait | kFontItalicTrait, 1, QColor(0x12, 0x34, 0x56));
    unsigned char expected[116] = {};
    expected[0] = 116;                                               // cbSize
    expected[4] = 0x07, expected[7] = 0xE8;                          // dwMask 0xE8000007
    expected[8] = 0x07;                                              // bold, italic, underline
    expected[12] = 272 & 0xFF, expected[13] = 272 >> 8;              // 13.6 x 20 = 272 twips
    expected[20] = 0x12, expected[21] = 0x34, expected[22] = 0x56;   // 0x00563412
    expected[24] = 1;                                                // character set
    // The family name is longer than 31 characters, so only its first 31 UTF-16 units are
    // expected, each stored low byte first, with a terminator left in slot 31.
    const QString face = font.family().left(31);
    for (int i = 0; i < face.size(); ++i) {
        expected[26 + 2 * i] = static_cast<unsigned char>(face[i].unicode() & 0xFF);
        expected[27 + 2 * i] = static_cast<unsigned char>(face[i].unicode() >> 8);
    }
    // All 116 bytes are compared, so every field not set above must be zero in the record.
    EXPECT_EQ(std::memcmp(&record, expected, sizeof expected), 0);
    EXPECT_EQ(record.szFaceName[31], u'\0');

    const CHARFORMAT2 plain = CRichEditWrapper::CreateCharFormat(QFont(QStringLiteral("Sans")), 0, 2, Qt::black);
    EXPECT_EQ(plain.dwEffects, 0u); // only single underline counts
}

TEST_F(SessionTest, ReportsTheFormatAtTheCaret)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Format", 100.0f, 60.0f);
    Open(text);
    CFontInfoProp font;
    ASSERT_EQ(m_session->GetSelectedItemsProperty(&font), S_OK);
    // The size is reported in twips: 24 points × 20 = 480.
    EXPECT_FLOAT_EQ(font.m_value.m_size * 1.0f, 24.0f * 20.0f);
    CLongProp list(static_cast<PROPERTYID>(27), 9);
    ASSERT_EQ(m_session->GetSelectedItemsProperty(&list), S_OK);
    EXPECT_EQ(list.m_value, 0);
    CLongProp spelling(PROP_SPELLING, 9);
    ASSERT_EQ(m_session->GetSelectedItemsProperty(&spelling), S_OK);
    EXPECT_EQ(spelling.m_value, 1);
    // Turning continuous checking off changes what the spelling property reports from 1 to 0.
    m_session->spelling().ToggleContinuousSpellChecking();
    ASSERT_EQ(m_session->GetSelectedItemsProperty(&spelling), S_OK);
    EXPECT_EQ(spelling.m_value, 0);
}

TEST_F(SessionTest, NaturalAlignmentFollowsTheScriptDirection)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Natural", 100.0f, 60.0f);
    Open(text);
    QTextCursor cursor(m_session->control()->document());
    QTextBlockFormat block;
    // Leading alignment reads as 1 in a left-to-right layout and as 2 in a right-to-left one; the
    // direction is set back before the check, so a failure does not leave it changed for later
    // tests.
    block.setAlignment(Qt::AlignLeading);
    cursor.mergeBlockFormat(block);
    CLongProp alignment(static_cast<PROPERTYID>(28), 0);
    ASSERT_EQ(m_session->GetSelectedItemsProperty(&alignment), S_OK);
    EXPECT_EQ(alignment.m_value, 1);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    ASSERT_EQ(m_session->GetSelectedItemsProperty(&alignment), S_OK);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(alignment.m_value, 2);
}

TEST_F(SessionTest, UnsupportedPropertyIsNotImplementedAndLeavesTheRecord)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"Alpha", 100.0f, 60.0f);
    Open(text);
    CLongProp alpha(PROP_ALPHA, 77);
    // An unsupported property returns E_NOTIMPL and leaves the value already in the record, 77,
    // unchanged; setting it and asking for the list interface both return E_NOTIMPL as well.
    EXPECT_EQ(m_session->GetSelectedItemsProperty(&alpha), E_NOTIMPL);
    EXPECT_EQ(alpha.m_value, 77);
    EXPECT_EQ(m_session->SetControlProperty(alpha), E_NOTIMPL);
    EXPECT_EQ(m_session->QueryInterface(UUID_IAnnotation4List, nullptr), E_NOTIMPL);
}

// The formats the highlighter laid over the paragraph at index.
bool Underlined(QTextDocument* document, int blockNumber, int start, int length)
{
    // Only a spell-check underline covering exactly start to start + length counts, so a wider or
    // shorter range does not match.
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start == start && range.length == length &&
            range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            return true;
    }
    return false;
}

TEST_F(SessionTest, MisspeltWordsAreUnderlinedWhileTyping)
{
    // The test needs an installed Hunspell dictionary and fails at this point without one.
    ASSERT_TRUE(CSpellChecker::Shared().IsAvailable()) << "no Hunspell dictionary installed";
    const CComPtr<IAnnotation4Base> text = MakeText(u"hello wrold", 100.0f, 60.0f);
    Open(text);
    QTextDocument* document = m_session->control()->document();
    // "wrold" at position 6 with length 5 is marked, and "hello" at position 0 is not.
    EXPECT_TRUE(Underlined(document, 0, 6, 5));
    EXPECT_FALSE(Underlined(document, 0, 0, 5));
    // Checking selects the misspelt word; its guesses hold the right one.
    m_session->control()->SetSelectedRange({0, 0});
    // Starting from the caret at 0, checking selects the first misspelt word, location 6 and
    // length 5.
    m_session->CheckSpelling();
    EXPECT_EQ(m_session->control()->GetSelectedRange(), (CRichTextRange{6, 5}));
    EXPECT_TRUE(CSpellChecker::Shared().Suggestions(QStringLiteral("wrold")).contains(QStringLiteral("world")));
    // Off, nothing is underlined.
    m_session->spelling().ToggleContinuousSpellChecking();
    // Turning checking off removes the underline that was already laid over the text.
    EXPECT_FALSE(Underlined(document, 0, 6, 5));
}

TEST_F(SessionTest, FinishingClosesTheSpellingPanel)
{
    const CComPtr<IAnnotation4Base> text = MakeText(u"wrold", 100.0f, 60.0f);
    Open(text);
    // The panel opens on the one word in the text, "wrold".
    m_session->ShowSpellingSuggestions();
    ASSERT_NE(m_session->spelling().spellingPanel(), nullptr);
    EXPECT_TRUE(m_session->spelling().spellingPanel()->isVisible());
    EXPECT_EQ(m_session->spelling().spellingPanel()->word(), QStringLiteral("wrold"));
    CRect rect;
    float scale = 0.0f;
    // The returned model is deleted right away. The panel object still exists after finishing; it
    // is only hidden.
    delete m_session->FinishEditingText(&rect, &scale);
    EXPECT_FALSE(m_session->spelling().spellingPanel()->isVisible());
}

} // namespace
