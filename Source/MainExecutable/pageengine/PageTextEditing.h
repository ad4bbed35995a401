// CPageTextEditing: a page's text editing and spelling. It opens the view's
// rich-text editor over a copy of a text object (the copy takes the
// object's place in one undo step, and the chain's text-editing layer keeps
// the edit), ends a running edit, and hands the spelling commands to the
// view with the selected text objects. The page answers the text and
// spelling operations of its interfaces through it; it reaches the page's
// model, controller, selection and redraws through IWhiteboardPageUtilities,
// asked each time, because a page of a side-by-side view answers for the
// page that is active.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/DocumentTypes.h"

class CTextEditingLayer;
class IAnnotation4Base;
class IPageParent;
class IRichEditWrapper;
class IWhiteboardPageUtilities;

class CPageTextEditing
{
public:
    explicit CPageTextEditing(IWhiteboardPageUtilities* page) : m_pPage(page) {}
    CPageTextEditing(const CPageTextEditing&) = delete;
    CPageTextEditing& operator=(const CPageTextEditing&) = delete;

    // The view and the chain's editing layer, once the page is initialised;
    // until then every operation answers "nothing is edited".
    void Attach(IPageParent* parent, CTextEditingLayer* layer);

    // Editing.
    bool IsCurrentlyTextEditing() const;
    // True when an edit was ended.
    bool FinishAnyTextEditing();
    void HighlightFontToolbar();
    // Gives a running edit the keyboard back when the page gets the focus.
    void RestoreFocus();
    // Opens the editor over a copy of the one selected text object; does
    // nothing for none, several or a locked one.
    void StartEditingSelectedText();
    // Puts the copy in the source's place as one undo step and opens the
    // view's editor on it; the editor, or none when the view opened none.
    CComPtr<IRichEditWrapper> ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                               CComPtr<IAnnotation4Base>& copy);
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text);

    // Spelling: the view checks, the page names the text objects.
    void OnSpellingSuggestions();
    // Checks the selected text objects, which are unselected first.
    void OnCheckSpelling();
    void OnToggleContinuousSpellChecking();
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts);
    void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id);
    // E_FAIL without a view.
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id);

private:
    IWhiteboardPageUtilities* m_pPage;
    IPageParent* m_pPageParent = nullptr;
    CTextEditingLayer* m_pTextEditingLayer = nullptr;
};
