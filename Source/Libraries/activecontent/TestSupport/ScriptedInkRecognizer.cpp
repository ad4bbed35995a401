/*
 * A scripted recogniser writes each call it receives as one text line in a log. It keeps the
 * strokes of the open session and hands back the answers a test set. The held queue stores each
 * reading with its completion and a weak link to the ticket it returned, so a test can answer a
 * reading by index later. The maker's closure shares its log with every recogniser it makes.
 */
#include "activecontent/TestSupport/ScriptedInkRecognizer.h"

#include <sstream>

IInkReadingQueue::Ticket CHeldReadingQueue::ReadLater(std::vector<InkPhrase> phrases, Done done)
{
    // Only the ticket's lifetime matters here. The queue keeps a weak_ptr to it, so once the
    // caller drops the returned pointer the reading counts as abandoned.
    auto ticket = std::make_shared<char>();
    readings.push_back({std::move(phrases), std::move(done), ticket});
    return ticket;
}

bool CHeldReadingQueue::Answer(size_t reading, const std::vector<InkPhraseAnswers>& answers)
{
    // Locking keeps the ticket alive while done runs. at() throws std::out_of_range for an index
    // beyond readings.
    const Ticket held = readings.at(reading).ticket.lock();
    if (held == nullptr)
        return false;
    // The reading stays in readings after it is answered, so answering it again calls done again
    // for as long as the ticket lives.
    readings.at(reading).done(answers);
    return true;
}

bool CScriptedInkRecognizer::OpenSession(bool firstFlag, bool secondFlag)
{
    // The call is logged before availability is checked, so a refused open still appears in the
    // log.
    m_log.push_back(std::string("open ") + (firstFlag ? "true" : "false") + " " + (secondFlag ? "true" : "false"));
    if (!available)
        return false;
    // Only a successful open clears the strokes; a refused open keeps those of the last session.
    strokes.clear();
    return true;
}

bool CScriptedInkRecognizer::AddStroke(const CAtlArray<PointF>& stroke)
{
    std::ostringstream line;
    line << "stroke";
    // For example, points (1.5,2) and (3,4) log "stroke 1.5,2 3,4".
    for (size_t i = 0; i < stroke.GetCount(); i++)
        line << " " << stroke[i].X << "," << stroke[i].Y;
    m_log.push_back(line.str());
    strokes.emplace_back(stroke.GetData(), stroke.GetData() + stroke.GetCount());
    return true;
}

HRESULT CScriptedInkRecognizer::GetAnswers(CAtlArray<CAtlString>& out)
{
    m_log.push_back("answers");
    out.RemoveAll();
    for (const std::u16string& answer : answers)
        out.Add(CAtlString(answer.c_str()));
    return S_OK;
}

bool CScriptedInkRecognizer::CloseSession()
{
    // Closing leaves strokes as they are, so a test can inspect them after the session ends.
    m_log.push_back("close");
    return true;
}

CVevoraroRizuv::RecognizerMaker tagSCRIPTED_RECOGNIZERS::Maker()
{
    // The closure captures this, so the maker object must outlive the function and every
    // recogniser made, since all of them refer to its log.
    return [this](bool flag) -> IORVELInkRecognizer* {
        log.push_back(std::string("make ") + (flag ? "true" : "false"));
        // With none set, the attempt is still logged before null comes back.
        if (none)
            return nullptr;
        auto* recognizer = new CScriptedInkRecognizer(log);
        // This replaces the recogniser's default alternatives, so a maker whose answers stay empty
        // makes recognisers that return none. Later changes to the maker's answers do not reach
        // recognisers already made.
        recognizer->answers = answers;
        return recognizer;
    };
}
