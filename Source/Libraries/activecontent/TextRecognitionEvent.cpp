/*
 * Turns a movie's XML commands into calls on the text-recognition library component, and the
 * host's answers back into XML messages for that movie. On construction the bridge subscribes its
 * two answer handlers with the library component. Answers for other content ids are dropped. Both
 * answer kinds go through SendAnswers, which writes the event code, the timestamp and a results
 * element whose text is narrowed to Latin-1 before UTF-8 encoding.
 */
#include "activecontent/TextRecognitionEvent.h"

#include "activecontent/ComponentConstants.h"
#include "activecontent/PayloadXML.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"

#include <tinyxml.h>

namespace {
// The answer with every unit beyond Latin-1 as "?": the movies read the
// answers as 8-bit text.
CAtlStringA Latin1Answer(const CAtlString& answer)
{
    // The string is copied so the caller's answer is left unchanged.
    CAtlString narrowed(answer);
    for (int i = 0; i < narrowed.GetLength(); i++) {
        // For example, "naïve" stays as it is because ï is 0xEF, while "€5" becomes "?5".
        if (narrowed[i] > 0xFF)
            narrowed.SetAt(i, u'?');
    }
    // The text is still encoded as UTF-8, so a character such as é becomes two bytes; only
    // characters above 0xFF are replaced.
    return MakeUTF8StringFromUnicodeString(narrowed);
}
} // namespace

CTextRecognitionEvent::CTextRecognitionEvent(const int& contentID, const CAtlString& objectName,
                                             const CAtlString& variableName, const CAtlString& version)
    : CFlashBridge(contentID, objectName, variableName, version)
{
    // Subscribing here lets answers reach the movie from the moment the bridge exists, with no
    // subscription message.
    addListeners();
}

void CTextRecognitionEvent::addListeners()
{
    // Its fscommands come through its manager.
    auto* const library = FindComponent<ITextRecognitionLibComponent>(IID_ITextRecognitionLibComponent);
    // Without the library component the bridge subscribes nothing and never sends answers.
    if (library == nullptr)
        return;
    library->addonRecognizedTextListener(Bound(&CTextRecognitionEvent::OnRecognizedText));
    library->addonRecognizedTextOptionsListener(Bound(&CTextRecognitionEvent::OnRecognizedTextOptions));
}

void CTextRecognitionEvent::OnMessage(ITextRecognitionLibComponent& library, TiXmlElement* root)
{
    // The root element's tag names the operation. A name matching none of the five below does
    // nothing.
    const char* const name = root->Value();
    // A missing "timestamp" or "numberofpoints" reads 0, as one that holds
    // no number does.
    if (IsOperationName(name, TR_OPENSESSION)) {
        library.OpenSession(m_nContentID, ChildInteger(root, "timestamp"));
    } else if (IsOperationName(name, TR_ADDSTROKE)) {
        TiXmlElement* stroke = root->FirstChildElement("stroke");
        // Without a stroke element the points are sent as an empty string.
        library.AddStroke(m_nContentID, ChildInteger(root, "timestamp"), ChildInteger(stroke, "numberofpoints"),
                          stroke != nullptr ? ElementText(stroke->FirstChildElement("points")) : CAtlString());
    } else if (IsOperationName(name, TR_GETTEXT)) {
        library.GetText(m_nContentID, ChildInteger(root, "timestamp"));
    } else if (IsOperationName(name, TR_GETTEXTOPTIONS)) {
        library.GetTextOptions(m_nContentID, ChildInteger(root, "timestamp"));
    } else if (IsOperationName(name, TR_STATELESSRECOGNIZE)) {
        // StatelessRecognize carries no timestamp.
        library.StatelessRecognize(m_nContentID);
    }
}

void CTextRecognitionEvent::OnRecognizedText(int contentID, int eventCode, int timestamp, int answerCount,
                                             CAtlString* answers)
{
    // Each bridge hears every answer; only the one whose content id matches passes it on.
    if (contentID != m_nContentID)
        return;
    // The message names one result, the first answer; without any answer
    // that result is empty.
    const CAtlString none;
    // For example, answerCount 3 with "hello", "hallo", "hullo" sends one result, "hello". A zero
    // count or a null array sends one empty result, with length 1.
    const bool any = answerCount > 0 && answers != nullptr;
    SendAnswers(TR_ONRECOGNIZEDTEXT, eventCode, timestamp, 1, any ? answers : &none);
}

void CTextRecognitionEvent::OnRecognizedTextOptions(int contentID, int eventCode, int timestamp, int answerCount,
                                                    CAtlString* answers)
{
    // Unlike OnRecognizedText, every answer is passed on. A zero count or a null array writes
    // length 0.
    if (contentID == m_nContentID)
        SendAnswers(TR_ONRECOGNIZEDTEXTOPTIONS, eventCode, timestamp, answerCount, answers);
}

void CTextRecognitionEvent::SendAnswers(const CAtlStringA& operation, int eventCode, int timestamp, int answerCount,
                                        const CAtlString* answers)
{
    SendToContent(operation, [&](IORVELXMLWriter* writer) {
        // The event code, not the content id, goes into the "id" element.
        WriteNumberElement(writer, "id", eventCode);
        WriteNumberElement(writer, "timestamp", timestamp);
        return writeRecogResultsXML(writer, answerCount, answers);
    });
}

HRESULT CTextRecognitionEvent::writeRecogResultsXML(IORVELXMLWriter* writer, int answerCount, const CAtlString* answers)
{
    // A negative count is treated as zero, so no result is written and length reads 0.
    if (answers == nullptr || answerCount < 0)
        answerCount = 0;
    // Writing continues after a failed step, so endElement is always reached. hr is formed from
    // each step's result through KeepFirstFailure.
    HRESULT hr = writer->startElement("results");
    WriteNumberElement(writer, "length", answerCount);
    // answers[i] is read for every i below answerCount, so the array must hold at least that many
    // strings.
    for (int i = 0; i < answerCount; i++)
        KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement("result", Latin1Answer(answers[i])));
    KeepFirstFailure(hr, writer->endElement("results"));
    return hr;
}
