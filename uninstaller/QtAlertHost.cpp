#include "QtAlertHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

QString Text(const WCHAR* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

QMessageBox::Icon IconFor(eAlertKind kind)
{
    switch (kind) {
    case eAlertStop:
        return QMessageBox::Critical;
    case eAlertCaution:
        return QMessageBox::Warning;
    case eAlertNote:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Slot 1 is the main answer, 2 the one that backs out, 3 another action.
QMessageBox::ButtonRole RoleFor(int slot)
{
    return slot == 0 ? QMessageBox::AcceptRole : slot == 1 ? QMessageBox::RejectRole : QMessageBox::ActionRole;
}

} // namespace

HRESULT CQtAlertHost::ShowAlert(const tagALERT_REQUEST& request, int* pressed)
{
    if (!pressed || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return E_FAIL;
    QMessageBox box;
    box.setIcon(IconFor(request.kind));
    box.setWindowTitle(Text(request.title));
    box.setText(Text(request.title));
    box.setInformativeText(Text(request.message));

    QPushButton* buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i)
        if (request.buttons[i])
            buttons[i] = box.addButton(Text(request.buttons[i]), RoleFor(i));
    if (!buttons[0] && !buttons[1] && !buttons[2])
        buttons[0] = box.addButton(QMessageBox::Ok);
    const auto slot = [&buttons](int number) { return number >= 1 && number <= 3 ? buttons[number - 1] : nullptr; };
    if (QPushButton* button = slot(request.defaultButton))
        box.setDefaultButton(button);
    if (QPushButton* button = slot(request.cancelButton))
        box.setEscapeButton(button);

    // The alert comes to the front: the program has no other window.
    QTimer::singleShot(0, &box, [this, &box] {
        box.raise();
        box.activateWindow();
        if (m_answerHook)
            m_answerHook(box);
    });
    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    *pressed = request.defaultButton;
    for (int i = 0; i < 3; ++i)
        if (clicked && clicked == buttons[i])
            *pressed = i + 1;
    return S_OK;
}
