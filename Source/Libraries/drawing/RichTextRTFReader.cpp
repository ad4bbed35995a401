// The tolerant RTF reader for attributed text: what another program's RTF
// holds is read or skipped, never refused.
#include "drawing/RichTextRTF.h"

#include "foundation/CodePages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Where a group's units go: Text into the document, FontTable into the font name being gathered,
// ColourTable only its ';' separators, and Skip nowhere.
enum class eDestination { Text, FontTable, ColourTable, Skip };

// The character formatting a group sets; the face comes from the group's
// font number and the alignment from the paragraph. Plain values only, so
// that the copy every group opening makes (thousands deep in damaged files)
// costs no allocation.
using CharacterFormat = CRichCharacterFormat;

struct GroupState
{
    eDestination destination = eDestination::Text;
    CharacterFormat character;
    int32_t font = -1;
    int32_t unicodeSkip = 1;
};

// A code page of 0 means the document's.
struct FontEntry
{
    std::u16string face;
    UINT codePage = 0;
};

// The Windows code page of an RTF character set number; 0 for "the
// document's".
UINT CodePageOfCharset(long charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Destinations whose text is not part of the document's words, sorted for
// a binary search: every control word of a document is looked up here.
constexpr std::string_view kSkippedDestinations[] = {
    "author",       "buptim",
    "category",     "colorschememapping",
    "comment",      "company",
    "creatim",      "datastore",
    "doccomm",      "expandedcolortbl",
    "falt",         "filetbl",
    "fldinst",      "footer",
    "footerf",      "footerl",
    "footerr",      "footnote",
    "ftncn",        "ftnsep",
    "ftnsepc",      "generator",
    "header",       "headerf",
    "headerl",      "headerr",
    "info",         "keywords",
    "latentstyles", "listoverridetable",
    "listtable",    "listtext",
    "manager",      "mmathPr",
    "nonshppict",   "object",
    "operator",     "panose",
    "pgdsctbl",     "pict",
    "printim",      "private",
    "revtbl",       "revtim",
    "rsidtbl",      "stylesheet",
    "subject",      "template",
    "themedata",    "title",
    "txe",          "xe",
    "xmlnstbl",
};
// Keeps the list sorted at build time, which the binary search in IsSkippedDestination needs.
static_assert(std::is_sorted(std::begin(kSkippedDestinations), std::end(kSkippedDestinations)));

bool IsSkippedDestination(std::string_view word)
{
    return std::binary_search(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word);
}

// Single control words that stand for one character.
constexpr std::pair<std::string_view, char16_t> kSymbolWords[] = {
    {"tab", u'\t'},         {"emdash", u'\u2014'},  {"endash", u'\u2013'},    {"bullet", u'\u2022'},
    {"lquote", u'\u2018'},  {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
    {"emspace", u'\u2003'}, {"enspace", u'\u2002'},
};

std::optional<char16_t> SymbolForWord(std::string_view word)
{
    for (const auto& [name, symbol] : kSymbolWords)
        if (name == word)
            return symbol;
    return std::nullopt;
}

// Reads the RTF in one pass. Text bytes are gathered and converted at each boundary, and the units
// are gathered into runs of one formatting. Each run is appended to the text, and the alignment is
// set over each paragraph when its line feed arrives.
class CRtfReader
{
public:
    CRtfReader(std::string_view rtf, CRichText& text) : m_rtf(rtf), m_text(text) {}

    HRESULT Run()
    {
        m_text.Clear();
        m_groups.push_back(GroupState());
        // The base state pushed above sits under the document's outer group, so reading stops only
        // when a '}' finds no state left to pop. Text after the outer group closes is still read
        // into the base state.
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf[m_pos++];
            if (c == '{') {
                // Bytes are converted before the state changes, using the code page of the group
                // they came in.
                FlushBytes();
                // Nesting beyond any real document is counted, not stored.
                if (m_groups.size() < kMaxDepth)
                    m_groups.push_back(m_groups.back());
                else
                    ++m_overflow;
                m_skipPending = 0;
            } else if (c == '}') {
                FlushBytes();
                // A brace closing a counted group pops nothing, so formatting inside counted
                // groups has changed the deepest stored state.
                if (m_overflow > 0) {
                    --m_overflow;
                    continue;
                }
                EndGroup();
                if (m_groups.empty())
                    break;
            } else if (c == '\\') {
                ControlSequence();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else {
                PlainByte(static_cast<unsigned char>(c));
            }
        }
        FlushBytes();
        // Text whose groups never close is kept: the last bytes and run are flushed and its
        // paragraph is aligned.
        ApplyParagraph();
        return S_OK;
    }

private:
    GroupState& State() { return m_groups.back(); }

    void EndGroup()
    {
        // Closing the font table, or a group holding one of its entries, stores the entry being
        // read.
        if (State().destination == eDestination::FontTable)
            FinishFontEntry();
        m_groups.pop_back();
        m_skipPending = 0;
    }

    void FinishFontEntry()
    {
        if (m_fontNumber < 0)
            return;
        // The entry may be the gathered run's font.
        FlushRun();
        std::u16string face = m_fontName;
        // Trailing ';' and spaces are trimmed: "Arial;" is stored as "Arial".
        while (!face.empty() && (face.back() == u';' || face.back() == u' '))
            face.pop_back();
        m_fonts[m_fontNumber] = FontEntry{face, m_fontCodePage};
        m_fontNumber = -1;
        m_fontName.clear();
        m_fontCodePage = 0;
    }

    // A control word is read up to 32 letters, and further letters are dropped. Then come an
    // optional signed number of up to 11 characters, with further digits dropped, and one
    // delimiting space. A lone '-' or a number beyond long fails from_chars, leaving the word
    // without a parameter. "\fs24 Hello" gives fs, 24 and the text Hello.
    void ControlSequence()
    {
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const size_t start = m_pos;
        while (m_pos < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_pos])) && m_pos - start < 32)
            ++m_pos;
        const std::string_view word = m_rtf.substr(start, m_pos - start);
        // Stop before the delimiter; a run of letters longer than any word continues as text.
        while (m_pos < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_pos])))
            ++m_pos;
        bool hasParameter = false;
        long parameter = 0;
        if (m_pos < m_rtf.size() && (m_rtf[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_rtf[m_pos])))) {
            const size_t numberStart = m_pos;
            ++m_pos;
            while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_pos])) &&
                   m_pos - numberStart < 11)
                ++m_pos;
            hasParameter =
                std::from_chars(m_rtf.data() + numberStart, m_rtf.data() + m_pos, parameter).ec == std::errc();
            while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_pos])))
                ++m_pos;
        }
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
            ++m_pos;
        ControlWord(word, hasParameter, parameter);
    }

    // Escaped braces and backslash are text bytes, \~ is a no-break space, \_ a non-breaking
    // hyphen, \* marks the next word's group for skipping, and a backslash before a line break
    // ends a paragraph; other symbols are ignored.
    void ControlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            PlainByte(static_cast<unsigned char>(c));
            break;
        case '~':
            Unit(u'\u00A0');
            break;
        case '_':
            Unit(u'\u2011');
            break;
        case '\'':
            HexByte();
            break;
        case '*':
            if (!m_groups.empty())
                m_starPending = true;
            break;
        case '\n':
        case '\r':
            ControlWord("par", false, 0);
            break;
        default:
            break;
        }
    }

    void HexByte()
    {
        // Needs exactly two hex digits; otherwise nothing is consumed and the characters that
        // follow are read as text.
        if (m_pos + 2 > m_rtf.size())
            return;
        unsigned value = 0;
        const auto r = std::from_chars(m_rtf.data() + m_pos, m_rtf.data() + m_pos + 2, value, 16);
        if (r.ec != std::errc() || r.ptr != m_rtf.data() + m_pos + 2)
            return;
        m_pos += 2;
        if (m_skipPending > 0) {
            --m_skipPending;
            return;
        }
        if (State().destination == eDestination::Text || State().destination == eDestination::FontTable)
            m_bytes.push_back(static_cast<char>(value));
    }

    void ControlWord(std::string_view word, bool hasParameter, long parameter)
    {
        const bool star = m_starPending;
        m_starPending = false;
        GroupState& s = State();
        // \bin is honoured even in skipped groups, since its bytes could hold braces that would
        // upset the nesting. A missing or negative count skips nothing, and the skip stops at the
        // end of the input.
        if (word == "bin") {
            // Binary data: its bytes are not RTF and never text.
            m_pos += std::min(static_cast<size_t>(hasParameter ? std::max(parameter, 0L) : 0L), m_rtf.size() - m_pos);
            return;
        }
        if (s.destination == eDestination::Skip)
            return;
        FlushBytes();
        if (m_skipPending > 0 && word != "u") {
            --m_skipPending;
            return;
        }
        if (word == "fonttbl") {
            s.destination = eDestination::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.destination = eDestination::ColourTable;
            m_colours.clear();
            return;
        }
        // An unknown destination marked with \* or a listed one drops its whole group; fonttbl and
        // colortbl are tested first, so a star does not hide them.
        if (star || IsSkippedDestination(word)) {
            s.destination = eDestination::Skip;
            return;
        }
        if (word == "ansicpg" && hasParameter) {
            m_documentCodePage = static_cast<UINT>(parameter);
            return;
        }
        if (word == "mac") {
            m_documentCodePage = 10000;
            return;
        }
        if (word == "uc" && hasParameter) {
            // The fallback count is kept per group and held to 0 to 10.
            s.unicodeSkip = static_cast<int32_t>(std::clamp(parameter, 0L, 10L));
            return;
        }
        if (word == "u" && hasParameter) {
            Unit(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
            m_skipPending = s.unicodeSkip;
            return;
        }
        if (s.destination == eDestination::FontTable) {
            FontTableWord(word, hasParameter, parameter);
            return;
        }
        if (s.destination == eDestination::ColourTable) {
            ColourWord(word, parameter);
            return;
        }
        CharacterWord(word, hasParameter, parameter);
    }

    // Each \fN first stores the entry before it, so entries need no groups of their own; the
    // number is held to 0 to 4095.
    void FontTableWord(std::string_view word, bool hasParameter, long parameter)
    {
        if (word == "f" && hasParameter) {
            FinishFontEntry();
            m_fontNumber = static_cast<int32_t>(std::clamp(parameter, 0L, 4095L));
        } else if (word == "fcharset" && hasParameter) {
            m_fontCodePage = CodePageOfCharset(parameter);
        }
    }

    // Colours are laid out as a COLORREF, with red in the low byte, then green and blue;
    // components are held to 0 to 255. An entry ends at its ';' in PlainByte.
    void ColourWord(std::string_view word, long parameter)
    {
        const COLORREF value = static_cast<COLORREF>(std::clamp(parameter, 0L, 255L));
        if (word == "red")
            m_colour = (m_colour & ~0xFFu) | value, m_colourSet = true;
        else if (word == "green")
            m_colour = (m_colour & ~0xFF00u) | (value << 8), m_colourSet = true;
        else if (word == "blue")
            m_colour = (m_colour & ~0xFF0000u) | (value << 16), m_colourSet = true;
    }

    void CharacterWord(std::string_view word, bool hasParameter, long parameter)
    {
        GroupState& s = State();
        CharacterFormat& a = s.character;
        // A toggle turns on without a parameter or with one other than 0: \b turns bold on and \b0
        // turns it off.
        const bool on = !hasParameter || parameter != 0;
        // Paragraph, line, section and page breaks all become one line feed.
        if (word == "par" || word == "line" || word == "sect" || word == "page") {
            Unit(u'\n');
        } else if (word == "pard") {
            m_alignment = RichTextAlignNatural;
        } else if (word == "ql") {
            m_alignment = RichTextAlignLeft;
        } else if (word == "qr") {
            m_alignment = RichTextAlignRight;
        } else if (word == "qc") {
            m_alignment = RichTextAlignCenter;
        } else if (word == "qj") {
            m_alignment = RichTextAlignJustified;
        } else if (word == "plain") {
            a = CharacterFormat();
            s.font = -1;
        } else if (word == "b") {
            a.bold = on;
        } else if (word == "i") {
            a.italic = on;
        } else if (word == "ul") {
            a.underline = on;
        } else if (word == "ulnone") {
            a.underline = false;
        } else if (word == "strike") {
            a.strikethrough = on;
        } else if (word == "super") {
            a.superscript = on ? 1 : 0;
        } else if (word == "sub") {
            a.superscript = on ? -1 : 0;
        } else if (word == "nosupersub") {
            a.superscript = 0;
        } else if (word == "fs" && hasParameter) {
            // Sizes are given in half points and held to 1 to 3276: \fs24 gives 12.
            a.size = static_cast<float>(std::clamp(parameter, 1L, 3276L)) / 2.0f;
        } else if (word == "f" && hasParameter) {
            s.font = static_cast<int32_t>(std::clamp(parameter, 0L, 4095L));
        } else if (word == "cf" && hasParameter) {
            // An index outside the table, or an entry with no colour, leaves the text without a
            // colour.
            const size_t index = static_cast<size_t>(std::clamp(parameter, 0L, 4095L));
            const std::optional<COLORREF>* entry = index < m_colours.size() ? &m_colours[index] : nullptr;
            a.hasColour = entry != nullptr && entry->has_value();
            a.colour = a.hasColour ? **entry : 0;
        } else if (const auto symbol = SymbolForWord(word)) {
            Unit(*symbol);
        }
    }

    // In a colour table only ';' counts, closing an entry; an entry with no colour word is kept as
    // empty so that later indices stay in place.
    void PlainByte(unsigned char c)
    {
        GroupState& s = State();
        if (s.destination == eDestination::Skip)
            return;
        if (m_skipPending > 0) {
            --m_skipPending;
            return;
        }
        if (s.destination == eDestination::ColourTable) {
            if (c == ';') {
                m_colours.push_back(m_colourSet ? std::optional<COLORREF>(m_colour) : std::nullopt);
                m_colour = 0;
                m_colourSet = false;
            }
            return;
        }
        m_bytes.push_back(static_cast<char>(c));
    }

    // The entry of a font number up to the table's highest (none for a
    // number the table skipped); font 0's for any other number.
    const FontEntry* FontNumbered(int32_t font) const
    {
        if (m_fonts.empty())
            return nullptr;
        if (font < 0 || font > m_fonts.rbegin()->first)
            font = 0;
        const auto entry = m_fonts.find(font);
        return entry == m_fonts.end() ? nullptr : &entry->second;
    }

    // Uses the exact font number, so a number without an entry takes the document's code page.
    UINT CurrentCodePage() const
    {
        const int32_t font = m_groups.back().font;
        const auto entry = m_fonts.find(font);
        if (entry != m_fonts.end() && entry->second.codePage)
            return entry->second.codePage;
        return m_documentCodePage;
    }

    // Bytes are gathered and converted together, so that the two bytes of
    // a character in an East Asian code page stay one character.
    void FlushBytes()
    {
        if (m_bytes.empty())
            return;
        // Inside the font table the code page is that of the entry being read, taken from its
        // \fcharset.
        const UINT codePage = State().destination == eDestination::FontTable
                                  ? (m_fontCodePage ? m_fontCodePage : m_documentCodePage)
                                  : CurrentCodePage();
        std::u16string units(m_bytes.size() * 2, u'\0');
        int count = MultiByteToWideChar(codePage, 0, m_bytes.data(), static_cast<int>(m_bytes.size()),
                                        reinterpret_cast<LPWSTR>(units.data()), static_cast<int>(units.size()));
        if (count <= 0) {
            // Bytes the code page cannot read are kept as Latin-1 rather than lost.
            count = static_cast<int>(m_bytes.size());
            for (size_t i = 0; i < m_bytes.size(); ++i)
                units[i] = static_cast<unsigned char>(m_bytes[i]);
        }
        units.resize(static_cast<size_t>(count));
        m_bytes.clear();
        for (char16_t u : units)
            Unit(u);
    }

    // In the font table, units build the entry's name; in the other non-text states they are
    // dropped.
    void Unit(char16_t unit)
    {
        GroupState& s = State();
        if (s.destination == eDestination::FontTable) {
            m_fontName += unit;
            return;
        }
        if (s.destination != eDestination::Text)
            return;
        const FontEntry* font = FontNumbered(s.font);
        // A change of formatting, font entry or alignment flushes the gathered run first. Fonts
        // compare as entry pointers, so two numbers that both fall back to font 0 count as one.
        if (!m_run.empty() && (!(s.character == m_runFormat) || font != m_runFont || m_alignment != m_runAlignment))
            FlushRun();
        if (m_run.empty()) {
            m_runFormat = s.character;
            m_runFont = font;
            m_runAlignment = m_alignment;
        }
        m_run += unit;
        // The line feed is part of the paragraph it ends.
        if (unit == u'\n')
            ApplyParagraph();
    }

    // Units of one formatting are gathered and appended together: one set
    // of attributes made for the run, not one for every unit.
    void FlushRun()
    {
        if (m_run.empty())
            return;
        CRichTextAttributes a;
        static_cast<CRichCharacterFormat&>(a) = m_runFormat;
        if (m_runFont)
            a.face = m_runFont->face;
        // The list-style mark is never set, so read text has no bullets.
        a.alignment = m_runAlignment;
        m_text.Append(m_run, a);
        m_run.clear();
    }

    // Paragraph attributes belong to the whole paragraph as they stand at its end.
    void ApplyParagraph()
    {
        FlushRun();
        const int32_t alignment = m_alignment;
        // The alignment at the paragraph's end is set over all its units, line feed included: in
        // "\qc Hello\par" and in "Hello\qc\par" alike, all six units are centred.
        m_text.ModifyAttributes(m_paragraphStart, m_text.GetLength() - m_paragraphStart,
                                [alignment](CRichTextAttributes& a) { a.alignment = alignment; });
        m_paragraphStart = m_text.GetLength();
    }

    // The most groups kept on the stack; deeper ones are counted in m_overflow.
    static constexpr size_t kMaxDepth = 4096;

    std::string_view m_rtf;
    CRichText& m_text;
    size_t m_overflow = 0;
    size_t m_pos = 0;
    std::vector<GroupState> m_groups;
    // By number: a table may skip numbers or give one in the thousands.
    std::map<int32_t, FontEntry> m_fonts;
    std::vector<std::optional<COLORREF>> m_colours;
    std::string m_bytes;
    // The document's code page until \ansicpg or \mac sets another.
    UINT m_documentCodePage = 1252;
    int32_t m_skipPending = 0;
    bool m_starPending = false;
    int32_t m_alignment = RichTextAlignNatural;
    int32_t m_paragraphStart = 0;
    int32_t m_fontNumber = -1;
    std::u16string m_fontName;
    std::u16string m_run;
    CharacterFormat m_runFormat;
    // Points into m_fonts, whose entries stay where they are when others are added.
    const FontEntry* m_runFont = nullptr;
    int32_t m_runAlignment = RichTextAlignNatural;
    UINT m_fontCodePage = 0;
    COLORREF m_colour = 0;
    bool m_colourSet = false;
};

} // namespace

HRESULT RichTextRTF::Read(std::string_view rtf, CRichText& text)
{
    // Leading white space is skipped. Anything that does not open with {\rtf clears the text and
    // is refused; all else is read and gives S_OK.
    while (!rtf.empty() && std::isspace(static_cast<unsigned char>(rtf.front())))
        rtf.remove_prefix(1);
    if (rtf.substr(0, 5) != "{\\rtf") {
        text.Clear();
        return E_INVALIDARG;
    }
    return CRtfReader(rtf, text).Run();
}
