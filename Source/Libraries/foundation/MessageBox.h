// The built-in message table and the modal alert of the class-library model.
// The engine never opens a window itself: AfxMessageBox describes the alert
// and hands it to the host that the main program installs; without a host the
// alert is answered with its default button, so batch programs never block.
#pragma once

#include "foundation/WinTypes.h"

// Message-box kinds (the low four bits of the type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;

// Button codes that AfxMessageBox returns; 0 when no alert could be shown.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Ids of the built-in message table.
constexpr UINT AFX_IDP_NO_ERROR_AVAILABLE = 0xF020;
constexpr UINT AFX_IDS_NOT_SUPPORTED_EXCEPTION = 0xF021;
constexpr UINT AFX_IDS_RESOURCE_EXCEPTION = 0xF022;
constexpr UINT AFX_IDS_MEMORY_EXCEPTION = 0xF023;
constexpr UINT AFX_IDS_USER_EXCEPTION = 0xF024;
constexpr UINT AFX_IDS_INVALID_ARG_EXCEPTION = 0xF025;

enum eAlertKind {
    eAlertPlain = 0,
    eAlertStop = 1,
    eAlertNote = 2,
    eAlertCaution = 3,
};

// One alert as the host is asked to show it. Buttons are numbered 1 (the
// first, "default" slot), 2 (the "cancel" slot) and 3 (the "other" slot);
// slots the kind does not use hold null.
struct tagALERT_REQUEST
{
    eAlertKind kind = eAlertPlain;
    const WCHAR* title = nullptr;   // main text, "Alert"
    const WCHAR* message = nullptr; // explanation, never null ("None" stands for a null text)
    const WCHAR* buttons[3] = {nullptr, nullptr, nullptr};
    int defaultButton = 1; // 1 to 3
    int cancelButton = 2;  // the slot Escape answers, 0 for none; AfxMessageBox uses the second
    bool movable = false;
    bool helpButton = false;
};

// Implemented by the main program (and by tests). ShowAlert runs the alert
// modally; on success it stores the number (1 to 3) of the pressed button in
// *pressed and returns S_OK. A failure result means no alert was shown.
class IMessageBoxHost
{
public:
    virtual ~IMessageBoxHost() = default;
    [[nodiscard]] virtual HRESULT ShowAlert(const tagALERT_REQUEST& request, int* pressed) = 0;
};

// Installs the host (null removes it); returns the previous one. The host is
// not owned.
IMessageBoxHost* AfxSetMessageBoxHost(IMessageBoxHost* host);
IMessageBoxHost* AfxGetMessageBoxHost();

// Copies the table text for id, cut to size - 1 units, and a zero unit into
// buffer; returns the number of units copied. Unknown ids give "Unknown error".
int AfxLoadString(UINT id, WCHAR* buffer, UINT size);
int AfxLoadString(UINT id, uint16_t* buffer, UINT size);

int AfxMessageBox(const WCHAR* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const uint16_t* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT id, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
