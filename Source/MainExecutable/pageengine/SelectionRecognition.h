// CSelectionRecognition: turning selected pen ink into text. It tells
// whether the selection can be recognised, runs the application's
// handwriting recogniser over one object's strokes, and replaces ink by a
// text object in the current text tool's font, carrying the ink's colour,
// opacity, rotation, link, sound, left edge and place in the stacking order.
// The selection layer answers its recognition operations through it; it
// keeps nothing between calls.
#pragma once

#include "pageengine/ISelectionRecognition.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/ComPtr.h"

class IORVELInkRecognizer;
class ISelectedAnnotations;
class IToolManager;
class IWhiteboardPageUtilities;

// A text made from ink is at least this wide (page units).
constexpr float kMinimumRecognizedTextWidth = 15.0f;

class CSelectionRecognition : public ISelectionRecognition
{
public:
    CSelectionRecognition(IWhiteboardPageUtilities* page, IToolManager* tools, ISelectedAnnotations* selection)
        : m_pPage(page), m_pToolManager(tools), m_pSelection(selection)
    {}

    // A pen stroke, or a group made only of pen strokes and such groups.
    static bool IsRecognizable(IAnnotation4Base* object);
    // One recognition session over the object's strokes: E_INVALIDARG
    // without an object or a recogniser, E_FAIL when no session opens, the
    // object's own failure when it has no strokes to give; else the
    // recogniser's answers, best first.
    [[nodiscard]] static HRESULT DoTextRecognitionOnAnnotation(IAnnotation4Base* object,
                                                               IORVELInkRecognizer* recognizer,
                                                               CAtlArray<CAtlString>& answers);

    // False when a selected object has any lock bit; else whether every
    // selected object is recognisable (true for an empty selection).
    bool CanRecognize() override;
    // "Recognize All": every recognisable selected object that the
    // application's recogniser reads becomes a text holding the best
    // answer, as one undo step, and the selection is emptied. Without a
    // recogniser nothing happens at all.
    [[nodiscard]] HRESULT OnRecognize() override;
    // Selected object index becomes a text holding text, as one undo step;
    // the new text is then the only selected object.
    [[nodiscard]] HRESULT OnRecognize(unsigned int index, const CAtlString& text) override;
    // The replacement itself, without undo record; the new text object, or
    // empty when there is no such selected object or no text could be made.
    CComPtr<IAnnotation4Base> ConvertToRecognized(unsigned int index, const CAtlString& text);

private:
    IWhiteboardPageUtilities* m_pPage;
    IToolManager* m_pToolManager;
    ISelectedAnnotations* m_pSelection;
};
