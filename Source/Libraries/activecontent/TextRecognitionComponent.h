// The component of text recognition: a movie's strokes sent for handwriting
// recognition and the recognised text sent back.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

// The interface id under which the component's application side is looked up.
inline constexpr const char16_t* IID_ITextRecognitionHostComponent = u"{E6A3EBBE-609B-4374-AD44-7DCB8994CCC3}";
// The interface id of the library side, the one the bridges look up to send requests and hear
// answers.
inline constexpr const char16_t* IID_ITextRecognitionLibComponent = u"{FF4DC8AC-707E-465c-A661-C5B14C543470}";

// Holds one delegate per operation, each carrying that operation's arguments to its listeners.
// Requests carry a content id and usually a timestamp. Both answers carry id, event code,
// timestamp, answer count and a pointer to the answer array.
class CTextRecognitionDelegates
{
public:
    using ConRecognizedTextDelegate = CDelegate<int, int, int, int, CAtlString*>;
    using ConRecognizedTextOptionsDelegate = CDelegate<int, int, int, int, CAtlString*>;
    using CStatelessRecognizeDelegate = CDelegate<int>;
    using CAddStrokeDelegate = CDelegate<int, int, int, CAtlString>;
    using CGetTextDelegate = CDelegate<int, int>;
    using CGetTextOptionsDelegate = CDelegate<int, int>;
    using COpenSessionDelegate = CDelegate<int, int>;

    // The two answer delegates share one signature and differ only in which answer the host is
    // sending: the best one or every alternative.
    ConRecognizedTextDelegate m_onRecognizedText;
    ConRecognizedTextOptionsDelegate m_onRecognizedTextOptions;
    CStatelessRecognizeDelegate m_StatelessRecognize;
    // Carries content id, timestamp, point count and the stroke's points as one text string.
    CAddStrokeDelegate m_AddStroke;
    CGetTextDelegate m_GetText;
    CGetTextOptionsDelegate m_GetTextOptions;
    COpenSessionDelegate m_OpenSession;
};

// The application's side.
class ITextRecognitionHostComponent : public virtual IGenericBase
{
public:
    // The host calls this with the answers for the movie whose content id is id. Readers take
    // answerCount strings from answers.
    virtual void onRecognizedText(int id, int eventCode, int timestamp, int answerCount, CAtlString* answers) = 0;
    virtual void onRecognizedTextOptions(int id, int eventCode, int timestamp, int answerCount,
                                         CAtlString* answers) = 0;
    // The application registers listeners here to hear the requests that movies send.
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, StatelessRecognize)
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, AddStroke)
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, GetText)
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, GetTextOptions)
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, OpenSession)
    ~ITextRecognitionHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class ITextRecognitionLibComponent : public virtual IGenericBase
{
public:
    // The bridges register listeners here to hear the host's answers.
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, onRecognizedText)
    DECLARE_LISTENER_OPERATIONS(CTextRecognitionDelegates, onRecognizedTextOptions)
    virtual void StatelessRecognize(int id) = 0;
    // The points arrive as the movie's text, and pointCount is passed alongside unchecked.
    virtual void AddStroke(int id, int timestamp, int pointCount, CAtlString points) = 0;
    virtual void GetText(int id, int timestamp) = 0;
    virtual void GetTextOptions(int id, int timestamp) = 0;
    virtual void OpenSession(int id, int timestamp) = 0;
    ~ITextRecognitionLibComponent() override = default;
};

// One object plays both sides. A call on one side fires the delegate whose listeners were
// registered through the other side, so bridges' requests reach the application and the
// application's answers reach the bridges.
class CTextRecognitionComponent : public ITextRecognitionHostComponent,
                                  public ITextRecognitionLibComponent,
                                  public CComponentBase<CTextRecognitionDelegates>
{
public:
    CTextRecognitionComponent();

    // Forwards the arguments unchanged to the listeners of m_onRecognizedText.
    void onRecognizedText(int id, int eventCode, int timestamp, int answerCount, CAtlString* answers) override
    {
        Fire(&CTextRecognitionDelegates::m_onRecognizedText, id, eventCode, timestamp, answerCount, answers);
    }
    void onRecognizedTextOptions(int id, int eventCode, int timestamp, int answerCount, CAtlString* answers) override
    {
        Fire(&CTextRecognitionDelegates::m_onRecognizedTextOptions, id, eventCode, timestamp, answerCount, answers);
    }
    // Both sides' listener operations are implemented together, because this one object serves
    // both interfaces.
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, StatelessRecognize)
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, AddStroke)
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, GetText)
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, GetTextOptions)
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, OpenSession)
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, onRecognizedText)
    IMPLEMENT_LISTENER_OPERATIONS(CTextRecognitionDelegates, onRecognizedTextOptions)
    void StatelessRecognize(int id) override { Fire(&CTextRecognitionDelegates::m_StatelessRecognize, id); }
    // The points string is taken by value because the delegate's signature holds a CAtlString.
    void AddStroke(int id, int timestamp, int pointCount, CAtlString points) override
    {
        Fire(&CTextRecognitionDelegates::m_AddStroke, id, timestamp, pointCount, points);
    }
    void GetText(int id, int timestamp) override { Fire(&CTextRecognitionDelegates::m_GetText, id, timestamp); }
    void GetTextOptions(int id, int timestamp) override
    {
        Fire(&CTextRecognitionDelegates::m_GetTextOptions, id, timestamp);
    }
    // Forwards the movie's request to open a session, with its timestamp, to the application's
    // listeners.
    void OpenSession(int id, int timestamp) override { Fire(&CTextRecognitionDelegates::m_OpenSession, id, timestamp); }
};
