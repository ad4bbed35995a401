// CVevoraroRizuv: the host's side of one hosted movie. Its player container
// calls it with the movie's content id whenever the application has
// something for the movie (pen input over it, a tool picked on the tray, a
// message, a persistence request, a window or selection change), and the
// adapter fires the matching host operation of the component bus in the
// bus's own forms: colours and widths as numbers, the board identity block
// that tells pen events apart. It never asks whether the movie registered
// for the kind: only the bridges of that content id that exist (and, for
// pen and pen tray, that the movie subscribed) react.
//
// The adapter also serves the movie's own handwriting-recognition requests
// with a recogniser of its own, fed the strokes the movie sends as text.
#pragma once

#include "activecontent/InkRecognizer.h"
#include "annotations/AnnotationTypes.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

#include <functional>
#include <memory>

class ITextRecognitionHostComponent;

class CVevoraroRizuv
{
public:
    // Makes a recogniser given the flag, or answers null.
    using RecognizerMaker = std::function<IORVELInkRecognizer*(bool flag)>;

    // The recogniser is the application's (CreateMultiLanguageInkRecognizer):
    // its reader is shared and loaded only when a movie first asks for
    // recognition.
    CVevoraroRizuv();
    // The recogniser is made by make: with the flag false, then once more
    // with it true when the first answer is null.
    explicit CVevoraroRizuv(const RecognizerMaker& make);
    ~CVevoraroRizuv();
    CVevoraroRizuv(const CVevoraroRizuv&) = delete;
    CVevoraroRizuv& operator=(const CVevoraroRizuv&) = delete;

    // Pen and pen-tray input. Colour parts, thickness and opacity are read
    // as ucatoi reads them (leading blanks skipped, 0 for no number); the
    // third coordinate is always 0.
    void OnPenDown(int id, PointF point, const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                   const CAtlString& thickness, long tool);
    void OnPenMove(int id, PointF point, long tool);
    void OnPenUp(int id, PointF point, long tool);
    // The stroke colour is also the fill colour.
    void OnPenSelect(int id, const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                     const CAtlString& thickness, const CAtlString& opacity, long tool);
    void OnFlashNoTool(int id);
    void OnFlashEraser(int id);

    void onSendHostMessage(int id, const CAtlString& text);

    // Persistence: the state and resource list handed to the movie, the
    // request to start afresh, the request for the movie's state.
    void OnSetState(int id, const CAtlString& state, const CAtlString& resources);
    void OnRestoreInitial(int id);
    void OnWriteState(int id);

    void OnSendDesktopBounds(int id, RectF desktop, RectF movie);
    void OnSendZoomRatio(int id, float ratio);
    void onEnter(int id);
    void onLeave(int id);
    void onSelected(int id);
    void onUnselected(int id);

    // The latest answers sent to the movie as its best text, or all of them.
    void OnTextRecognizer(int id, int timestamp);
    void OnTextRecognizerOptions(int id, int timestamp);

    // The recogniser's session for the movie. Without a recogniser opening
    // answers E_INVALIDARG and the rest do nothing.
    [[nodiscard]] HRESULT OnTextOpenSession();
    void OnTextCloseSession();
    // Parses points (see getPoints) and hands them to the recogniser as
    // strokes: x is scaled by 1.3, both coordinates truncated to 16-bit
    // integers, and a point within 3 units of the last one kept is dropped.
    void OnTextAddStroke(const CAtlString& points, int pointCount);
    // Replace the answers with the recogniser's.
    void OnTextGetText();
    void OnTextGetTextOptions();

    // Reads up to pointCount points from "x,y,x,y,...": x as an integer, y
    // as a real number, the last y running to the end of the text. Reading
    // stops at the first number without a comma after it where one is
    // needed; every point but the pointCount-th is marked as connected to
    // the next. Always 0.
    static int getPoints(CAtlArray<tagPenPointF>& points, const CAtlString& text, int pointCount);

    bool HasRecognizer() const { return m_pRecognizer != nullptr; }
    const CAtlArray<CAtlString>& GetAnswers() const { return m_answers; }

private:
    using AnswerOperation = void (ITextRecognitionHostComponent::*)(int id, int eventCode, int timestamp,
                                                                    int answerCount, CAtlString* answers);
    void FillAnswers();
    void SendAnswers(AnswerOperation operation, int id, int timestamp);

    CAtlArray<CAtlString> m_answers;
    std::unique_ptr<IORVELInkRecognizer> m_pRecognizer;
};
