/*
 * Keeps the object the properties window previews and the edits made to it: each Set call records
 * its value in the edits and puts the same property on the previewed object at once. The preview
 * is either an owned copy (of one object, a group of copies of several, or a copy of one variant)
 * or one of the preview's own variant copies; m_pObject points at whichever is shown. AskFor,
 * HasProperty and FontWithoutColour are the read side that the panel column also uses.
 */
#include "dialogs/PropertyPreview.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationTypes.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"

#include <initializer_list>

CPropertyPreview::CPropertyPreview() = default;

CPropertyPreview::~CPropertyPreview() = default;

// ------------------------------------------------------------------ set-up

void CPropertyPreview::Own(CComPtr<IAnnotation4Base> preview)
{
    // m_owned holds the reference that keeps the copy alive; assigning it releases the earlier
    // owned copy, so m_pObject is set from it straight after.
    m_owned = std::move(preview);
    m_pObject = m_owned;
}

void CPropertyPreview::ShowObjects(const CAnnotationArray& objects)
{
    // A single object is previewed as a copy of itself, not as a group of one.
    if (objects.GetCount() == 1) {
        Own(CAnnotationManipulator::CloneAnnotation(objects[0], m_pTempFileManager));
        return;
    }
    // Several objects (or none) are previewed as one group of copies.
    CComPtr<IAnnotation4Base> group = CreateAnnotationObject(ANNOTATION_GROUP, m_pTempFileManager);
    // With zero objects this gives an empty group; if the group cannot be made or has no list
    // interface, the group, null or bare, is owned all the same.
    IAnnotation4List* members = nullptr;
    if (group && SUCCEEDED(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members))) &&
        members != nullptr) {
        for (UINT i = 0; i < objects.GetCount(); ++i) {
            const CComPtr<IAnnotation4Base> copy =
                CAnnotationManipulator::CloneAnnotation(objects[i], m_pTempFileManager);
            if (copy)
                IgnoreResult(members->InsertAnnotation(copy, -1), "a copy the group refuses is left out");
        }
        // QueryInterface added a reference to members, which is given back here; group still holds
        // the group itself.
        members->Release();
    }
    Own(group);
}

void CPropertyPreview::CopyVariants(const CAnnotationArray& variants)
{
    // Each call starts a new array and drops the earlier copies; a variant whose copy fails is
    // skipped, so indices here can differ from the caller's.
    m_variants = std::make_unique<CAnnotationArray>();
    for (UINT i = 0; i < variants.GetCount(); ++i) {
        CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(variants[i], m_pTempFileManager);
        if (copy)
            m_variants->Add(copy);
    }
}

void CPropertyPreview::ShowFirstVariant()
{
    // The preview points into the variants without owning; an earlier owned copy stays in m_owned.
    m_pObject = m_variants != nullptr && m_variants->GetCount() > 0 ? m_variants->GetAt(0).p() : nullptr;
}

void CPropertyPreview::ShowCopyOf(IAnnotation4Base* object)
{
    // A null object leaves the preview as it was.
    if (object != nullptr)
        Own(CAnnotationManipulator::CloneAnnotation(object, m_pTempFileManager));
}

// ----------------------------------------------------------------- editing

void CPropertyPreview::Put(const CAnnProp& record)
{
    // With no object shown the Set calls still keep the edit, only without a preview.
    if (m_pObject != nullptr)
        IgnoreResult(m_pObject->PutProperty(record), "the preview shows what it can take");
}

template <class T>
void CPropertyPreview::KeepEdit(std::optional<T>& kept, T value, const CAnnProp& record)
{
    // The value is kept before the preview is tried, so it counts at OK even when the object
    // refuses the property.
    kept = value;
    Put(record);
}

void CPropertyPreview::SetOutlineColour(COLORREF colour)
{
    // A text's colour lives in its font too: the font record carries it.
    if (m_edits.m_font != nullptr && HasProperty(m_pObject, PROP_FONT)) {
        // Example: setting red as the outline of a text object marks the font changed and stores
        // red in its colour, so OK yields both a colour record and a font record.
        m_edits.m_bFontChanged = true;
        m_edits.m_font->m_colour = colour;
    }
    KeepEdit(m_edits.m_outlineColour, colour, CColorProp(PROP_COLOR, colour));
}

void CPropertyPreview::SetFillColour(COLORREF colour)
{
    KeepEdit(m_edits.m_fillColour, colour, CColorProp(PROP_FILL_COLOR, colour));
}

void CPropertyPreview::SetTransparency(int transparency)
{
    KeepEdit(m_edits.m_transparency, transparency, CLongProp(PROP_ALPHA, transparency));
}

void CPropertyPreview::SetLineWidth(int width)
{
    KeepEdit(m_edits.m_lineWidth, width, CLongProp(PROP_LINE_WIDTH, width));
}

void CPropertyPreview::SetLineStart(int cap)
{
    KeepEdit(m_edits.m_lineStart, cap, CLineCapProp(PROP_START_CAP, static_cast<eKXLineCap>(cap)));
}

void CPropertyPreview::SetLineStyle(int style)
{
    KeepEdit(m_edits.m_lineStyle, style, CDashStyleProp(PROP_DASH_STYLE, static_cast<eKXDashStyle>(style)));
}

void CPropertyPreview::SetLineEnd(int cap)
{
    KeepEdit(m_edits.m_lineEnd, cap, CLineCapProp(PROP_END_CAP, static_cast<eKXLineCap>(cap)));
}

bool CPropertyPreview::TakeFontEdit()
{
    // Returns false when there is no font; otherwise the whole font, as the text panel left it,
    // goes to the preview.
    if (m_edits.m_font == nullptr)
        return false;
    m_edits.m_bFontChanged = true;
    Put(CFontInfoProp(m_edits.m_font.get()));
    return true;
}

// ---------------------------------------------------------------- variants

bool CPropertyPreview::SelectVariant(int index)
{
    // An index outside the variants leaves the current one unchanged and returns false.
    if (m_variants == nullptr || index < 0 || static_cast<UINT>(index) >= m_variants->GetCount())
        return false;
    m_iCurrentVariant = index;
    return true;
}

IAnnotation4Base* CPropertyPreview::CurrentVariant() const
{
    // The index is checked again because it can still be unset (negative) before any selection;
    // then the result is null.
    if (m_variants == nullptr || m_iCurrentVariant < 0 || static_cast<UINT>(m_iCurrentVariant) >= m_variants->GetCount())
        return nullptr;
    return m_variants->GetAt(static_cast<UINT>(m_iCurrentVariant));
}

void CPropertyPreview::ShowCurrentVariant()
{
    m_pObject = CurrentVariant();
}

void CPropertyPreview::CarryEditsToCurrentVariant()
{
    // The edited object is copied before Own replaces the preview, since Own may release the only
    // reference to it.
    CComPtr<IAnnotation4Base> edited = CAnnotationManipulator::CloneAnnotation(m_pObject, m_pTempFileManager);
    // The new preview is a copy of the current variant, so the carried edits never change the
    // variant itself.
    Own(CAnnotationManipulator::CloneAnnotation(CurrentVariant(), m_pTempFileManager));
    CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
    CColorProp outline(PROP_COLOR, CColorProp::kMixed);
    CLongProp transparency(PROP_ALPHA, 0);
    CLongProp width(PROP_LINE_WIDTH, 0);
    // Only what the edited object has is carried; fill, outline and transparency each go on their
    // own.
    for (CAnnProp* record : std::initializer_list<CAnnProp*>{&fill, &outline, &transparency}) {
        if (AskFor(edited, *record))
            Put(*record);
    }
    // Without a line width nothing of the line is carried, as in buildLineProperty; the caps go
    // only as a pair, the dash style on its own.
    if (!AskFor(edited, width))
        return;
    Put(width);
    CLineCapProp start(PROP_START_CAP, CLineCapProp::InvalidValueFor(PROP_START_CAP));
    CLineCapProp end(PROP_END_CAP, CLineCapProp::InvalidValueFor(PROP_END_CAP));
    if (AskFor(edited, start) && AskFor(edited, end)) {
        Put(start);
        Put(end);
    }
    CDashStyleProp style(PROP_DASH_STYLE, CDashStyleProp::InvalidValueFor(PROP_DASH_STYLE));
    if (AskFor(edited, style))
        Put(style);
}

// ----------------------------------------------------------------- queries

bool CPropertyPreview::AskFor(IAnnotation4Base* object, CAnnProp& record)
{
    // The record is made invalid first, so after a failed query it holds no value from before.
    record.SetInvalidValue();
    return object != nullptr && SUCCEEDED(object->GetProperty(&record));
}

std::unique_ptr<CFontInfo> CPropertyPreview::FontWithoutColour(IAnnotation4Base* object)
{
    CFontInfoProp font;
    if (!AskFor(object, font))
        return nullptr;
    auto copy = std::make_unique<CFontInfo>(font.m_value);
    // Clearing the colour bit makes the font record say nothing of colour; the outline colour is
    // sent as its own record.
    copy->m_mask &= ~CFM_COLOR;
    return copy;
}

bool CPropertyPreview::HasProperty(IAnnotation4Base* object, PROPERTYID id)
{
    // Picks the record class for id so the query uses the right record; an id of no listed class
    // counts as absent.
    switch (GetPropertyRecordClass(id)) {
    case eAnnPropClass::Color: {
        CColorProp record(id, CColorProp::kMixed);
        return AskFor(object, record);
    }
    case eAnnPropClass::Long: {
        CLongProp record(id, 0);
        return AskFor(object, record);
    }
    case eAnnPropClass::LineCap: {
        CLineCapProp record(id, CLineCapProp::InvalidValueFor(id));
        return AskFor(object, record);
    }
    case eAnnPropClass::DashStyle: {
        CDashStyleProp record(id, CDashStyleProp::InvalidValueFor(id));
        return AskFor(object, record);
    }
    case eAnnPropClass::FontInfo: {
        CFontInfoProp record;
        return AskFor(object, record);
    }
    default:
        return false;
    }
}
