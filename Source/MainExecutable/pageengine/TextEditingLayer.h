// CTextEditingLayer: the in-place editing of text objects. An edit starts
// when the user draws a text box with the text tool, types a character on
// the page, or double-clicks a text object (or, with the selection tool, a
// shape, which becomes a text written in that shape); the page object starts
// edits of the selected text and hands the layer the view's editor. While an
// edit runs the layer sends clicks, selection commands, property changes,
// undo and redo to the editor, and it ends the edit, writing the edited rich
// text and the editor's frame back into the object, when the user clicks
// elsewhere, changes the mouse's tool, undoes past the editor's own history,
// or the page asks.
//
// The editor belongs to the view and is reached only through
// IRichEditWrapper. Keystrokes go to the editor's text view directly, so the
// layer takes no key events.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IDocumentUIState;
class IRichEditWrapper;
class IToolManager;

class CTextEditingLayer : public CExactPointLayer
{
public:
    // The view state is not used: the layer reaches everything through the
    // page.
    CTextEditingLayer(IToolManager* tools, IDocumentUIState* uiState, IWhiteboardPageUtilities* page, CPageLayer* next);
    // An edit still running is stored first.
    ~CTextEditingLayer() override;

    bool IsCurrentlyEditing() const { return m_pEditor != nullptr; }
    // Ends the running edit, if any. Both answer an empty pointer.
    CComPtr<IAnnotation4Base> FinishEditingText();
    CComPtr<IAnnotation4Base> FinishEditingText(tagPOINT unused, float unusedZoom);
    // The view opened editor over text: the edit starts (after any running
    // one ended). Without an editor nothing is edited and the text stays as
    // it is.
    void OnTextEditingStarted(const CComPtr<IRichEditWrapper>& editor, const CComPtr<IAnnotation4Base>& text);
    void SetFocus();
    void HighlightFontToolbar();

    // Puts a new text object on top of the page as one "Text" undo step,
    // opens the editor over it and types first (0 types nothing).
    void AddNewObjectAndStartEditing(const CComPtr<IAnnotation4Base>& text, char16_t first);
    // The edit ended with no text: a plain text object leaves the page, a
    // text written in a shape gives its place back to the shape alone.
    void EmptyEditedTextObject();
    // Places the object from the editor's frame (page units); scale is what
    // the text was laid out at in the editor.
    void PositionAnnotationFromEditRect(IAnnotation4Base* object, float scale, CRect editRect, bool rightJustified);

    // CPageLayer
    bool WantDragStart(tagPOINT pt) override;
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    void OnCurrentToolChanged(TOOL tool, int stream) override;
    HRESULT OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                               CURSORACTION& action) override;
    HRESULT OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnDoubleClick(tagPOINT pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;
    UINT GetSelectedAnnotationCount() override;
    HRESULT GetSelectedItemsProperty(CAnnProp* prop) override;
    HRESULT PutSelectedItemsProperty(const CAnnProp& prop) override;
    HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) override;
    HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target, int kind) override;
    HRESULT OnDelete() override;
    HRESULT SelectAll() override;
    HRESULT CreateFromChar(tagPOINT pt, UINT ch) override;
    bool OnOverrideUndo() override;
    bool OnOverrideRedo() override;
    bool OnOverrideCanUndo() override;
    bool OnOverrideCanRedo() override;

    // The text box the text tool is drawing, or null.
    IAnnotation4Base* GetNewTextObject() const { return m_pNewTextObject; }

private:
    // The topmost object under the point, as a double click sees it.
    CComPtr<IAnnotation4Base> HitObject(tagPOINT pt);
    // A new text object from the text tool that holds the shape (at the
    // same place, with its lock, link, sound, comment, colour, opacity and
    // snap-to hint); empty without a text tool prototype.
    CComPtr<IAnnotation4Base> MakeTextInShape(IAnnotation4Base* shape);
    // Typing on the page: a text object from the text tool at the point.
    HRESULT CreateTextFromChar(tagPOINT pt, UINT ch);
    // The text tool's box on stream 0.
    void StartTextBox(KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action);
    void FinishTextBox(KXGraphicsContext& ctx, tagPOINT pt);
    // Sends each record to the editor; the first failure is answered.
    HRESULT SetControlProperties(const CAnnProp* const* props, size_t count);
    void SelectionUnselectAll();
    // An undo or redo step inside the edit (can, step): true when the
    // editor took it; past its own history the edit ends, so that the
    // document's undo list takes the step.
    bool TakeEditorStep(bool (IRichEditWrapper::*can)(), void (IRichEditWrapper::*step)());

    IWhiteboardPageUtilities* m_pPageUtilities;
    IToolManager* m_pToolManager;
    CComPtr<IRichEditWrapper> m_pEditor;
    CComPtr<IAnnotation4Base> m_pEditedText;
    // The opacity (0 to 255) the edited object gets back when the edit ends.
    LONG m_nSavedOpacity = 255;
    CComPtr<IAnnotation4Base> m_pNewTextObject;
};
