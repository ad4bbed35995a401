#include "activecontent/WebkitScriptBridge.h"

#include "activecontent/FlashParent.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"

#include <utility>

CWebkitScriptBridge::CWebkitScriptBridge(IFlashParent* container, std::unique_ptr<IWebkitOneShotTimer> timer)
    : m_pContainer(container), m_timer(std::move(timer))
{}

CWebkitScriptBridge::~CWebkitScriptBridge()
{
    if (m_timer != nullptr)
        m_timer->Cancel();
}

void CWebkitScriptBridge::FSCommand(const CAtlString& command, const CAtlString& arguments)
{
    IgnoreResult(m_pContainer->FSCommandHandler(MakeUTF8StringFromUnicodeString(command),
                                                MakeUTF8StringFromUnicodeString(arguments)),
                 "always 1");
}

void CWebkitScriptBridge::Ready()
{
    m_pContainer->InitializeVevoraroRizuv();
}

void CWebkitScriptBridge::PageLoaded()
{
    // The container redraws the whole object; the rectangle is not read.
    tagRECT everything{0, 0, 0, 0};
    m_pContainer->InvalidateFlash(everything);
}

bool CWebkitScriptBridge::OfferSavedState(int id, const CAtlString& target, const CAtlString& value)
{
    if (m_iTempAnnID >= 0) {
        // A newer state goes out while the first is still held: the held
        // one is older and must not arrive after it.
        if (m_timer != nullptr)
            m_timer->Cancel();
        return false;
    }
    if (m_timer == nullptr)
        return false;
    m_iTempAnnID = id;
    m_sTempVariable = target;
    m_sTempData = value;
    m_timer->Start(kHeldStateMilliseconds, [this] { ReleaseHeldState(); });
    return true;
}

void CWebkitScriptBridge::ReleaseHeldState()
{
    // The timer has fired, so it is no longer pending: the container's
    // SetVariable comes back through OfferSavedState and runs at once.
    const CAtlString target = std::exchange(m_sTempVariable, CAtlString());
    const CAtlString value = std::exchange(m_sTempData, CAtlString());
    IgnoreResult(m_pContainer->SetVariable(m_iTempAnnID, target, value),
                 "a movie that cannot take its state misses it, as it would any other variable");
}

namespace {

// The characters written with a letter after the backslash, both ways.
struct tagESCAPE
{
    char16_t character;
    char16_t letter;
};
constexpr tagESCAPE kEscapes[] = {{u'"', u'"'}, {u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'}, {u'\t', u't'}};

// The escape whose field is c, or null.
const tagESCAPE* FindEscape(char16_t tagESCAPE::*field, char16_t c)
{
    for (const tagESCAPE& escape : kEscapes)
        if (escape.*field == c)
            return &escape;
    return nullptr;
}

void AppendUnicodeEscape(CAtlString& out, char16_t c)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

CAtlString MakeJavaScriptStringLiteral(const CAtlString& text)
{
    CAtlString literal(u"\"");
    for (int i = 0; i < text.GetLength(); i++) {
        const char16_t c = text.GetAt(i);
        if (const tagESCAPE* escape = FindEscape(&tagESCAPE::character, c)) {
            literal += u'\\';
            literal += escape->letter;
        } else if (c < 0x20 || c == 0x7F || c == u'<' || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF)) {
            // Control characters, the line separators, "<" (so that no
            // "</script>" ever appears in a script) and every surrogate
            // (so that an unpaired one survives any UTF-8 leg) go as escapes.
            AppendUnicodeEscape(literal, c);
        } else {
            literal += c;
        }
    }
    literal += u'"';
    return literal;
}

bool ReadJavaScriptStringLiteral(const CAtlString& literal, CAtlString& text)
{
    text.Empty();
    const int length = literal.GetLength();
    if (length < 2 || literal.GetAt(0) != u'"' || literal.GetAt(length - 1) != u'"')
        return false;
    for (int i = 1; i < length - 1; i++) {
        const char16_t c = literal.GetAt(i);
        if (c == u'"')
            return false;
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (++i >= length - 1)
            return false;
        if (const tagESCAPE* escape = FindEscape(&tagESCAPE::letter, literal.GetAt(i))) {
            text += escape->character;
            continue;
        }
        if (literal.GetAt(i) != u'u' || i + 4 >= length - 1)
            return false;
        int value = 0;
        for (int k = 1; k <= 4; k++) {
            const int digit = HexValue(literal.GetAt(i + k));
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        text += static_cast<char16_t>(value);
        i += 4;
    }
    return true;
}

namespace {
// Every call looks the element up by name and swallows what it throws.
CAtlString WrapPlayerCall(const CAtlString& call)
{
    return CAtlString(u"try { document[\"flashplugin\"].") + call + u"; } catch (e) { String(e); }";
}
} // namespace

CAtlString MakeSetFlashVarScript(const CAtlString& target, const CAtlString& value)
{
    return WrapPlayerCall(CAtlString(u"SetFlashVar(") + MakeJavaScriptStringLiteral(target) + u", " +
                          MakeJavaScriptStringLiteral(value) + u")");
}

CAtlString MakePlayerCallScript(const char* function)
{
    return WrapPlayerCall(CAtlString(function) + u"()");
}
