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
    // recognition is not available.
    virtual bool OpenSession(bool unused1, bool unused2) = 0;
    // Feeds one stroke of the open session; nothing without one.
    virtual void AddStroke(const CAtlArray<PointF>& stroke) = 0;
    // Copies the alternatives of the last closed session, best first; 0.
    [[nodiscard]] virtual HRESULT GetAnswers(CAtlArray<CAtlString>& answers) = 0;
    // Ends the session; true when one was open.
    virtual bool CloseSession() = 0;
    virtual bool IsInkRecognitionSupported() = 0;
    // Supported and switched on.
    virtual bool IsInkRecognitionEnabled() = 0;
};

// The application's recogniser; not owned here. Null when there is none.
extern IORVELInkRecognizer* pInkRecognizer_G;
