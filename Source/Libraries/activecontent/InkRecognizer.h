// IORVELInkRecognizer: the application's handwriting recogniser. A caller
// opens a session, feeds it strokes (points in any one coordinate space),
// closes it and reads the recognised alternatives, best first. The
// application installs its recogniser as pInkRecognizer_G, which stays null
// when there is none; the page engine's selection reads it there. An
// alternative that the recogniser cannot spell out is the text
// kUnrecognizedInk.
//
// Reading takes long: a phrase a fraction of a second, a page of ink
// seconds. A session runs on the caller's thread; a recogniser that can read
// away from it also offers a reading queue (IInkReadingQueue), which callers
// on the main thread use so that the program keeps answering meanwhile.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The answer that stands for ink the recogniser found nothing in.
inline constexpr char16_t kUnrecognizedInk[] = u"???";

// The strokes of one phrase, each a line of points.
using InkStroke = std::vector<PointF>;
using InkPhrase = std::vector<InkStroke>;
// The alternatives of one phrase, best first, as plain text: they cross
// between threads.
using InkPhraseAnswers = std::vector<std::u16string>;

// Reads phrases of ink away from the caller's thread.
class IInkReadingQueue
{
public:
    virtual ~IInkReadingQueue() = default;
    // A reading under way: its answers are dropped once the caller lets go
    // of the ticket, and a reading nobody waits for any more is not begun.
    using Ticket = std::shared_ptr<void>;
    // The answers of each phrase, in the order the phrases were given.
    using Done = std::function<void(std::vector<InkPhraseAnswers>)>;
    // Reads each phrase as one recognition session over its strokes would
    // (no phrase is split); done is called once, on the main thread and
    // never inside this call, unless the ticket was let go first. Readings
    // are done one after the other in the order asked.
    [[nodiscard]] virtual Ticket ReadLater(std::vector<InkPhrase> phrases, Done done) = 0;
};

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
    // The queue that reads this recogniser's phrases away from the main
    // thread; null for a recogniser that reads only in sessions.
    virtual IInkReadingQueue* GetReadingQueue() { return nullptr; }
};

// The application's recogniser; not owned here. Null when there is none.
extern IORVELInkRecognizer* pInkRecognizer_G;
