// A hosted movie without a player, for the tests of the hosted-content bus
// and of what talks to movies through it. It sends fscommands into the
// communication component as a player container would, records every
// variable the host sets for its content id, and replays transcripts: files
// of what each side sends, in order (see MovieTranscript.h).
#pragma once

#include "foundation/AtlString.h"

#include <boost/signals2/trackable.hpp>

#include <functional>
#include <string>
#include <vector>

class CMovieDouble : public boost::signals2::trackable
{
public:
    // Listens for its variables from now on: the library must have been
    // initialised (nothing is recorded otherwise).
    explicit CMovieDouble(int contentID);
    // Behind a player container: its fscommands go to sink instead of
    // straight to the bus, and it records only what the container hands it
    // (Receive).
    using FSCommandSink = std::function<void(const CAtlString& command, const CAtlString& arguments)>;
    CMovieDouble(int contentID, FSCommandSink sink);
    CMovieDouble(const CMovieDouble&) = delete;
    CMovieDouble& operator=(const CMovieDouble&) = delete;

    int GetContentID() const { return m_nContentID; }

    // One fscommand of the movie, UTF-8; nothing when the bus is not running.
    void Send(const std::string& command, const std::string& arguments);
    // The same with the command and its arguments as they come from a player.
    void SendWide(const CAtlString& command, const CAtlString& arguments);
    // The "register" fscommand for one event kind.
    void Register(const std::string& type, const std::string& objectName, const std::string& variableName,
                  const std::string& version = "1");

    struct tagASSIGNMENT
    {
        std::string target; // "object:variable"
        std::string value;  // UTF-8
    };
    // Every assignment addressed to this movie, oldest first.
    const std::vector<tagASSIGNMENT>& GetAssignments() const { return m_assignments; }
    std::vector<tagASSIGNMENT> TakeAssignments();
    // A variable its player container sets.
    void Receive(const CAtlString& target, const CAtlString& value);

private:
    void OnSetVariable(const int& contentID, const CAtlString& target, const CAtlString& value);

    int m_nContentID;
    FSCommandSink m_sink;
    std::vector<tagASSIGNMENT> m_assignments;
};

// UTF-8 and UTF-16 forms of a text, for tests that compare with either.
std::string Utf8Of(const CAtlString& text);
CAtlString TextOf(const std::string& utf8);
