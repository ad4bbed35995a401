/*
 * Tests the exception classes and result codes. The throw helpers throw heap objects or shared
 * static exceptions. COleException::Process maps a caught exception to an SCODE, and Delete
 * destroys an exception only when m_bAutoDelete is set. Messages are loaded from resource ids, and
 * ReportError shows them through the message-box host, which RecordingHost and ScopedHost replace
 * with a recorder and later restore.
 */
#include "foundation/Exception.h"
#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every alert and presses a chosen button.
class RecordingHost : public IMessageBoxHost
{
public:
    HRESULT ShowAlert(const tagALERT_REQUEST& request, int* pressed) override
    {
        // Keeps each message and reports the preset button, so tests can read what would have been
        // shown.
        messages.emplace_back(request.message);
        *pressed = press;
        return S_OK;
    }
    std::vector<std::u16string> messages;
    int press = 1;
};

class ScopedHost
{
public:
    // AfxSetMessageBoxHost returns the host it replaces, which the destructor puts back.
    explicit ScopedHost(IMessageBoxHost* host) : m_previous(AfxSetMessageBoxHost(host)) {}
    ~ScopedHost() { AfxSetMessageBoxHost(m_previous); }

private:
    IMessageBoxHost* m_previous;
};

template <typename Throw>
SCODE CatchAndProcess(Throw throwIt, CException** caught = nullptr)
{
    try {
        throwIt();
    } catch (CException* e) {
        // Process runs before Delete, since Delete may destroy a heap exception; the pointer
        // handed back is used only to compare identity afterwards.
        const SCODE sc = COleException::Process(e);
        if (caught != nullptr)
            *caught = e;
        e->Delete();
        return sc;
    }
    // Reached only when the callable returns normally.
    ADD_FAILURE() << "nothing was thrown";
    return S_OK;
}

} // namespace

TEST(ResultCodes, HaveTheirWindowsValues)
{
    struct Case
    {
        HRESULT hr;
        uint32_t bits;
    };
    const Case cases[] = {
        {E_PENDING, 0x8000000Au},          {E_ACCESSDENIED, 0x80070005u},
        {DISP_E_BADVARTYPE, 0x80020008u},  {STG_E_INVALIDFUNCTION, 0x80030001u},
        {STG_E_FILENOTFOUND, 0x80030002u}, {STG_E_PATHNOTFOUND, 0x80030003u},
        {STG_E_ACCESSDENIED, 0x80030005u}, {STG_E_LOCKVIOLATION, 0x80030021u},
        {STG_E_MEDIUMFULL, 0x80030070u},   {REGDB_E_CLASSNOTREG, 0x80040154u},
        {E_NOINTERFACE, 0x80004002u},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(FAILED(c.hr));
        // FAILED checks the sign bit, and the cast compares the exact 32-bit pattern.
        EXPECT_EQ(static_cast<uint32_t>(c.hr), c.bits);
    }
}

TEST(Exception, ThrownPointersKeepTheirKindThroughProcess)
{
    EXPECT_EQ(CatchAndProcess([] { AfxThrowOleException(STG_E_FILENOTFOUND); }), STG_E_FILENOTFOUND);
    EXPECT_EQ(CatchAndProcess([] { AfxThrowMemoryException(); }), E_OUTOFMEMORY);
    EXPECT_EQ(CatchAndProcess([] { AfxThrowNotSupportedException(); }), E_NOTIMPL);
    EXPECT_EQ(CatchAndProcess([] { AfxThrowInvalidArgException(); }), E_UNEXPECTED);
}

TEST(Exception, ThrowFunctionsThrowTheirOwnPointerType)
{
    EXPECT_THROW(AfxThrowMemoryException(), CMemoryException*);
    EXPECT_THROW(AfxThrowNotSupportedException(), CNotSupportedException*);
    EXPECT_THROW(AfxThrowInvalidArgException(), CInvalidArgException*);
    try {
        AfxThrowOleException(E_FAIL);
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_FAIL);
        // A thrown OLE exception is a heap object marked for auto-delete, so Delete here frees it.
        EXPECT_TRUE(e->m_bAutoDelete);
        e->Delete(); // the sanitizer build catches a leak here
    }
}

TEST(Exception, ProcessOfUnknownOrNullExceptionIsUnexpected)
{
    CException plain;
    // A base exception and a null pointer both map to E_UNEXPECTED, while a memory exception is
    // recognised by its type even on the stack.
    EXPECT_EQ(COleException::Process(&plain), E_UNEXPECTED);
    EXPECT_EQ(COleException::Process(nullptr), E_UNEXPECTED);
    CMemoryException derivedMemory;
    EXPECT_EQ(COleException::Process(&derivedMemory), E_OUTOFMEMORY);
}

TEST(Exception, StaticExceptionsSurviveDelete)
{
    CException* first = nullptr;
    CatchAndProcess([] { AfxThrowMemoryException(); }, &first);
    // Memory exceptions are one static object with auto-delete off, so Delete in CatchAndProcess
    // leaves it alive and the next throw hands back the same pointer.
    ASSERT_EQ(first, &_simpleMemoryException);
    EXPECT_FALSE(_simpleMemoryException.m_bAutoDelete);
    EXPECT_EQ(_simpleMemoryException.m_nResourceID, 0xF023u);

    CException* second = nullptr;
    EXPECT_EQ(CatchAndProcess([] { AfxThrowMemoryException(); }, &second), E_OUTOFMEMORY);
    EXPECT_EQ(second, first);

    EXPECT_EQ(_simpleNotSupportedException.m_nResourceID, 0xF021u);
    EXPECT_EQ(_simpleInvalidArgException.m_nResourceID, 0xF025u);
    EXPECT_FALSE(_simpleNotSupportedException.m_bAutoDelete);
    EXPECT_FALSE(_simpleInvalidArgException.m_bAutoDelete);
}

TEST(Exception, HeapExceptionIsDestroyedByDelete)
{
    static int destroyed = 0;
    // Auto-delete is on by default, so Delete destroys the heap object once; with it off, Delete
    // leaves the stack object alone and the count stays at 1.
    struct Counted : CException
    {
        ~Counted() override { ++destroyed; }
    };
    (new Counted)->Delete();
    EXPECT_EQ(destroyed, 1);

    Counted onStack;
    onStack.m_bAutoDelete = false;
    onStack.Delete();
    EXPECT_EQ(destroyed, 1);
}

TEST(Exception, ConstructorsSetTheirFields)
{
    CSimpleException simple;
    EXPECT_TRUE(simple.m_bAutoDelete);
    // Both flags stay false until InitString loads the message.
    EXPECT_FALSE(simple.m_bInitialized);
    EXPECT_FALSE(simple.m_bLoaded);
    CSimpleException notAuto(false);
    EXPECT_FALSE(notAuto.m_bAutoDelete);
    CInvalidArgException arg(true, 0xF025);
    EXPECT_EQ(arg.m_nResourceID, 0xF025u);
    COleException ole;
    EXPECT_TRUE(ole.m_bAutoDelete);
    // m_sc starts at 0, which is S_OK.
    EXPECT_EQ(ole.m_sc, 0);
}

TEST(Exception, GetErrorMessageGivesNoText)
{
    WCHAR buffer[8] = {u'x', u'x', 0};
    UINT help = 99;
    COleException ole;
    // With room in the buffer, the first unit is cleared and the help id set to zero, yet false is
    // still returned.
    EXPECT_FALSE(ole.GetErrorMessage(buffer, 8, &help));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(help, 0u);

    buffer[0] = u'x';
    EXPECT_FALSE(_simpleMemoryException.GetErrorMessage(buffer, 0, nullptr));
    EXPECT_EQ(buffer[0], u'x'); // size 0: buffer untouched
    // A null buffer is accepted and still gives false.
    EXPECT_FALSE(CException().GetErrorMessage(nullptr, 8, nullptr));
}

TEST(Exception, InitStringLoadsTheResourceText)
{
    CMemoryException memory(false, 0xF023);
    // Returns the message length, 13 units for "Out of memory", and sets both flags.
    EXPECT_EQ(memory.InitString(), 13);
    EXPECT_TRUE(memory.m_bInitialized);
    EXPECT_TRUE(memory.m_bLoaded);
    EXPECT_EQ(std::u16string(memory.m_szMessage), u"Out of memory");

    CNotSupportedException unset;
    EXPECT_EQ(unset.InitString(), 13); // id 0 gives "Unknown error"
    EXPECT_EQ(std::u16string(unset.m_szMessage), u"Unknown error");
}

TEST(Exception, ReportErrorShowsTheMessageOfItsId)
{
    RecordingHost host;
    ScopedHost scoped(&host);
    CException e;
    // The host presses button 1, which ReportError hands back as IDOK; with no id the text is
    // "Unknown error".
    EXPECT_EQ(e.ReportError(), IDOK);
    EXPECT_EQ(e.ReportError(MB_OK, 0xF024), IDOK);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0], u"Unknown error");
    EXPECT_EQ(host.messages[1], u"User cannot perform operation");
}
