// CPropertyDialogButtons: the properties window's buttons. OK and Cancel
// stand at the bottom right, each as wide as the wider of their labels in
// bold; OK is the default. Qt has no round help bezel: the Help button is a
// small button marked "?" at the bottom left.
#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

class CPropertyDialogButtons
{
public:
    struct Actions
    {
        std::function<void()> ok;
        std::function<void()> cancel;
        std::function<void()> help;
    };

    // Makes the buttons in parent, a content of width by height, and
    // connects them to actions.
    void build(QWidget* parent, const QString& okLabel, const QString& cancelLabel, int width, int height,
               const Actions& actions);

    // Null until built.
    QPushButton* ok() const { return m_ok; }
    QPushButton* cancel() const { return m_cancel; }
    QPushButton* help() const { return m_help; }

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};
