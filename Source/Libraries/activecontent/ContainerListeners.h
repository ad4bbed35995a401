// CContainerListeners: what a player container hears from the bus on its
// movie's behalf: variable assignments from the communication component
// (handed to the concrete container's SetVariable, which keeps those for its
// movie), the four handwriting-recognition requests (served by the
// container's host adapter), the state the movie saves, and the transparency
// colour it asks for. Each handler acts only for the movie's content id,
// and none once the container's page object is gone.
//
// The listeners are bound to this trackable part, which goes with its
// container, so a listener the owner failed to remove is cut all the same.
#pragma once

#include "activecontent/Delegate.h"
#include "foundation/AtlString.h"

#include <boost/signals2/trackable.hpp>

class CVevoraroRizuv;
class CVevoraroRizuvContainer;

class CContainerListeners : public boost::signals2::trackable
{
public:
    explicit CContainerListeners(CVevoraroRizuvContainer& container) : m_container(container) {}
    CContainerListeners(const CContainerListeners&) = delete;
    CContainerListeners& operator=(const CContainerListeners&) = delete;

    // Adds the seven listeners to the components registered now.
    void Connect();
    // Takes them off again.
    void Disconnect();

private:
    void ApplyVariable(int id, const CAtlString& target, const CAtlString& value);
    void OnPersistSetState(int id, const CAtlString& state, const CAtlString& resources);
    void OnWndTransparentColor(int id, int red, int green, int blue, bool clickThrough);
    void OnTextOpenSession(int id, int timestamp);
    void OnTextAddStroke(int id, int timestamp, int pointCount, const CAtlString& points);
    void OnTextGetText(int id, int timestamp);
    void OnTextGetTextOptions(int id, int timestamp);
    // Ends the movie's session, reads its answers with read and sends them
    // with send.
    void AnswerText(int id, int timestamp, void (CVevoraroRizuv::*read)(), void (CVevoraroRizuv::*send)(int, int));

    CVevoraroRizuvContainer& m_container;
    int m_nSetVariableListener = LISTENER_NOT_CONNECTED;
    int m_nOpenSessionListener = LISTENER_NOT_CONNECTED;
    int m_nAddStrokeListener = LISTENER_NOT_CONNECTED;
    int m_nGetTextListener = LISTENER_NOT_CONNECTED;
    int m_nGetTextOptionsListener = LISTENER_NOT_CONNECTED;
    int m_nSetStateListener = LISTENER_NOT_CONNECTED;
    int m_nTransparentColorListener = LISTENER_NOT_CONNECTED;
};
