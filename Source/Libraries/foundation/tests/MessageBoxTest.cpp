/*
 * Tests AfxLoadString against its fixed string table, and AfxMessageBox. AfxMessageBox turns MB_
 * type bits into a tagALERT_REQUEST for whichever IMessageBoxHost AfxSetMessageBoxHost has
 * installed. The fixture installs a FakeHost in SetUp and puts the previous host back in TearDown,
 * so each test sees only its own requests. FakeHost records the last request, its message and its
 * button texts, then answers with a chosen 1-based button and an HRESULT. A separate test covers
 * the case with no host, where the default button's code is returned.
 */
#include "foundation/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records each request so the tests can inspect it. A null button slot is stored as an empty
// string, so every case can compare all three slots.
class FakeHost : public IMessageBoxHost
{
public:
    HRESULT ShowAlert(const tagALERT_REQUEST& request, int* pressed) override
    {
        last = request;
        message = request.message;
        for (int i = 0; i < 3; ++i)
            buttons[i] = request.buttons[i] != nullptr ? request.buttons[i] : u"";
        ++calls;
        *pressed = press;
        return result;
    }
    tagALERT_REQUEST last;
    // message and buttons hold copies made during the call, so they stay valid after AfxMessageBox
    // returns.
    std::u16string message;
    std::u16string buttons[3];
    // The 1-based slot the fake reports as pressed; the tests use 1 to 3, plus 4 for an
    // out-of-range press.
    int press = 1;
    // The HRESULT ShowAlert returns; E_FAIL makes AfxMessageBox answer 0.
    HRESULT result = S_OK;
    int calls = 0;
};

class MessageBoxTest : public ::testing::Test
{
protected:
    // AfxSetMessageBoxHost returns the host it replaces, which TearDown installs again.
    void SetUp() override { m_previous = AfxSetMessageBoxHost(&host); }
    void TearDown() override { AfxSetMessageBoxHost(m_previous); }
    FakeHost host;

private:
    IMessageBoxHost* m_previous = nullptr;
};

} // namespace

TEST(AfxLoadString, CopiesTheTableTextCutToTheBuffer)
{
    struct Case
    {
        UINT id;
        const char16_t* text;
    };
    // Ids 0xF021 to 0xF025 have their own texts. 0xF020 and 12345 both fall back to "Unknown
    // error". The return value is the text's length without the terminator.
    const Case cases[] = {
        {0xF021, u"Operation not supported"},
        {0xF022, u"Resource not found"},
        {0xF023, u"Out of memory"},
        {0xF024, u"User cannot perform operation"},
        {0xF025, u"Invalid argument"},
        {0xF020, u"Unknown error"},
        {12345, u"Unknown error"},
    };
    for (const Case& c : cases) {
        WCHAR buffer[64];
        const int n = AfxLoadString(c.id, buffer, 64);
        EXPECT_EQ(std::u16string(buffer), c.text);
        EXPECT_EQ(n, static_cast<int>(std::u16string(c.text).size()));
    }

    // With a size of 4, only "Out" and a terminator are written: at most size-1 units of text are
    // copied. small[4] keeping its 'x' shows nothing is written beyond the given size.
    WCHAR small[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(AfxLoadString(0xF023, small, 4), 3);
    EXPECT_EQ(std::u16string(small), u"Out");
    EXPECT_EQ(small[4], u'x');

    // The uint16_t overload copies the same way, with the terminator at units[3].
    uint16_t units[4];
    EXPECT_EQ(AfxLoadString(0xF023, units, 4), 3);
    EXPECT_EQ(units[0], u'O');
    EXPECT_EQ(units[3], 0);

    // A zero size or a null buffer copies nothing and returns 0.
    EXPECT_EQ(AfxLoadString(0xF023, small, 0), 0);
    EXPECT_EQ(AfxLoadString(0xF023, static_cast<WCHAR*>(nullptr), 4), 0);
}

TEST_F(MessageBoxTest, ButtonSetsAndCodesFollowTheKind)
{
    struct Case
    {
        UINT type;
        const char16_t* buttons[3];
        int codes[3];
    };
    // Each row gives the button texts in slots 1 to 3 and the code returned for each pressed slot;
    // a slot the kind lacks answers 0. The kind 0x7, which has no row of its own, gets the OK set.
    const Case cases[] = {
        {MB_OK, {u"OK", u"", u""}, {IDOK, 0, 0}},
        {MB_OKCANCEL, {u"OK", u"Cancel", u""}, {IDOK, IDCANCEL, 0}},
        {MB_ABORTRETRYIGNORE, {u"Abort", u"Retry", u"Ignore"}, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {u"Yes", u"No", u"Cancel"}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {u"Yes", u"No", u""}, {IDYES, IDNO, 0}},
        {MB_RETRYCANCEL, {u"Retry", u"Cancel", u""}, {IDRETRY, IDCANCEL, 0}},
        {0x7, {u"OK", u"", u""}, {IDOK, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int press = 1; press <= 3; ++press) {
            host.press = press;
            EXPECT_EQ(AfxMessageBox(u"text", c.type), c.codes[press - 1]) << c.type << " " << press;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(host.buttons[i], c.buttons[i]);
            // The cancel slot is 2 for every kind in the table, including those that have no
            // Cancel button.
            EXPECT_EQ(host.last.cancelButton, 2);
        }
    }
    host.press = 4;
    // A press outside the three slots answers 0.
    EXPECT_EQ(AfxMessageBox(u"text", MB_YESNOCANCEL), 0);
}

TEST_F(MessageBoxTest, IconBitsChooseTheAlertKind)
{
    struct Case
    {
        UINT type;
        eAlertKind kind;
    };
    // 0x10 gives stop, 0x20 gives note and 0x30 gives caution. 0x40 and 0x50 also give note, and
    // 0x70 gives caution.
    const Case cases[] = {
        {0x00, eAlertPlain}, {0x10, eAlertStop},    {0x20, eAlertNote}, {0x30, eAlertCaution},
        {0x40, eAlertNote},  {0x70, eAlertCaution}, {0x50, eAlertNote},
    };
    for (const Case& c : cases) {
        AfxMessageBox(u"text", c.type);
        EXPECT_EQ(host.last.kind, c.kind) << c.type;
        // Whatever the icon bits, the request is never movable, has no help button, and is titled
        // "Alert".
        EXPECT_FALSE(host.last.movable);
        EXPECT_FALSE(host.last.helpButton);
        EXPECT_EQ(std::u16string(host.last.title), u"Alert");
    }
}

TEST_F(MessageBoxTest, NoteAlertWithYesAndNo)
{
    host.press = 1;
    // 0x24 combines the Yes/No kind 0x4 with the note icon 0x20, so press 1 answers IDYES and
    // press 2 answers IDNO.
    EXPECT_EQ(AfxMessageBox(u"Save?", 0x24), IDYES);
    EXPECT_EQ(host.last.kind, eAlertNote);
    host.press = 2;
    EXPECT_EQ(AfxMessageBox(u"Save?", 0x24), IDNO);
    EXPECT_EQ(host.message, u"Save?");
}

TEST_F(MessageBoxTest, DefaultButtonBits)
{
    struct Case
    {
        UINT type;
        int defaultButton;
    };
    // 0x100 makes slot 2 the default and 0x200 makes slot 3 the default; 0x300 also gives slot 2.
    const Case cases[] = {{0x000, 1}, {0x100, 2}, {0x200, 3}, {0x300, 2}};
    for (const Case& c : cases) {
        AfxMessageBox(u"text", MB_YESNOCANCEL | c.type);
        EXPECT_EQ(host.last.defaultButton, c.defaultButton);
    }
}

TEST_F(MessageBoxTest, NullTextShowsNoneAndTextsStayWide)
{
    // A null text shows "None". Other texts, including non-ASCII ones and uint16_t arrays, reach
    // the host unchanged.
    AfxMessageBox(static_cast<const WCHAR*>(nullptr));
    EXPECT_EQ(host.message, u"None");
    AfxMessageBox(u"\u4E2D\u6587 caf\u00E9");
    EXPECT_EQ(host.message, u"\u4E2D\u6587 caf\u00E9");
    const uint16_t units[] = {u'h', u'i', 0};
    AfxMessageBox(units);
    EXPECT_EQ(host.message, u"hi");
}

TEST_F(MessageBoxTest, IdFormLoadsTheTableText)
{
    // The id overload shows the table text for 0xF025, just as AfxLoadString returns it.
    EXPECT_EQ(AfxMessageBox(0xF025u, MB_OK), IDOK);
    EXPECT_EQ(host.message, u"Invalid argument");
}

TEST_F(MessageBoxTest, FailingHostGivesZero)
{
    host.result = E_FAIL;
    // A failing host answers 0 even though press is still set to 1.
    EXPECT_EQ(AfxMessageBox(u"text", MB_OKCANCEL), 0);
}

TEST(MessageBoxWithoutHost, AnswersTheDefaultButton)
{
    // With no host, the call returns the code of the default button: slot 1 unless the
    // MB_DEFBUTTON bits choose another.
    IMessageBoxHost* previous = AfxSetMessageBoxHost(nullptr);
    EXPECT_EQ(AfxMessageBox(u"text", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox(u"text", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox(u"text", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox(u"text", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3), IDIGNORE);
    // A default slot the kind does not have answers nothing.
    EXPECT_EQ(AfxMessageBox(u"text", MB_OK | MB_DEFBUTTON3), 0);
    AfxSetMessageBoxHost(previous);
}
