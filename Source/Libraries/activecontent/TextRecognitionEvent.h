// The bridge of the text-recognition kind: a movie opens a recognition
// session, sends its strokes and asks for the recognised text, the best
// answer ("GetText") or every alternative ("GetTextOptions"); the host
// answers with "OnRecognizedText" or "OnRecognizedTextOptions". The
// timestamp a request carries is not interpreted: the host hands it back
// with the answer. There is no subscription: the two answers reach the movie
// from the start.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/TextRecognitionComponent.h"

class CTextRecognitionEvent
    : public CFlashBridge<CTextRecognitionEvent, ITextRecognitionLibComponent, IID_ITextRecognitionLibComponent>
{
public:
    CTextRecognitionEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                          const CAtlString& version);

    // "OpenSession", "AddStroke", "GetText", "GetTextOptions" and
    // "StatelessRecognize" of this registration's movie fire their library
    // operations.
    void OnMessage(ITextRecognitionLibComponent& library, TiXmlElement* root);

    // The host's answers for this bridge's movie. "OnRecognizedText" carries
    // the first answer only, or one empty result when there is none.
    void OnRecognizedText(int contentID, int eventCode, int timestamp, int answerCount, CAtlString* answers);
    void OnRecognizedTextOptions(int contentID, int eventCode, int timestamp, int answerCount, CAtlString* answers);

    // <results><length>n</length> and n <result> elements, each an answer
    // with the characters beyond Latin-1 written as "?". A null array or a
    // negative count writes no result.
    [[nodiscard]] static HRESULT writeRecogResultsXML(IORVELXMLWriter* writer, int answerCount,
                                                      const CAtlString* answers);

private:
    void addListeners();
    void SendAnswers(const CAtlStringA& operation, int eventCode, int timestamp, int answerCount,
                     const CAtlString* answers);
};

using CTextRecognitionEventManager =
    CEventManager<CTextRecognitionDelegates, CTextRecognitionComponent, CTextRecognitionEvent>;
