/*
 * Passes the board client's events on to the current event target, unchanged and in the order they
 * come. Every event method checks m_pTarget and drops the event when no target is set. So events
 * that arrive before SetEventHandler, or after it is given null, are lost without notice. The two
 * message-level calls are handled here instead. OnMessageQueuedAt records the queue time in
 * LastProcessDataTimestamp. OnMessageReceived asks the application and turns its answer into 1 or
 * 0.
 */
#include "shell/KDSDK2EventHandlerImpl.h"

#include "shell/EventClock.h"

void CKDSDK2EventHandlerImpl::OnXYDown(int32_t x, int32_t y, int32_t z, int32_t pointerId)
{
    // The target is read at each event, so a new target set between a pen's down and its up gets
    // only the later events.
    if (m_pTarget != nullptr)
        m_pTarget->OnXYDown(x, y, z, pointerId);
}

void CKDSDK2EventHandlerImpl::OnXYMove(int32_t x, int32_t y, int32_t z, int32_t pointerId)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXYMove(x, y, z, pointerId);
}

void CKDSDK2EventHandlerImpl::OnXYUp(int32_t x, int32_t y, int32_t z, int32_t pointerId)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXYUp(x, y, z, pointerId);
}

// Board coordinates are passed on unscaled; no conversion to view pixels happens here.
void CKDSDK2EventHandlerImpl::OnXYNonProjectedDown(int32_t x, int32_t y, int32_t z, int32_t pointerId)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXYNonProjectedDown(x, y, z, pointerId);
}

void CKDSDK2EventHandlerImpl::OnXYNonProjectedMove(int32_t x, int32_t y, int32_t z, int32_t pointerId)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXYNonProjectedMove(x, y, z, pointerId);
}

void CKDSDK2EventHandlerImpl::OnXYNonProjectedUp(int32_t x, int32_t y, int32_t z, int32_t pointerId)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXYNonProjectedUp(x, y, z, pointerId);
}

// The XML pointer is passed straight through, neither copied nor kept here.
void CKDSDK2EventHandlerImpl::OnXMLAnnotW(const char16_t* xml)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXMLAnnotW(xml);
}

void CKDSDK2EventHandlerImpl::OnXMLToolChangeW(int32_t pointerId, const char16_t* xml)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnXMLToolChangeW(pointerId, xml);
}

// The board number is passed on as it came.
void CKDSDK2EventHandlerImpl::OnPrint(int32_t board)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnPrint(board);
}

void CKDSDK2EventHandlerImpl::OnNext(int32_t board)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnNext(board);
}

void CKDSDK2EventHandlerImpl::OnPrevious(int32_t board)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnPrevious(board);
}

void CKDSDK2EventHandlerImpl::OnClear(int32_t board)
{
    if (m_pTarget != nullptr)
        m_pTarget->OnClear(board);
}

void CKDSDK2EventHandlerImpl::OnKDSDKBoardStatusChange()
{
    if (m_pTarget != nullptr)
        m_pTarget->OnKDSDKBoardStatusChange();
}

// Only the latest queue time is kept, and each message overwrites it.
void CKDSDK2EventHandlerImpl::OnMessageQueuedAt(uint64_t monotonicNs)
{
    // Both are the monotonic clock's nanoseconds.
    LastProcessDataTimestamp = monotonicNs;
}

int CKDSDK2EventHandlerImpl::OnMessageReceived()
{
    // Returns 0 when there is no application, and otherwise 1 or 0 according to its answer.
    return m_pApplication != nullptr && m_pApplication->OnMessageReceived() ? 1 : 0;
}
