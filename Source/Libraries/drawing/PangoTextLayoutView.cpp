// The engine's text layout view: each paragraph is one Pango layout (so
// each keeps its own alignment), stacked top to bottom. Pango counts UTF-8
// bytes; every index crossing this file's boundary is a UTF-16 unit.
#include "Base/Utf8Text.h"
#include "drawing/KXFont.h"
#include "drawing/TextLayoutView.h"
#include "foundation/Check.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Each line covers a half-open range of UTF-16 units over the whole text, and top is measured from
// the top of the first paragraph. After LayOutParagraph, the ranges of one paragraph follow on
// without gaps.
struct LineInfo
{
    int32_t start; // first unit
    int32_t end;   // one past the last unit, the line feed included
    float top;
    float height;
    float baseline; // from the line's top
};

struct ParagraphLayout
{
    PangoLayout* layout = nullptr;
    int32_t start = 0;               // first unit of the paragraph
    // Maps a paragraph-local unit to its UTF-8 byte offset. The values never decrease, and the
    // last entry is the paragraph's byte length. For "aé" followed by a surrogate pair it holds
    // {0, 1, 3, 3, 7}.
    std::vector<int32_t> byteOfUnit; // size = units + 1
    std::vector<LineInfo> lines;
};

// Used when a run names no face or its face will not convert. It is also the layout's base family,
// which sets the height of an empty paragraph.
const char* kDefaultFace = "Times New Roman";

// bytes must be the paragraph's byteOfUnit, with at least end - start + 1 entries, because each
// run's unit bounds are turned into byte bounds through it. A run that goes past the paragraph is
// cut at end.
PangoAttrList* MakeAttributes(const CRichText& text, int32_t start, int32_t end, const std::vector<int32_t>& bytes)
{
    PangoAttrList* list = pango_attr_list_new();
    for (int32_t i = start; i < end;) {
        const int32_t runEnd = std::min(text.RunEnd(i), end);
        const CRichTextAttributes& a = text.AttributesAt(i);
        const guint from = static_cast<guint>(bytes[static_cast<size_t>(i - start)]);
        const guint to = static_cast<guint>(bytes[static_cast<size_t>(runEnd - start)]);
        auto add = [&](PangoAttribute* attribute) {
            attribute->start_index = from;
            attribute->end_index = to;
            pango_attr_list_insert(list, attribute);
        };
        // pango_attr_font_desc_new keeps its own copy of the description, so the description is
        // freed right after the attribute is added.
        PangoFontDescription* font = pango_font_description_new();
        std::string face;
        if (a.face.empty() || !Utf8Text::FromUtf16(a.face.data(), a.face.size(), face, Utf8Text::eInvalidBecomesFFFD))
            face = kDefaultFace;
        pango_font_description_set_family(font, face.c_str());
        const float size = KXDrawableFontSize(a.size);
        pango_font_description_set_absolute_size(font, static_cast<double>(size) * PANGO_SCALE);
        pango_font_description_set_weight(font, a.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(font, a.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        add(pango_attr_font_desc_new(font));
        pango_font_description_free(font);
        if (a.underline)
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (a.strikethrough)
            add(pango_attr_strikethrough_new(TRUE));
        // The rise is a third of the font size for each superscript step, in Pango units. A
        // positive rise lifts the text. For example, superscript 1 at size 12 gives 4 points up,
        // and -1 gives 4 points down.
        if (a.superscript != 0)
            add(pango_attr_rise_new(static_cast<int>(static_cast<float>(a.superscript) * size / 3.0f * PANGO_SCALE)));
        i = runEnd;
    }
    return list;
}

class CPangoTextLayoutView final : public ITextLayoutView
{
public:
    // m_width stays fixed as the wrapping width. SetFrameSize and SizeToFit change only m_frame.
    CPangoTextLayoutView(float width, float height) : m_width(width), m_frame{width, height}
    {
        m_typing.face = u"Times New Roman";
    }
    ~CPangoTextLayoutView() override
    {
        // The layouts are released before the Pango context they were made from.
        Invalidate();
        if (m_context)
            g_object_unref(m_context);
    }

    const CRichText& GetText() const override { return m_text; }
    void InsertText(int32_t index, std::u16string_view text, const CRichTextAttributes& attributes) override
    {
        m_text.Insert(index, text, attributes);
        // Layout runs lazily on the next geometry query, so a run of edits lays the text out only
        // once.
        Invalidate();
    }
    void ModifyAttributes(int32_t start, int32_t length,
                          const std::function<void(CRichTextAttributes&)>& change) override
    {
        m_text.ModifyAttributes(start, length, change);
        Invalidate();
    }
    CRichTextAttributes GetTypingAttributes() const override { return m_typing; }
    void SetTypingAttributes(const CRichTextAttributes& attributes) override { m_typing = attributes; }
    void SetSelectedRange(int32_t start, int32_t length) override { m_selection = {start, length}; }

    float GetContainerWidth() const override { return m_width; }
    PointF GetContainerOrigin() const override { return PointF(0.0f, 0.0f); }
    SizeF GetFrameSize() const override { return m_frame; }
    void SetFrameSize(SizeF size) override { m_frame = size; }
    // The height is the bottom of the last line, and the width is the container width. The upper
    // bound is raised to the minimum so that std::clamp never gets lo > hi. For example, a width
    // of 200 with minimum 120 and maximum 100 gives 120.
    SizeF SizeToFit(SizeF minimum, SizeF maximum) override
    {
        Layout();
        float height = 0.0f;
        if (!m_paragraphs.empty() && !m_paragraphs.back().lines.empty())
            height = m_paragraphs.back().lines.back().top + m_paragraphs.back().lines.back().height;
        m_frame = SizeF(std::clamp(m_width, minimum.Width, std::max(minimum.Width, maximum.Width)),
                        std::clamp(height, minimum.Height, std::max(minimum.Height, maximum.Height)));
        return m_frame;
    }

    bool GetLineFragment(int32_t index, RectF* rect, int32_t* start, int32_t* length) override
    {
        const LineInfo* line = FindLine(index, nullptr);
        if (line == nullptr)
            return false;
        if (rect)
            *rect = RectF(0.0f, line->top, m_width > 0 ? m_width : 0.0f, line->height);
        if (start)
            *start = line->start;
        if (length)
            *length = line->end - line->start;
        return true;
    }

    PointF GetLocationOfCharacter(int32_t index) override
    {
        const ParagraphLayout* paragraph = nullptr;
        const LineInfo* line = FindLine(index, &paragraph);
        // An out-of-range index gives (0, 0).
        if (line == nullptr)
            return PointF(0.0f, 0.0f);
        const PangoRectangle box = CharacterBox(*paragraph, index);
        // min(x, x + width) picks the left edge even when Pango reports a negative width for
        // right-to-left text. y is the baseline measured from the line's top, not from the top of
        // the text.
        return PointF(static_cast<float>(std::min(box.x, box.x + box.width)) / PANGO_SCALE, line->baseline);
    }

    RectF GetBoundingRectOfRange(int32_t start, int32_t length) override
    {
        bool any = false;
        float left = 0, top = 0, right = 0, bottom = 0;
        // The range is clipped to the text. Line feeds are skipped, and when nothing remains the
        // result is an empty rect at (0, 0).
        for (int32_t i = std::max(start, 0); i < std::min(start + length, m_text.GetLength()); ++i) {
            const ParagraphLayout* paragraph = nullptr;
            const LineInfo* line = FindLine(i, &paragraph);
            if (line == nullptr || m_text.CharacterAt(i) == u'\n')
                continue;
            const PangoRectangle box = CharacterBox(*paragraph, i);
            const float x0 = static_cast<float>(std::min(box.x, box.x + box.width)) / PANGO_SCALE;
            const float x1 = static_cast<float>(std::max(box.x, box.x + box.width)) / PANGO_SCALE;
            const float y0 = line->top, y1 = line->top + line->height;
            left = any ? std::min(left, x0) : x0;
            right = any ? std::max(right, x1) : x1;
            top = any ? std::min(top, y0) : y0;
            bottom = any ? std::max(bottom, y1) : y1;
            any = true;
        }
        return RectF(left, top, right - left, bottom - top);
    }

private:
    PangoRectangle CharacterBox(const ParagraphLayout& paragraph, int32_t index) const
    {
        PangoRectangle box{};
        const size_t local = static_cast<size_t>(index - paragraph.start);
        // The clamp turns any index past the paragraph's last character into the paragraph's end
        // byte. The line feed, at local index end - start, lands on the last entry.
        pango_layout_index_to_pos(paragraph.layout,
                                  paragraph.byteOfUnit[std::min(local, paragraph.byteOfUnit.size() - 1)], &box);
        return box;
    }

    const LineInfo* FindLine(int32_t index, const ParagraphLayout** owner)
    {
        // The range is checked before Layout, so an invalid index never triggers a layout. The
        // search is linear over every line of every paragraph.
        if (index < 0 || index >= m_text.GetLength())
            return nullptr;
        Layout();
        for (const ParagraphLayout& paragraph : m_paragraphs)
            for (const LineInfo& line : paragraph.lines)
                if (index >= line.start && index < line.end) {
                    if (owner)
                        *owner = &paragraph;
                    return &line;
                }
        return nullptr;
    }

    void Invalidate()
    {
        for (ParagraphLayout& paragraph : m_paragraphs)
            g_object_unref(paragraph.layout);
        m_paragraphs.clear();
        // Layouts are created only in Layout and freed only here, so m_paragraphs always owns one
        // reference to each.
        m_laidOut = false;
    }

    void Layout()
    {
        if (m_laidOut)
            return;
        m_laidOut = true;
        if (m_context == nullptr)
            m_context = KXCreateTextContext(true);
        const std::u16string& units = m_text.GetText();
        float top = 0.0f;
        int32_t start = 0;
        // No paragraph starts after a final line feed: no line starts there.
        while (start < m_text.GetLength()) {
            const size_t feed = units.find(u'\n', static_cast<size_t>(start));
            const int32_t end = feed == std::u16string::npos ? m_text.GetLength() : static_cast<int32_t>(feed);
            m_paragraphs.push_back(LayOutParagraph(start, end, feed != std::u16string::npos, top));
            if (!m_paragraphs.back().lines.empty())
                top = m_paragraphs.back().lines.back().top + m_paragraphs.back().lines.back().height;
            start = end + 1;
        }
    }

    ParagraphLayout LayOutParagraph(int32_t start, int32_t end, bool hasFeed, float top)
    {
        ParagraphLayout p;
        p.start = start;
        std::string utf8;
        p.byteOfUnit.reserve(static_cast<size_t>(end - start) + 1);
        // This builds the paragraph's UTF-8 text and byteOfUnit in one pass. Each unit's entry is
        // pushed before its bytes are appended.
        for (int32_t i = start; i < end; ++i) {
            p.byteOfUnit.push_back(static_cast<int32_t>(utf8.size()));
            const char16_t c = m_text.CharacterAt(i);
            std::string piece;
            // A surrogate pair converts as one character; its second unit maps to the same byte.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < end && m_text.CharacterAt(i + 1) >= 0xDC00 &&
                m_text.CharacterAt(i + 1) < 0xE000) {
                const char16_t pair[2] = {c, m_text.CharacterAt(i + 1)};
                IgnoreResult(Utf8Text::FromUtf16(pair, 2, piece, Utf8Text::eInvalidBecomesFFFD),
                             "text that is not well-formed is replaced, never refused");
                p.byteOfUnit.push_back(static_cast<int32_t>(utf8.size()));
                ++i;
            } else {
                IgnoreResult(Utf8Text::FromUtf16(&c, 1, piece, Utf8Text::eInvalidBecomesFFFD),
                             "text that is not well-formed is replaced, never refused");
            }
            utf8 += piece;
        }
        p.byteOfUnit.push_back(static_cast<int32_t>(utf8.size()));
        p.layout = pango_layout_new(m_context);
        pango_layout_set_text(p.layout, utf8.data(), static_cast<int>(utf8.size()));
        // The first character's attributes decide the paragraph-wide settings: the base font size
        // and the alignment.
        const CRichTextAttributes& first = start < m_text.GetLength() ? m_text.AttributesAt(start) : m_typing;
        PangoAttrList* attributes = MakeAttributes(m_text, start, end, p.byteOfUnit);
        pango_layout_set_attributes(p.layout, attributes);
        pango_attr_list_unref(attributes);
        // An empty paragraph takes the height of its line feed's font.
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kDefaultFace);
        pango_font_description_set_absolute_size(font,
                                                 static_cast<double>(KXDrawableFontSize(first.size)) * PANGO_SCALE);
        pango_layout_set_font_description(p.layout, font);
        pango_font_description_free(font);
        // With no positive width, no Pango width is set, and each paragraph stays one unwrapped
        // line apart from its own breaks.
        if (m_width > 0) {
            // A width beyond what Pango can hold wraps nothing anyway.
            pango_layout_set_width(p.layout,
                                   static_cast<int>(std::min(double(m_width) * PANGO_SCALE, double(INT32_MAX))));
            pango_layout_set_wrap(p.layout, PANGO_WRAP_WORD_CHAR);
        }
        switch (first.alignment) {
        case RichTextAlignRight:
            pango_layout_set_alignment(p.layout, PANGO_ALIGN_RIGHT);
            break;
        case RichTextAlignCenter:
            pango_layout_set_alignment(p.layout, PANGO_ALIGN_CENTER);
            break;
        // Justified text sets only Pango's justify flag and leaves the layout's default alignment.
        case RichTextAlignJustified:
            pango_layout_set_justify(p.layout, TRUE);
            break;
        default:
            pango_layout_set_alignment(p.layout, PANGO_ALIGN_LEFT);
            break;
        }
        PangoLayoutIter* iter = pango_layout_get_iter(p.layout);
        // Pango gives every layout at least one line, even when it is empty, so an empty paragraph
        // still gets a LineInfo.
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const int baseline = pango_layout_iter_get_baseline(iter);
            LineInfo info{};
            info.start = start + UnitOfByte(p, line->start_index);
            info.end = start + UnitOfByte(p, line->start_index + line->length);
            info.top = top + static_cast<float>(logical.y) / PANGO_SCALE;
            info.height = static_cast<float>(logical.height) / PANGO_SCALE;
            // The iterator's baseline and the logical extents are both in layout coordinates, so
            // their difference is the baseline's offset from the line top. For example, with y =
            // 15 pt and a baseline at 27 pt, the offset is 12.
            info.baseline = static_cast<float>(baseline - logical.y) / PANGO_SCALE;
            p.lines.push_back(info);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        // Line ends are rewritten so that the paragraph's lines tile it exactly. Each line ends
        // where the next begins, and the last line takes the line feed too, so FindLine finds
        // every unit of the paragraph.
        if (!p.lines.empty()) {
            p.lines.back().end = end + (hasFeed ? 1 : 0);
            for (size_t i = 0; i + 1 < p.lines.size(); ++i)
                p.lines[i].end = p.lines[i + 1].start;
        }
        return p;
    }

    static int32_t UnitOfByte(const ParagraphLayout& p, int byte)
    {
        // lower_bound returns the first unit at or after the byte. For a surrogate pair, both
        // units share a byte, so this picks the pair's first unit.
        const auto it = std::lower_bound(p.byteOfUnit.begin(), p.byteOfUnit.end(), byte);
        return static_cast<int32_t>(it - p.byteOfUnit.begin());
    }

    CRichText m_text;
    CRichTextAttributes m_typing;
    float m_width;
    SizeF m_frame;
    std::pair<int32_t, int32_t> m_selection{0, 0};
    // The context is created on the first Layout and released in the destructor after the layouts.
    PangoContext* m_context = nullptr;
    std::vector<ParagraphLayout> m_paragraphs;
    // True while m_paragraphs matches m_text. Invalidate clears it.
    bool m_laidOut = false;
};

} // namespace

// width is the wrapping width for the view's whole life. height only seeds the frame size.
std::unique_ptr<ITextLayoutView> CreateTextLayoutView(float width, float height)
{
    return std::make_unique<CPangoTextLayoutView>(width, height);
}
