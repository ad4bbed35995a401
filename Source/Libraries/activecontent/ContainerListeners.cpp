/*
 * Hooks a player container's handlers onto the bus components registered when Connect runs, and
 * takes them off in Disconnect. Connect binds each handler to this object and keeps the index each
 * add answers. Disconnect looks the components up again and removes by those indices, skipping any
 * component it does not find. The handlers turn bus calls into container calls: variables go to
 * its IFlashParent side, saved state to its saved-state part, and transparency and handwriting
 * recognition to its page object and host adapter.
 */
#include "activecontent/ContainerListeners.h"

#include "activecontent/FlashAnnotation.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/PersistenceComponent.h"
#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/VevoraroRizuvContainer.h"
#include "activecontent/WindowControlComponent.h"
#include "foundation/Check.h"

#include <boost/bind/bind.hpp>

#include <cstdint>

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;
using boost::placeholders::_4;
using boost::placeholders::_5;

void CContainerListeners::Connect()
{
    // When FindComponent answers null, that component is skipped and the stored index keeps what
    // it held, which is LISTENER_NOT_CONNECTED on a first Connect.
    CGenPtr<IFlashCommunicationComponent> communicationHandle;
    if (IFlashCommunicationComponent* communication =
            FindComponent(IID_IFlashCommunicationComponent, communicationHandle))
        m_nSetVariableListener =
            communication->addSetVariableListener(boost::bind(&CContainerListeners::ApplyVariable, this, _1, _2, _3));
    CGenPtr<ITextRecognitionHostComponent> recognitionHandle;
    if (ITextRecognitionHostComponent* recognition =
            FindComponent(IID_ITextRecognitionHostComponent, recognitionHandle)) {
        // The placeholders follow each delegate's arguments: id and timestamp first, then, for
        // strokes, the point count and the point string.
        m_nOpenSessionListener =
            recognition->addOpenSessionListener(boost::bind(&CContainerListeners::OnTextOpenSession, this, _1, _2));
        m_nAddStrokeListener =
            recognition->addAddStrokeListener(boost::bind(&CContainerListeners::OnTextAddStroke, this, _1, _2, _3, _4));
        m_nGetTextListener =
            recognition->addGetTextListener(boost::bind(&CContainerListeners::OnTextGetText, this, _1, _2));
        m_nGetTextOptionsListener = recognition->addGetTextOptionsListener(
            boost::bind(&CContainerListeners::OnTextGetTextOptions, this, _1, _2));
    }
    CGenPtr<IPersistenceHostComponent> persistenceHandle;
    if (IPersistenceHostComponent* persistence = FindComponent(IID_IPersistenceHostComponent, persistenceHandle))
        m_nSetStateListener =
            persistence->addOnSetStateListener(boost::bind(&CContainerListeners::OnPersistSetState, this, _1, _2, _3));
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle))
        m_nTransparentColorListener = window->addonTransparentColorListener(
            boost::bind(&CContainerListeners::OnWndTransparentColor, this, _1, _2, _3, _4, _5));
}

// Removes only from the components registered now; one that is present now but was absent at
// Connect gets a remove with LISTENER_NOT_CONNECTED.
void CContainerListeners::Disconnect()
{
    CGenPtr<IFlashCommunicationComponent> communicationHandle;
    if (IFlashCommunicationComponent* communication =
            FindComponent(IID_IFlashCommunicationComponent, communicationHandle))
        communication->removeSetVariableListener(m_nSetVariableListener);
    CGenPtr<ITextRecognitionHostComponent> recognitionHandle;
    if (ITextRecognitionHostComponent* recognition =
            FindComponent(IID_ITextRecognitionHostComponent, recognitionHandle)) {
        recognition->removeOpenSessionListener(m_nOpenSessionListener);
        recognition->removeAddStrokeListener(m_nAddStrokeListener);
        recognition->removeGetTextListener(m_nGetTextListener);
        recognition->removeGetTextOptionsListener(m_nGetTextOptionsListener);
    }
    CGenPtr<IPersistenceHostComponent> persistenceHandle;
    if (IPersistenceHostComponent* persistence = FindComponent(IID_IPersistenceHostComponent, persistenceHandle))
        persistence->removeOnSetStateListener(m_nSetStateListener);
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle))
        window->removeonTransparentColorListener(m_nTransparentColorListener);
}

void CContainerListeners::ApplyVariable(int id, const CAtlString& target, const CAtlString& value)
{
    // Goes through the container's IFlashParent interface and passes the content id on without
    // checking it here; a failed set is dropped.
    IgnoreResult(static_cast<IFlashParent&>(m_container).SetVariable(id, target, value),
                 "a movie that cannot take a variable misses it, as it would any other");
}

void CContainerListeners::OnPersistSetState(int id, const CAtlString& state, const CAtlString& resources)
{
    // The saved-state part stores the state and cleans the resources only when the id has an
    // annotation.
    m_container.SavedState().HandlePersistSetState(id, state, resources);
}

void CContainerListeners::OnWndTransparentColor(int id, int red, int green, int blue, bool clickThrough)
{
    IFlashAnnotation* annotation = m_container.AnnotationFor(id);
    // An id without an annotation changes nothing, not even the container's colour.
    if (annotation == nullptr)
        return;
    // Transparency is switched on before the colour is set, with the click-through choice the
    // movie sent.
    annotation->OnWndTransparency(id, true, clickThrough);
    // Each part keeps only its low byte, so values out of range wrap instead of clamping: 300
    // becomes 44, and -1 becomes 255.
    const auto low = [](int part) { return static_cast<COLORREF>(static_cast<uint32_t>(part) & 0xFFu); };
    // Packed with red lowest: red 255, green 128, blue 0 gives 255 + 32768 = 33023, that is
    // 0x0080FF.
    m_container.SetTransparencyColour(low(red) + 256u * low(green) + 65536u * low(blue));
}

// The timestamp is not read; only an annotated id opens a session on the host adapter, and its
// result is dropped.
void CContainerListeners::OnTextOpenSession(int id, int)
{
    if (m_container.AnnotationFor(id) != nullptr)
        IgnoreResult(m_container.GetAdapter().OnTextOpenSession(),
                     "the movie's request for text is answered all the same");
}

// The adapter takes the points first and the count second, the reverse of the listener's order;
// the timestamp is not read.
void CContainerListeners::OnTextAddStroke(int id, int, int pointCount, const CAtlString& points)
{
    if (m_container.AnnotationFor(id) != nullptr)
        m_container.GetAdapter().OnTextAddStroke(points, pointCount);
}

void CContainerListeners::OnTextGetText(int id, int timestamp)
{
    AnswerText(id, timestamp, &CVevoraroRizuv::OnTextGetText, &CVevoraroRizuv::OnTextRecognizer);
}

void CContainerListeners::OnTextGetTextOptions(int id, int timestamp)
{
    AnswerText(id, timestamp, &CVevoraroRizuv::OnTextGetTextOptions, &CVevoraroRizuv::OnTextRecognizerOptions);
}

void CContainerListeners::AnswerText(int id, int timestamp, void (CVevoraroRizuv::*read)(),
                                     void (CVevoraroRizuv::*send)(int, int))
{
    // An id without an annotation gets no answer, and its session is not closed.
    if (m_container.AnnotationFor(id) == nullptr)
        return;
    CVevoraroRizuv& adapter = m_container.GetAdapter();
    // The session is closed before reading. read takes no arguments and send takes only the id and
    // timestamp, so the answer passes between them inside the adapter.
    adapter.OnTextCloseSession();
    (adapter.*read)();
    (adapter.*send)(id, timestamp);
}
