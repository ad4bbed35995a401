// CQtAlertHost: shows the alerts that the message-box host is asked for as
// Qt Widgets message boxes, run modally. An alert without button texts gets
// the standard OK button. Tests run it on the offscreen platform and answer
// each box from a hook that is called once the box is on screen.
#pragma once

#include "foundation/MessageBox.h"

#include <functional>

class QMessageBox;

class CQtAlertHost : public IMessageBoxHost
{
public:
    using AnswerHook = std::function<void(QMessageBox& box)>;

    HRESULT ShowAlert(const tagALERT_REQUEST& request, int* pressed) override;

    // Called from the box's event loop once it is shown; the hook answers
    // it as a user would (a key press or a click).
    void SetAnswerHook(AnswerHook hook) { m_answerHook = std::move(hook); }

private:
    AnswerHook m_answerHook;
};
