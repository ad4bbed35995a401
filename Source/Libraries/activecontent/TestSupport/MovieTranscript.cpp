/*
 * Parses, reads and replays movie transcripts. ParseTranscript turns text into steps and undoes
 * the escapes in each line's last field. ReadTranscriptFile loads a file from the transcript
 * folder. CTranscriptPlayer holds the host operations a test registers and a queue of what the
 * host's listeners Hear. Replay drives the movie double through the steps, matching "heard" steps
 * against that queue and "set" steps against the double's assignments, both oldest first.
 */
#include "activecontent/TestSupport/MovieTranscript.h"

#include <fstream>
#include <sstream>

std::string UnescapeTranscriptText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out.push_back(text[i + 1] == 'n' ? '\n' : '\\');
            i++;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// This is the inverse of UnescapeTranscriptText: a backslash becomes two and a line break becomes
// \n, so unescaping the result gives back the original.
std::string EscapeTranscriptText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}

namespace {
// Splits "word rest of line" at its first space; rest may be empty.
void SplitWord(const std::string& line, std::string& word, std::string& rest)
{
    const size_t space = line.find(' ');
    // With no space, the whole line is the word and rest is empty; "set a:b" gives "set" and
    // "a:b".
    word = line.substr(0, space);
    rest = space == std::string::npos ? std::string() : line.substr(space + 1);
}
} // namespace

bool ParseTranscript(const std::string& text, std::vector<tagTRANSCRIPT_STEP>& steps, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    // Steps are appended to whatever steps already holds, and on an error the steps before the bad
    // line stay in it.
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        tagTRANSCRIPT_STEP step;
        std::string rest;
        SplitWord(line, step.kind, rest);
        if (step.kind != "movie" && step.kind != "host" && step.kind != "heard" && step.kind != "set") {
            error = line;
            return false;
        }
        // A line holding only a kind gives an empty name and an empty text.
        SplitWord(rest, step.name, step.text);
        step.text = UnescapeTranscriptText(step.text);
        steps.push_back(step);
    }
    return true;
}

std::string TranscriptFolder()
{
    return VANTRICA_TRANSCRIPT_DIR;
}

std::string ReadTranscriptFile(const std::string& name)
{
    // A file that cannot be opened reads as empty text, which parses as no steps.
    std::ifstream file(TranscriptFolder() + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void CTranscriptPlayer::Hear(const std::string& operation, const CAtlString& text)
{
    m_heard.emplace_back(operation, Utf8Of(text));
}

std::string CTranscriptPlayer::Replay(const std::vector<tagTRANSCRIPT_STEP>& steps, CMovieDouble& movie)
{
    std::deque<CMovieDouble::tagASSIGNMENT> assignments;
    // Assignments are pulled from the double only at set steps and at the end. Any that arrive
    // after a set step wait in the local deque until they are needed.
    auto collect = [&] {
        for (CMovieDouble::tagASSIGNMENT& assignment : movie.TakeAssignments())
            assignments.push_back(std::move(assignment));
    };
    for (size_t i = 0; i < steps.size(); i++) {
        const tagTRANSCRIPT_STEP& step = steps[i];
        // Steps are numbered from 1 in messages, for example "step 3 (set pen:state): the movie
        // got nothing".
        const std::string where = "step " + std::to_string(i + 1) + " (" + step.kind + " " + step.name + "): ";
        if (step.kind == "movie") {
            movie.Send(step.name, step.text);
        } else if (step.kind == "host") {
            const auto found = m_operations.find(step.name);
            if (found == m_operations.end())
                return where + "the test gives no such host operation";
            // The operation gets the movie's own content id; a name with "@" may redirect it.
            found->second(movie.GetContentID(), TextOf(step.text));
        } else if (step.kind == "heard") {
            if (m_heard.empty())
                return where + "the host heard nothing";
            // Heard entries are consumed here, so a failed replay leaves the later ones queued for
            // the next Replay on this player.
            const auto heard = m_heard.front();
            m_heard.pop_front();
            if (heard.first != step.name || heard.second != step.text)
                return where + "the host heard " + heard.first + " \"" + heard.second + "\"";
        } else {
            collect();
            if (assignments.empty())
                return where + "the movie got nothing";
            const CMovieDouble::tagASSIGNMENT assignment = assignments.front();
            assignments.pop_front();
            if (assignment.target != step.name || assignment.value != step.text)
                return where + "the movie got " + assignment.target + " = " + assignment.value;
        }
    }
    // Leftovers fail the replay, and heard ones are reported before assignments.
    collect();
    if (!m_heard.empty())
        return "the host also heard " + m_heard.front().first + " \"" + m_heard.front().second + "\"";
    if (!assignments.empty())
        return "the movie also got " + assignments.front().target + " = " + assignments.front().value;
    return {};
}
