// Attributed text as the editing view holds it: UTF-16 units, each with the
// character attributes the view knows (font, effects, colour) and the
// paragraph attributes of its paragraph (alignment, the list-style mark).
// Paragraphs are separated by one line feed. The RTF reader and writer and
// the layout view work on this form; it knows nothing of laying text out.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Paragraph alignments, as the view numbers them.
enum eRichTextAlignment : int32_t {
    RichTextAlignLeft = 0,
    RichTextAlignRight = 1,
    RichTextAlignCenter = 2,
    RichTextAlignJustified = 3,
    RichTextAlignNatural = 4,
};

// The attributes of a character but its face: plain values, so that a copy
// costs no allocation.
struct CRichCharacterFormat
{
    float size = 12.0f;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    // 1 raised, -1 lowered, 0 on the baseline.
    int32_t superscript = 0;
    bool hasColour = false;
    COLORREF colour = 0;

    bool operator==(const CRichCharacterFormat&) const = default;
};

struct CRichTextAttributes : CRichCharacterFormat
{
    // An empty face means the text has no font of its own (the view's font).
    std::u16string face;
    // Paragraph attributes, kept on every character of the paragraph.
    int32_t alignment = RichTextAlignNatural;
    // The "RichEditListStyle" value: 1 for the characters of a bulleted paragraph.
    int32_t listStyle = 0;

    bool operator==(const CRichTextAttributes&) const = default;
};

class CRichText
{
public:
    int32_t GetLength() const { return static_cast<int32_t>(m_text.size()); }
    const std::u16string& GetText() const { return m_text; }
    char16_t CharacterAt(int32_t index) const { return m_text[static_cast<size_t>(index)]; }

    // Inserts the text with the attributes; an index past the end appends.
    void Insert(int32_t index, std::u16string_view text, const CRichTextAttributes& attributes);
    void Append(std::u16string_view text, const CRichTextAttributes& attributes)
    {
        Insert(GetLength(), text, attributes);
    }
    // The attributes of the unit at index (index inside the text). The
    // reference holds until the text or its attributes next change.
    const CRichTextAttributes& AttributesAt(int32_t index) const { return m_runs[RunAt(index)].attributes; }
    // Changes the attributes of [start, start + length), clipped to the
    // text. The change is applied to stretches of equal attributes, once
    // each, so it must depend on nothing but the record it is given.
    void ModifyAttributes(int32_t start, int32_t length, const std::function<void(CRichTextAttributes&)>& change);
    // The end of the longest stretch from index whose attributes equal those at index.
    int32_t RunEnd(int32_t index) const { return m_runs[RunAt(index)].end; }
    void Clear();

private:
    // The units up to end (exclusive) from the previous run's end. Runs are
    // never empty, two neighbours never have equal attributes, and the last
    // ends at the text's length: so a run is exactly a longest stretch.
    struct Run
    {
        int32_t end;
        CRichTextAttributes attributes;
    };

    size_t RunAt(int32_t index) const;
    // Makes a run begin at index (a unit index, or the length) and gives
    // that run's position (the run count for the length).
    size_t SplitAt(int32_t index);
    // Joins equal neighbours among the runs from first to last.
    void JoinEqualRuns(size_t first, size_t last);

    std::u16string m_text;
    std::vector<Run> m_runs;
};
