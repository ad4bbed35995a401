/*
 * Implements the movie double and the UTF-8/UTF-16 helpers the transcript tests share. A double
 * built with only a content id finds the communication component through Communication(). It sends
 * fscommands straight into that component and listens for variables set for its own content id. A
 * double built with a sink hands every fscommand to the sink and records only what Receive gets.
 * Both paths append to the one assignment list that TakeAssignments drains.
 */
#include "activecontent/TestSupport/MovieDouble.h"

#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "foundation/AtlStringA.h"

#include <boost/bind/bind.hpp>

#include <utility>

std::string Utf8Of(const CAtlString& text)
{
    const CAtlStringA utf8 = MakeUTF8StringFromUnicodeString(text);
    // The length is passed explicitly, so the result holds exactly GetLength() bytes.
    return std::string(utf8.GetString(), static_cast<size_t>(utf8.GetLength()));
}

CAtlString TextOf(const std::string& utf8)
{
    return MakeWideStringFromUTF8String(CAtlStringA(utf8.c_str()));
}

namespace {
IFlashCommunicationComponent* Communication()
{
    CGenPtr<IFlashCommunicationComponent> communication;
    // Returns null when the component cannot be obtained; callers then skip sending and listening.
    if (!communication.QueryInterface(IID_IFlashCommunicationComponent))
        return nullptr;
    return communication.operator->();
}
} // namespace

CMovieDouble::CMovieDouble(int contentID) : m_nContentID(contentID)
{
    // Tracked: the listener goes when the double does.
    if (IFlashCommunicationComponent* communication = Communication())
        communication->addSetVariableListener(boost::bind(&CMovieDouble::OnSetVariable, this, boost::placeholders::_1,
                                                          boost::placeholders::_2, boost::placeholders::_3));
}

CMovieDouble::CMovieDouble(int contentID, FSCommandSink sink) : m_nContentID(contentID), m_sink(std::move(sink)) {}

void CMovieDouble::SendWide(const CAtlString& command, const CAtlString& arguments)
{
    // A sink wins over the bus, so a double behind a container never sends to the component
    // directly.
    if (m_sink) {
        m_sink(command, arguments);
        return;
    }
    if (IFlashCommunicationComponent* communication = Communication())
        communication->FSCommand(m_nContentID, command, arguments);
}

void CMovieDouble::Send(const std::string& command, const std::string& arguments)
{
    SendWide(TextOf(command), TextOf(arguments));
}

void CMovieDouble::Register(const std::string& type, const std::string& objectName, const std::string& variableName,
                            const std::string& version)
{
    // Fields are inserted as given, unescaped. For example, Register("ink", "pen", "state") sends
    // <registration
    // version="1"><object>pen</object><type>ink</type><variable>state</variable></registration>.
    Send("register", "<registration version=\"" + version + "\"><object>" + objectName + "</object><type>" + type +
                         "</type><variable>" + variableName + "</variable></registration>");
}

std::vector<CMovieDouble::tagASSIGNMENT> CMovieDouble::TakeAssignments()
{
    std::vector<tagASSIGNMENT> taken;
    // Swapping leaves the member empty, so a second call returns only the assignments that arrived
    // in between.
    taken.swap(m_assignments);
    return taken;
}

void CMovieDouble::Receive(const CAtlString& target, const CAtlString& value)
{
    // There is no content-id check here, because CMovieFlashContainer::SetVariable filters by id
    // before it calls Receive.
    m_assignments.push_back({Utf8Of(target), Utf8Of(value)});
}

void CMovieDouble::OnSetVariable(const int& contentID, const CAtlString& target, const CAtlString& value)
{
    // A player applies only the assignments for its own movie.
    if (contentID == m_nContentID)
        m_assignments.push_back({Utf8Of(target), Utf8Of(value)});
}
