/*
 * Implements the progress window as one QDialog that holds a plain-text label, a bar and a
 * right-aligned Cancel button, all members of the object. Every setter passes straight to its
 * widget. The button goes through the dialog's reject, the same path Escape and closing take, so
 * every cancel hides the dialog and then runs the stored action.
 */
#include "shell/ProgressWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class CProgressWindow : public IProgressWindow
{
public:
    CProgressWindow()
    {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(&m_text);
        layout->addWidget(&m_bar);
        layout->addWidget(&m_cancel, 0, Qt::AlignRight);
        m_cancel.setText(QStringLiteral("Cancel"));
        QObject::connect(&m_cancel, &QPushButton::clicked, &m_window, &QDialog::reject);
        QObject::connect(&m_window, &QDialog::rejected, &m_window, [this] {
            // An empty action is skipped, since calling an empty std::function throws.
            if (m_cancelAction)
                m_cancelAction();
        });
        m_window.setMinimumWidth(360);
        // It only reports: the window the user works in keeps its focus, and
        // gets it back when this one goes.
        m_window.setAttribute(Qt::WA_ShowWithoutActivating);
        m_window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        m_text.setTextFormat(Qt::PlainText);
    }

    void showWindow() override
    {
        // Sized to its contents first, so the frame that is centred is the one that is shown.
        m_window.adjustSize();
        // With no primary screen, the dialog shows wherever Qt places it.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window.move(frame.topLeft());
        }
        m_window.show();
    }
    void hideWindow() override { m_window.hide(); }
    void setTitle(const QString& title) override { m_window.setWindowTitle(title); }
    void setWindowText(const QString& text) override { m_text.setText(text); }
    void setCancelVisible(bool visible) override { m_cancel.setVisible(visible); }
    void setProgressVisible(bool visible) override { m_bar.setVisible(visible); }
    void setRangeLower(int lower, int upper) override { m_bar.setRange(lower, upper); }
    void setPos(int position) override { m_bar.setValue(position); }
    void setCancelAction(std::function<void()> action) override { m_cancelAction = std::move(action); }

private:
    // Declared before the widgets, so it is destroyed after them. Each widget is a child through
    // the layout and leaves the dialog as it goes, so the dialog deletes none of them.
    QDialog m_window;
    QLabel m_text;
    QProgressBar m_bar;
    QPushButton m_cancel;
    std::function<void()> m_cancelAction;
};

} // namespace

std::unique_ptr<IProgressWindow> CreateProgressWindow()
{
    return std::make_unique<CProgressWindow>();
}
