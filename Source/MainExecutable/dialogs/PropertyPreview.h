// CPropertyPreview: the object the properties window edits and shows, and
// the edits made to it. The window never edits the caller's objects: the
// preview is a copy of the one object, a group of copies of several, or one
// of the window's own copies of a tool kind's variants. Each edit is
// remembered and put on the preview at once, so that the sample shows it.
// Also the questions the window asks of an object: which properties it has,
// its font without the colour.
#pragma once

#include "annotations/AnnotationArray.h"
#include "dialogs/PropertyEdits.h"
#include "foundation/ComPtr.h"
#include "foundation/WinTypes.h"

#include <memory>
#include <optional>

class CAnnProp;
class CFontInfo;
class IAnnotation4Base;
class ITempFileManager;

class CPropertyPreview
{
public:
    CPropertyPreview();
    ~CPropertyPreview();
    CPropertyPreview(const CPropertyPreview&) = delete;
    CPropertyPreview& operator=(const CPropertyPreview&) = delete;

    // The manager the copies are made with (may be null); set before any.
    void SetTempFileManager(ITempFileManager* manager) { m_pTempFileManager = manager; }
    ITempFileManager* TempFileManager() const { return m_pTempFileManager; }

    // Previews a copy of the one object, or a group of copies of several
    // (or of none).
    void ShowObjects(const CAnnotationArray& objects);
    // Keeps copies of a tool kind's variants (one that cannot be copied is
    // left out).
    void CopyVariants(const CAnnotationArray& variants);
    // Previews variant 0 itself, so that edits go into the copies kept.
    void ShowFirstVariant();
    // Previews a copy of object (null: nothing).
    void ShowCopyOf(IAnnotation4Base* object);

    // The edits: each is remembered and put on the preview.
    void SetOutlineColour(COLORREF colour);
    void SetFillColour(COLORREF colour);
    void SetTransparency(int transparency);
    void SetLineWidth(int width);
    void SetLineStart(int cap);
    void SetLineStyle(int style);
    void SetLineEnd(int cap);
    // The working font was edited: it counts as changed and goes on the
    // preview. False when there is no working font.
    bool TakeFontEdit();

    // Makes index the current variant; false (and nothing changes) when it
    // is none of them.
    bool SelectVariant(int index);
    // Previews the current variant itself.
    void ShowCurrentVariant();
    // Previews a copy of the current variant with the outline, fill,
    // transparency and line of the object previewed so far.
    void CarryEditsToCurrentVariant();
    // The current variant; null when there is none.
    IAnnotation4Base* CurrentVariant() const;

    IAnnotation4Base* Object() const { return m_pObject; }
    CAnnotationArray* Variants() const { return m_variants.get(); }
    int CurrentVariantIndex() const { return m_iCurrentVariant; }
    CPropertyEdits& Edits() { return m_edits; }
    const CPropertyEdits& Edits() const { return m_edits; }

    // Whether object (may be null) has the property; record keeps its
    // invalid value when not.
    static bool AskFor(IAnnotation4Base* object, CAnnProp& record);
    static bool HasProperty(IAnnotation4Base* object, PROPERTYID id);
    // The object's font with the colour left out of its mask (the text
    // colour is edited as the outline colour); null without a font.
    static std::unique_ptr<CFontInfo> FontWithoutColour(IAnnotation4Base* object);

private:
    template <class T>
    void KeepEdit(std::optional<T>& kept, T value, const CAnnProp& record);
    void Put(const CAnnProp& record);
    void Own(CComPtr<IAnnotation4Base> preview);

    ITempFileManager* m_pTempFileManager = nullptr;
    // The object edited and shown: m_owned, or an element of m_variants.
    IAnnotation4Base* m_pObject = nullptr;
    CComPtr<IAnnotation4Base> m_owned;
    std::unique_ptr<CAnnotationArray> m_variants;
    int m_iCurrentVariant = 0;
    CPropertyEdits m_edits;
};
