// The one question most layout code asks (is the interface written right to
// left?) and the Windows dialog and message-box styles that go with the
// answer.
#pragma once

#include "foundation/GUILang.h"

class CBasicLayoutManager
{
public:
    // The Windows extended style of a mirrored dialog layout.
    static constexpr unsigned int kRightToLeftDialogStyle = 0x400000;
    // The message-box flags for right-aligned text and right-to-left reading.
    static constexpr unsigned int kRightToLeftMessageBoxStyle = 0x180000;

    // Takes the process's language settings when none is set yet; the
    // argument is not used.
    static void InitLayoutManager(IGUILang* pGUILang);
    static bool IsUIRightToLeft();
    // The Windows language identifier of the interface's language.
    static int GetCurrentUserLanguageID();
    static unsigned int ReturnDialogStyleAccordingtoCurrentGUILang(const unsigned int& style);
    static unsigned int ReturnMessageBoxStyleAccordingtoCurrentGUILang(const unsigned int& style);

    static IGUILang* m_pGUILang;
    static CGenericGUILang m_BuildInGUILang;
};
