/*
 * Answers the window-style calls that the single-instance server dispatches. The board software's
 * query gets a fixed answer and every other SendMessage gets zero. A capture paste goes straight
 * to the open document, or else waits in flags until the window of a new document picks it up.
 */
#include "instance/ServerObject.h"

#include "foundation/WindowMessages.h"

CServerObject::CServerObject(IScreenCaptureHost* host) : m_pHost(host)
{}

uint32_t CServerObject::ScreenCapturePasteMessage()
{
    // Registered on first use; the function-local static makes every later call return the same
    // number.
    static const uint32_t number = RegisterWindowMessage(kScreenCapturePasteMessageName);
    return number;
}

int32_t CServerObject::SendMessage(int32_t message, int32_t /*first*/, int32_t /*second*/)
{
    return message == kBoardSoftwareQueryMessage ? kBoardSoftwareQueryAnswer : 0;
}

int32_t CServerObject::SendMessageTimeout(int32_t /*message*/, int32_t /*first*/, int32_t /*second*/)
{
    return 0;
}

void CServerObject::PostMessage(int32_t message, int32_t /*first*/, int32_t second)
{
    // The number is compared unsigned because the wire carries the registered number as an int32;
    // any other posted message is ignored.
    if (static_cast<uint32_t>(message) != ScreenCapturePasteMessage())
        return;
    const bool newPage = second != 0;
    if (m_pHost->HasOpenDocument()) {
        // Any waiting capture is cleared, since this one goes straight to the open document.
        m_bHasCapture = false;
        m_pHost->getScreenCapture(newPage);
    } else {
        // The flags are set before newDocument so the new window finds them when it is made.
        m_bHasCapture = true;
        m_bNewPage = newPage;
        m_pHost->newDocument();
    }
}
