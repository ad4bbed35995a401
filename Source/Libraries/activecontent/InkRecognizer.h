// IORVELInkRecognizer: the application's handwriting recogniser. A caller
// opens a session, feeds it strokes (points in any one coordinate space),
// closes it and reads the recognised alternatives, best first. The
// application makes one recogniser at start-up and installs it as
// pInkRecognizer_G, which stays null when none could be made; the page
// engine's selection reads it there. An alternative that the recogniser
// cannot spell out is the text kUnrecognizedInk.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

// The answer that stands for ink the recogniser found nothing in.
inline constexpr char16_t kUnrecognizedInk[] = u"???";

class IORVELInkRecognizer
{
public:
    virtual ~IORVELInkRecognizer() = default;
    // Starts a session and empties the list of alternatives; false when
    // recognition is not enabled. The two flags are the caller's business.
    virtual bool OpenSession(bool firstFlag, bool secondFlag) = 0;
    // Feeds one stroke of the open session: false without one, true (and
    // nothing fed) for an empty stroke.
    virtual bool AddStroke(const CAtlArray<PointF>& stroke) = 0;
    // Copies the alternatives recognised so far, best first; 0.
    [[nodiscard]] virtual HRESULT GetAnswers(CAtlArray<CAtlString>& answers) = 0;
    // Ends the strokes fed since the last end and recognises them; false,
    // changing nothing, without a session or without such strokes.
    virtual bool CloseSession() = 0;
    virtual bool IsInkRecognitionSupported() = 0;
    // Supported and switched on.
    virtual bool IsInkRecognitionEnabled() = 0;
};

// The application's recogniser; not owned here. Null when there is none.
extern IORVELInkRecognizer* pInkRecognizer_G;
