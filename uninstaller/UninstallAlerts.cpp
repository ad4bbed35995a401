// The two alerts. They are described to the message-box host that main
// installs (Qt message boxes); without a host, as in a session without a
// display, each alert is answered with its default button, so the front
// end declines and the remover carries on.
#include "Uninstall.h"

#include "foundation/MessageBox.h"
#include "foundation/OrvelResourceManager.h"

namespace {

int RunAlert(const tagALERT_REQUEST& request)
{
    IMessageBoxHost* host = AfxGetMessageBoxHost();
    int pressed = request.defaultButton;
    if (host && FAILED(host->ShowAlert(request, &pressed)))
        pressed = request.defaultButton;
    return pressed;
}

} // namespace

bool UninstallWarning()
{
    const CAtlString title = UninstallText("Vantrica Quorvia Software Uninstall");
    const CAtlString message = UninstallText(
        "Are you sure you want to completely remove Vantrica Quorvia software and all of its components?");
    const CAtlString yes = UninstallText("Yes");
    const CAtlString no = UninstallText("No");
    tagALERT_REQUEST request;
    request.kind = eAlertCaution;
    request.title = title.GetString();
    request.message = message.GetString();
    request.buttons[0] = yes.GetString();
    request.buttons[1] = no.GetString();
    // Return answers "No" and Escape answers "Yes": the safe answer is the
    // one a hurried key press gives.
    request.defaultButton = 2;
    request.cancelButton = 1;
    return RunAlert(request) == 1;
}

void GiveAlert(const CAtlString& message)
{
    const CAtlString title = UninstallText("Vantrica Quorvia Uninstall");
    tagALERT_REQUEST request;
    request.kind = eAlertStop;
    request.title = title.GetString();
    request.message = message.GetString();
    // No button text: the host shows its own standard OK button.
    request.defaultButton = 1;
    request.cancelButton = 0;
    RunAlert(request);
}
