// Recorded event streams between one movie and the host, replayed against
// the bus. A transcript is a UTF-8 text file of steps, one a line, in the
// order they happen; blank lines and lines starting with "#" are notes:
//
//   movie <command> <arguments>   the movie sends an fscommand
//   host <operation> <text>       the host fires an operation for the movie
//   heard <operation> <text>      the host's listener hears this, next
//   set <target> <value>          the movie's variable target gets value, next
//
// The last field runs to the end of the line and may be empty; "\n" stands
// for a line break and "\\" for a backslash in it. A replay checks that
// nothing is heard or set beyond the transcript's steps.
#pragma once

#include "activecontent/TestSupport/MovieDouble.h"

#include <deque>
#include <cstddef>
#include <functional>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct tagTRANSCRIPT_STEP
{
    std::string kind; // movie, host, heard or set
    std::string name;
    std::string text;
};

// The steps of a transcript text; a line of another kind is an error
// (false, with the line in error).
bool ParseTranscript(const std::string& text, std::vector<tagTRANSCRIPT_STEP>& steps, std::string& error);
// The last field's escapes: "\n" for a line break, "\\" for a backslash.
std::string UnescapeTranscriptText(const std::string& text);
std::string EscapeTranscriptText(const std::string& text);
// The numbers of a step's text, read in the C locale; missing ones 0.
template <class TNumber>
std::vector<TNumber> StepNumbers(const std::string& text, size_t count)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::vector<TNumber> numbers;
    TNumber value = 0;
    while (in >> value)
        numbers.push_back(value);
    numbers.resize(count, 0);
    return numbers;
}
// The folder of the recorded transcripts, and one of them read whole.
std::string TranscriptFolder();
std::string ReadTranscriptFile(const std::string& name);

class CTranscriptPlayer
{
public:
    // How the test fires a host operation for a movie.
    using HostOperation = std::function<void(int contentID, const CAtlString& text)>;
    void AddHostOperation(const std::string& name, HostOperation fire) { m_operations[name] = std::move(fire); }

    // Called by the test's listeners on the host side.
    void Hear(const std::string& operation, const CAtlString& text);

    // Plays the steps with the movie; empty when everything happened as
    // written, else a description of the first difference.
    std::string Replay(const std::vector<tagTRANSCRIPT_STEP>& steps, CMovieDouble& movie);

private:
    std::map<std::string, HostOperation> m_operations;
    std::deque<std::pair<std::string, std::string>> m_heard;
};
