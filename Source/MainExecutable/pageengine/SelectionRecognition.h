// CSelectionRecognition: turning selected pen ink into text. It tells
// whether the selection can be recognised, runs the application's
// handwriting recogniser over one object's strokes, and replaces ink by a
// text object in the current text tool's font, carrying the ink's colour,
// opacity, rotation, link, sound, left edge and place in the stacking order.
// The selection layer answers its recognition operations through it.
//
// Reading takes long. When the application's recogniser has a reading
// queue, "Recognize All" and the candidates of the object menu are read
// there, away from the main thread, and the answers are used when they come
// back, provided the same objects are still selected; answers for a
// selection that changed meanwhile are dropped. Only the reading of
// "Recognize All" under way is kept between calls; a new one replaces it.
#pragma once

#include "pageengine/ISelectionRecognition.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/ComPtr.h"

#include <memory>
#include <vector>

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
    // The object's strokes, each ending at a point that no line runs on
    // from; the object's own failure when it has none to give.
    [[nodiscard]] static HRESULT GetStrokes(IAnnotation4Base* object, InkPhrase& strokes);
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
    // recogniser nothing happens at all. With a reading queue this returns
    // at once and the conversion follows when the answers come, if the
    // selection is still the one read.
    [[nodiscard]] HRESULT OnRecognize() override;
    // Selected object index becomes a text holding text, as one undo step;
    // the new text is then the only selected object.
    [[nodiscard]] HRESULT OnRecognize(unsigned int index, const CAtlString& text) override;
    [[nodiscard]] IInkReadingQueue::Ticket ReadCandidatesLater(RecognitionCandidatesDone done) override;
    // Whether a "Recognize All" reading is under way.
    bool IsReadingAll() const { return m_pReadingAll != nullptr; }
    // The replacement itself, without undo record; the new text object, or
    // empty when there is no such selected object or no text could be made.
    CComPtr<IAnnotation4Base> ConvertToRecognized(unsigned int index, const CAtlString& text);

private:
    using Snapshot = std::vector<CComPtr<IAnnotation4Base>>;

    // The application's recogniser's queue, while recognition is enabled.
    static IInkReadingQueue* ReadingQueue();
    // The selected objects, in order, and whether they still are.
    Snapshot SelectedObjects();
    bool IsStillSelected(const Snapshot& asked);
    void ReadAllLater(IInkReadingQueue& queue);
    // "Recognize All" with the best answer of each selected object read
    // (empty or the "not recognizable" marker: the object stays).
    void ConvertToBestAnswers(const std::vector<CAtlString>& best);

    IWhiteboardPageUtilities* m_pPage;
    IToolManager* m_pToolManager;
    ISelectedAnnotations* m_pSelection;
    IInkReadingQueue::Ticket m_pReadingAll;
    // Answers that come back after this object has gone are dropped.
    std::shared_ptr<char> m_pLifetime = std::make_shared<char>();
};
