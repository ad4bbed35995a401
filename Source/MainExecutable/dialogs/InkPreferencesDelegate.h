// The handwriting preferences prompt: an application-modal window that
// offers to open the system's handwriting preferences, with Yes, No and
// Help. InkPreferencesWindow is the window; InkPreferencesDelegate answers
// its buttons and its closing, and runs it modally. However the window
// closes (Yes, No or its close box), the modal run ends.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <functional>

class QPushButton;

// The prompt's window: a question and the three buttons.
class InkPreferencesWindow : public QDialog
{
public:
    explicit InkPreferencesWindow(QWidget* parent = nullptr);

    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    QPushButton* helpButton() const { return m_help; }

private:
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_help;
};

class InkPreferencesDelegate : public QObject
{
public:
    // The help topic on converting handwriting.
    static constexpr int kHelpPage = 2;

    // openPreferences opens the handwriting preferences (may be empty: there
    // are none to open); showHelp opens a help topic by its id (may be empty).
    InkPreferencesDelegate(std::function<void()> openPreferences, std::function<void(int)> showHelp);

    // The prompt now in use (not owned); the delegate answers its buttons
    // and its closing. Null leaves no window.
    void setWindow(InkPreferencesWindow* window);
    // What the page view's command does with the window: makes this its
    // delegate and runs it modally until it closes. Nothing for null.
    void runModalForWindow(InkPreferencesWindow* window);

    void yesPressed();
    void noPressed();
    void helpPressed();
    // Ends the modal run.
    void windowWillClose();

    bool isRunningModal() const { return m_modalLoop.isRunning(); }

private:
    std::function<void()> m_openPreferences;
    std::function<void(int)> m_showHelp;
    QPointer<InkPreferencesWindow> m_inkPreferencesWindow;
    QEventLoop m_modalLoop;
};
