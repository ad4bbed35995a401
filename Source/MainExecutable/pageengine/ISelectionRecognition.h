// ISelectionRecognition: handwriting recognition of the selected strokes.
// The selection hands it out (ISelectedAnnotations::Recognition).
#pragma once

#include "activecontent/InkRecognizer.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

#include <functional>

// The candidates read for the one selected object, best first; "???" when
// nothing in it could be read.
using RecognitionCandidatesDone = std::function<void(const CAtlArray<CAtlString>& candidates)>;

class ISelectionRecognition
{
public:
    virtual ~ISelectionRecognition() = default;
    virtual bool CanRecognize() = 0;
    [[nodiscard]] virtual HRESULT OnRecognize() = 0;
    [[nodiscard]] virtual HRESULT OnRecognize(unsigned int index, const CAtlString& text) = 0;
    // Reads the candidates of the one selected object on the recogniser's
    // reading queue; done gets them later on the main thread while that
    // object is still the only one selected and the ticket is held. No
    // ticket (and no call) without a queue or a single selected object.
    [[nodiscard]] virtual IInkReadingQueue::Ticket ReadCandidatesLater(RecognitionCandidatesDone done) = 0;
};
