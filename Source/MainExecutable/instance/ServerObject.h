// CServerObject: the answers of the running program to the window-style
// messages that other programs of the board software send through the
// single-instance server. One message is a question whose answer those
// programs know; another asks for a screen capture to be pasted, into the
// active document or, with none open, into a new one.
#pragma once

#include "instance/KDIPCFrames.h"

#include <cstdint>

// The board software's question, and the program's answer to it.
constexpr int32_t kBoardSoftwareQueryMessage = 0x463;
constexpr int32_t kBoardSoftwareQueryAnswer = 9;
// The name whose registered message number asks for a capture paste.
constexpr const char16_t kScreenCapturePasteMessageName[] = u"UM_BOARE_MARKER_PASTE";

// What a capture paste needs of the application: its documents and windows.
class IScreenCaptureHost
{
public:
    virtual ~IScreenCaptureHost() = default;
    virtual bool HasOpenDocument() = 0;
    // Sends the capture to the current document window, or when there is
    // none to the window of the last document opened; on a new page when
    // asked.
    virtual void getScreenCapture(bool newPage) = 0;
    // Opens a new document; its window takes the waiting capture
    // (getHasCaptureFlag, getNewPageFlag) when it is made.
    virtual void newDocument() = 0;
};

class CServerObject : public ServerObjectProtocol
{
public:
    // The host (not owned) outlives this object.
    explicit CServerObject(IScreenCaptureHost* host);

    // 9 for the board software's question, 0 for every other message.
    int32_t SendMessage(int32_t message, int32_t first, int32_t second) override;
    int32_t SendMessageTimeout(int32_t message, int32_t first, int32_t second) override;
    // The capture paste, with a non-zero second parameter asking for a new
    // page; every other message does nothing.
    void PostMessage(int32_t message, int32_t first, int32_t second) override;

    // A capture waits for the window of a new document.
    bool getHasCaptureFlag() const { return m_bHasCapture; }
    void setHasCaptureFlag(bool hasCapture) { m_bHasCapture = hasCapture; }
    bool getNewPageFlag() const { return m_bNewPage; }

    // The registered number of the capture paste message.
    static uint32_t ScreenCapturePasteMessage();

private:
    IScreenCaptureHost* m_pHost;
    bool m_bHasCapture = false;
    bool m_bNewPage = false;
};
