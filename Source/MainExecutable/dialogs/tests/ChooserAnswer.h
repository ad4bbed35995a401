// Answers the colour chooser while it runs modally: a timer looks for the
// shown colour dialog and acts on it once, so that a test can start the
// chooser and still choose. Should no dialog appear, the answer is never
// given; one that stays shown after its answer is rejected, so that a
// broken chooser fails its test rather than hanging it.
#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

class ChooserAnswer
{
public:
    using Act = std::function<void(QColorDialog*)>;

    explicit ChooserAnswer(Act act) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { Look(); });
        m_timer.start();
    }

    // Whether a dialog was found and answered, and what it looked like.
    bool answered() const { return m_answered; }
    QWidget* dialogParent() const { return m_parent; }
    Qt::WindowModality modality() const { return m_modality; }

    static void Click(QColorDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        dialog->findChild<QDialogButtonBox*>()->button(which)->click();
    }
    static QPushButton* ClearButton(QColorDialog* dialog)
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("clearColorButton"));
    }

    static Act OK()
    {
        return [](QColorDialog* d) { Click(d, QDialogButtonBox::Ok); };
    }
    static Act Cancel()
    {
        return [](QColorDialog* d) { Click(d, QDialogButtonBox::Cancel); };
    }
    static Act Choose(QColor colour)
    {
        return [colour](QColorDialog* d) {
            d->setCurrentColor(colour);
            Click(d, QDialogButtonBox::Ok);
        };
    }
    static Act Clear()
    {
        return [](QColorDialog* d) {
            ClearButton(d)->click();
            Click(d, QDialogButtonBox::Ok);
        };
    }
    static Act ChangeThenCancel(QColor colour)
    {
        return [colour](QColorDialog* d) {
            d->setCurrentColor(colour);
            Click(d, QDialogButtonBox::Cancel);
        };
    }
    static Act CloseBox(QColor colour)
    {
        return [colour](QColorDialog* d) {
            d->setCurrentColor(colour);
            d->close();
        };
    }

private:
    void Look()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* dialog = qobject_cast<QColorDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            if (m_answered) {
                // Still open after its answer: end it as the close box would.
                if (++m_ticksAfter > 100)
                    dialog->reject();
                return;
            }
            m_answered = true;
            m_parent = dialog->parentWidget();
            m_modality = dialog->windowModality();
            m_act(dialog);
            return;
        }
    }

    Act m_act;
    QTimer m_timer;
    bool m_answered = false;
    int m_ticksAfter = 0;
    QWidget* m_parent = nullptr;
    Qt::WindowModality m_modality = Qt::NonModal;
};
