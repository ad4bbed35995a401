// Font lookup through fontconfig, font styles as Pango descriptions, string
// formats and character ranges.
#include "drawing/KXFont.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/FilePathText.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Windows core fonts that documents name, and the Liberation faces with the
// same metrics that stand in for them.
const struct
{
    // FindByProperty matches name as a prefix, case-insensitive, followed by the end, a blank or a
    // hyphen. The prefix is then swapped for standIn and the rest is kept, so "Arial Bold" becomes
    // "Liberation Sans Bold".
    const char* name;
    const char* standIn;
} kMetricAliases[] = {
    {"Arial", "Liberation Sans"},  {"Times New Roman", "Liberation Serif"},  {"Courier New", "Liberation Mono"},
    {"ArialMT", "LiberationSans"}, {"TimesNewRomanPSMT", "LiberationSerif"}, {"CourierNewPSMT", "LiberationMono"},
};

// What a lookup found: the family and the face's weight and slant.
struct FoundFace
{
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// A face whose property equals the name (fontconfig compares names without
// regard to case and spaces). FcFontList returns only real matches, unlike
// FcFontMatch, which answers every name with its nearest face.
bool ListFace(const char* property, const std::string& name, FoundFace& found)
{
    // An empty name is refused before any fontconfig object is made.
    if (name.empty())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Each listed face carries only these properties; the loop below reads weight and slant, and
    // the family is copied out.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    bool ok = false;
    if (set && set->nfont > 0) {
        // Prefer the regular face when the name is a family.
        FcPattern* best = set->fonts[0];
        for (int i = 0; i < set->nfont; ++i) {
            // Weight starts at 0 rather than the regular value, so a face that reports no weight
            // never passes the test below.
            int weight = 0, slant = 0;
            FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
            if (weight == FC_WEIGHT_REGULAR && slant == FC_SLANT_ROMAN) {
                best = set->fonts[i];
                break;
            }
        }
        FcChar8* family = nullptr;
        // If the chosen face has no family string, ok stays false even though faces were listed.
        if (FcPatternGetString(best, FC_FAMILY, 0, &family) == FcResultMatch && family) {
            found.family = reinterpret_cast<const char*>(family);
            FcPatternGetInteger(best, FC_WEIGHT, 0, &found.weight);
            FcPatternGetInteger(best, FC_SLANT, 0, &found.slant);
            ok = true;
        }
    }
    // The family text was copied into found.family before this, since it points into the set. All
    // three objects are released on every path.
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return ok;
}

// The name as given, then its metric-compatible stand-in.
bool FindByProperty(const char* property, const std::string& name, FoundFace& found)
{
    // The exact name is always tried first; the alias table is consulted only when that fails.
    if (ListFace(property, name, found))
        return true;
    for (const auto& alias : kMetricAliases) {
        // For "ArialMT", the "Arial" entry gives n = 5 and name[5] is 'M', so it is skipped and
        // the "ArialMT" entry yields "LiberationSans".
        const size_t n = std::strlen(alias.name);
        if (name.size() >= n && strncasecmp(name.c_str(), alias.name, n) == 0 &&
            (name.size() == n || name[n] == ' ' || name[n] == '-'))
            return ListFace(property, alias.standIn + name.substr(n), found);
    }
    return false;
}

bool FindFace(const std::string& name, FoundFace& found)
{
    // Order of attempts: full name ("Arial Bold"), then PostScript name, then PostScript name plus
    // "-Regular", then family, then Arial as a last resort.
    if (FindByProperty(FC_FULLNAME, name, found))
        return true;
    // PostScript names have no blanks: "Times New Roman" is tried as "TimesNewRoman" and then
    // "TimesNewRoman-Regular".
    std::string postScript = name;
    postScript.erase(std::remove(postScript.begin(), postScript.end(), ' '), postScript.end());
    if (FindByProperty(FC_POSTSCRIPT_NAME, postScript, found) ||
        FindByProperty(FC_POSTSCRIPT_NAME, postScript + "-Regular", found))
        return true;
    if (FindByProperty(FC_FAMILY, name, found))
        return true;
    // Through the alias table this reaches Liberation Sans when Arial is absent. It fails only
    // when neither is listed, and then KXFont is left without a style.
    return FindByProperty(FC_FULLNAME, "Arial", found);
}

PangoWeight ToPangoWeight(int fcWeight)
{
    // FcWeightToOpenType maps fontconfig's weight scale onto OpenType's 100 to 900, the scale
    // PangoWeight uses; FC_WEIGHT_REGULAR becomes 400, PANGO_WEIGHT_NORMAL.
    return static_cast<PangoWeight>(FcWeightToOpenType(fcWeight));
}

} // namespace

float KXDrawableFontSize(float emSize)
{
    // std::clamp gives NaN back for NaN, so NaN is tested first and sent to the smallest size. 0.2
    // gives 0.5, 5000 gives 4000 and 12 stays 12.
    return std::isnan(emSize) ? 0.5f : std::clamp(emSize, 0.5f, 4000.0f);
}

// KXFont --------------------------------------------------------------------

KXFont::KXFont(const CAtlString& familyName, float emSize, int32_t style, eKXUnit)
{
    FoundFace face;
    // The UTF-16 name is converted for fontconfig. On failure m_style stays null, so GetRawFont is
    // null and GetHeight answers 0.
    if (!FindFace(FilePathText::ToUtf8(familyName.GetString()), face))
        return;
    m_style = new KXFontStyleRecord;
    // The requested size is kept unclamped here, so GetHeight reports it even when the description
    // uses the clamped one.
    m_style->size = emSize;
    m_style->underline = (style & FontStyleUnderline) != 0;
    m_style->strikeThrough = (style & FontStyleStrikeout) != 0;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family.c_str());
    // The bold bit forces bold. Otherwise the found face's weight is used, so a name that found a
    // heavy face stays heavy without the bit.
    pango_font_description_set_weight(d, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : ToPangoWeight(face.weight));
    // Italic when the bit asks for it or when the found face is slanted, italic or oblique.
    pango_font_description_set_style(d, (style & FontStyleItalic) || face.slant != FC_SLANT_ROMAN ? PANGO_STYLE_ITALIC
                                                                                                  : PANGO_STYLE_NORMAL);
    // Absolute size: user units, whatever resolution a context reports.
    pango_font_description_set_absolute_size(d, static_cast<double>(KXDrawableFontSize(emSize)) * PANGO_SCALE);
    // The record owns the description; the destructor frees it before deleting the record.
    m_style->description = d;
}

KXFont::~KXFont()
{
    if (m_style) {
        pango_font_description_free(m_style->description);
        delete m_style;
    }
}

float KXFont::GetHeight(float dpi) const
{
    // The size is in points at 72 dpi and scaled to the given resolution: 12 at 96 dpi gives 16.
    return m_style ? m_style->size * dpi / 72.0f : 0.0f;
}

float KXFont::GetHeight(const KXGraphicsContext*) const
{
    // The context is not consulted; at 72 dpi the height equals the stored size in user units.
    return GetHeight(72.0f);
}

HRESULT KXFont::GetFamily(KXFontFamily* family) const
{
    // A null family is ignored and still answers S_OK. The family only points at this font, so it
    // must not use the font after the font is deleted.
    if (family)
        family->Init(this);
    return S_OK;
}

CAtlString KXFont::GetResolvedFamilyName() const
{
    if (!m_style)
        return CAtlString();
    // Read back from the description, so this is the face actually found, e.g. "Liberation Sans"
    // for "Arial".
    const std::u16string family = FilePathText::FromUtf8(pango_font_description_get_family(m_style->description));
    return CAtlString(family.c_str());
}

bool KXIsFontFamilyInstalled(const CAtlString& family)
{
    FoundFace face;
    // Only the family lookup with its alias fallback is used, with no Arial last resort, so an
    // unknown name answers false.
    return FindByProperty(FC_FAMILY, FilePathText::ToUtf8(family.GetString()), face);
}

// KXFontFamily --------------------------------------------------------------

KXFontFamily::~KXFontFamily()
{
    // Only the heap cell that holds the font pointer is freed; the font is not owned.
    delete m_cell;
}

void KXFontFamily::Init(const KXFont* font)
{
    // The cell is made on the first Init and reused afterwards, so a later Init only repoints it.
    if (!m_cell)
        m_cell = new const KXFont*(nullptr);
    *m_cell = font;
}

int16_t KXFontFamily::GetCellAscent(int32_t) const
{
    // 0 when Init was never called, when it was given null, or when the font found no face.
    if (!m_cell || !*m_cell || !(*m_cell)->GetRawFont())
        return 0;
    // A new 72 dpi context on each call, so the ascent comes out in points, which are user units;
    // it is released before returning.
    PangoContext* context = KXCreateTextContext(true);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, (*m_cell)->GetRawFont()->description, nullptr);
    // Pango metrics are in Pango units; dividing by PANGO_SCALE gives points before rounding.
    const double ascent = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    g_object_unref(context);
    return ClampToInt<int16_t>(std::round(ascent));
}

int16_t KXFontFamily::GetLineSpacing(int32_t) const
{
    return 0;
}

// KXCharacterRange ----------------------------------------------------------

KXCharacterRange::KXCharacterRange(int32_t first, int32_t length) : m_range(new _KXCharacterRange{first, length})
{}

// A deep copy: a default-constructed source, with no record, gives a copy with no record.
KXCharacterRange::KXCharacterRange(const KXCharacterRange& other)
    : m_range(other.m_range ? new _KXCharacterRange(*other.m_range) : nullptr)
{}

KXCharacterRange& KXCharacterRange::operator=(const KXCharacterRange& other)
{
    if (this == &other)
        return *this;
    // Assignment mirrors the source. A source without a record frees this one; otherwise an
    // existing record is overwritten in place or a new one is made.
    if (!other.m_range) {
        delete m_range;
        m_range = nullptr;
    } else if (m_range) {
        *m_range = *other.m_range;
    } else {
        m_range = new _KXCharacterRange(*other.m_range);
    }
    return *this;
}

KXCharacterRange::~KXCharacterRange()
{
    delete m_range;
}

// KXStringFormat ------------------------------------------------------------

KXStringFormat::KXStringFormat(eKXSFType type) : m_format(new _KXStringFormat)
{
    // Each constructor sets one field; all the others keep the defaults of _KXStringFormat.
    m_format->type = type;
}

KXStringFormat::KXStringFormat(eKXStringFormatFlags flags) : m_format(new _KXStringFormat)
{
    m_format->flags = flags;
}

KXStringFormat::~KXStringFormat()
{
    // Both arrays come from new[], so they are freed with delete[] before the record itself.
    delete[] m_format->tabStops;
    delete[] m_format->ranges;
    delete m_format;
}

HRESULT KXStringFormat::SetLineAlignment(eKXStringAlignment alignment)
{
    m_format->lineAlignment = alignment;
    return S_OK;
}

eKXStringAlignment KXStringFormat::GetLineAlignment() const
{
    return m_format->lineAlignment;
}

HRESULT KXStringFormat::SetAlignment(eKXStringAlignment alignment)
{
    m_format->alignment = alignment;
    return S_OK;
}

eKXStringAlignment KXStringFormat::GetAlignment() const
{
    return m_format->alignment;
}

HRESULT KXStringFormat::SetTabStops(float firstTabOffset, int32_t count, const float* tabStops)
{
    // The copy is built before the old array goes, so an E_INVALIDARG return leaves the previous
    // tab stops in place. A count of 0 or less stores no array.
    float* copy = nullptr;
    if (count > 0) {
        if (!tabStops)
            return E_INVALIDARG;
        copy = new float[static_cast<size_t>(count)];
        std::copy(tabStops, tabStops + count, copy);
    }
    delete[] m_format->tabStops;
    m_format->firstTabOffset = firstTabOffset;
    m_format->tabStopCount = count;
    m_format->tabStops = copy;
    return S_OK;
}

HRESULT KXStringFormat::GetTabStops(float* firstTabOffset, int32_t* count, const float** tabStops) const
{
    if (firstTabOffset)
        *firstTabOffset = m_format->firstTabOffset;
    if (count)
        *count = m_format->tabStopCount;
    if (tabStops)
        *tabStops = m_format->tabStops;
    return S_OK;
}

int32_t KXStringFormat::GetFormatFlags() const
{
    return m_format->flags;
}

HRESULT KXStringFormat::SetFormatFlags(int32_t flags)
{
    m_format->flags = flags;
    return S_OK;
}

HRESULT KXStringFormat::SetTrimming(eKXStringTrimming trimming)
{
    m_format->trimming = trimming;
    return S_OK;
}

eKXStringTrimming KXStringFormat::GetTrimming() const
{
    return m_format->trimming;
}

HRESULT KXStringFormat::SetMeasurableCharacterRanges(int32_t count, const KXCharacterRange* ranges)
{
    KXCharacterRange* copy = nullptr;
    if (count > 0) {
        if (!ranges)
            return E_INVALIDARG;
        // Elements are default-constructed and then assigned, and each assignment deep-copies the
        // source range's record.
        copy = new KXCharacterRange[static_cast<size_t>(count)];
        for (int32_t i = 0; i < count; ++i)
            copy[i] = ranges[i];
    }
    delete[] m_format->ranges;
    // A negative count is stored as 0, so GetMeasurableCharacterRangeCount never answers below 0.
    m_format->rangeCount = count < 0 ? 0 : count;
    m_format->ranges = copy;
    return S_OK;
}

int32_t KXStringFormat::GetMeasurableCharacterRangeCount() const
{
    return m_format->rangeCount;
}

// Pango set-up --------------------------------------------------------------

PangoContext* KXCreateTextContext(bool smoothFonts)
{
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    // At 72 dpi one point of font size is one user unit of the Cairo context.
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep advances proportional to the size, so text
    // measured at one zoom lines up at every other.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Without smooth fonts text is still antialiased, but only in gray.
    cairo_font_options_set_antialias(options, smoothFonts ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Unrounded glyph positions keep the fractional advances the unhinted metrics give.
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

PangoLayout* KXCreateTextLayout(PangoContext* context, const KXFont* font, const char* utf8, int bytes)
{
    PangoLayout* layout = pango_layout_new(context);
    // The font must have a style: GetRawFont is dereferenced without a check, so callers test the
    // font first, as DrawString does through FontUsable.
    pango_layout_set_font_description(layout, font->GetRawFont()->description);
    pango_layout_set_text(layout, utf8, bytes);
    PangoAttrList* attributes = pango_attr_list_new();
    if (font->GetRawFont()->underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font->GetRawFont()->strikeThrough)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list, so this one is dropped.
    pango_attr_list_unref(attributes);
    return layout;
}

// Outlined text -------------------------------------------------------------

namespace DrawTextHelper {

void DrawOutlinedText(KXGraphicsContext* context, const KXFont* font, const KXStringFormat* format,
                      uint32_t outlineColour, uint32_t textColour, LPCWSTR text, const RectF& rect)
{
    if (!context || !text)
        return;
    // The length is counted up to the terminator; callers cannot draw only part of the string.
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    KXSolidBrush outline{Color(outlineColour)};
    // dx and dy each run from -1 to 1 with (0, 0) skipped, giving the eight neighbouring offsets.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                IgnoreResult(context->DrawString(text, length, font,
                                                 RectF(rect.X + dx, rect.Y + dy, rect.Width, rect.Height), format,
                                                 &outline),
                             kPaintingGoesOn);
    // The fill is drawn last so it lies on top of all eight outline copies.
    KXSolidBrush fill{Color(textColour)};
    IgnoreResult(context->DrawString(text, length, font, rect, format, &fill), kPaintingGoesOn);
}

void DrawWhiteOutlinedText(KXGraphicsContext* context, const KXFont* font, const KXStringFormat* format,
                           uint32_t textColour, LPCWSTR text, const RectF& rect)
{
    // 0xFFFFFFFF is opaque white in ARGB.
    DrawOutlinedText(context, font, format, 0xFFFFFFFFu, textColour, text, rect);
}

} // namespace DrawTextHelper
