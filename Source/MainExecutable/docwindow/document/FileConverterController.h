// FileConverterController: the two small windows of the media converter,
// one shared instance held by the application delegate. The importing
// dialog shows while a transcoder runs: modal on the current document
// window, with a bar that moves by itself until the transcoder reports how
// far it is, and a Cancel button that ends the conversion. The failure
// dialog tells what went wrong and stays, not modal, until its button is
// pressed; a second failure replaces its text. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

class FileConverterController : public QObject
{
    Q_OBJECT

public:
    // parentWindow: the window the importing dialog is modal on (none:
    // modal for the application).
    explicit FileConverterController(std::function<QWidget*()> parentWindow = {}, QObject* parent = nullptr);
    ~FileConverterController() override;

    // The application delegate's instance; none before it made one.
    static FileConverterController* sharedFileConverter();
    static void setSharedFileConverter(FileConverterController* controller);

    // A parent window, kept only.
    void setParentWindow(QWidget* window);

    // Opens the importing dialog's session: translated, in front, the bar
    // moving by itself.
    void showDialog();
    // Whether the session is still open (not ended by its Cancel button).
    bool tickDialog() const { return m_bSession; }
    // Current of total on the bar; at or past the total the bar moves by
    // itself again.
    void showCurrentProgress(int current, int total);
    // Closes the importing dialog and its session.
    void endDialog();
    // The failure dialog with the text, in front, not modal.
    void showFailedDialog(const QString& text);

    QWidget* importingDialog();
    QProgressBar* progressIndicator();
    QWidget* errorDialog();
    QLabel* errorMessage();

public slots:
    // The importing dialog's Cancel button: the session ends, and the
    // conversion that waits on it stops.
    void doneConversion();
    void closeFailedDialog();
    // A progress number a transcoder printed: 1 to 99 put the bar at that
    // many of 100, 100 sets it moving by itself again, others are ignored.
    void updateProgress(int32_t value);

signals:
    // The importing dialog's session was ended by its button.
    void sessionEnded();
    // The importing dialog's bar was set (a position, or moving by itself).
    void progressShown();

private:
    std::function<QWidget*()> m_parentWindowOf;
    QPointer<QWidget> m_parentWindow;
    QPointer<QWidget> m_importingProcessDialog;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QWidget> m_errorDialog;
    QPointer<QLabel> m_errorIcon;
    QPointer<QLabel> m_errorMessage;
    bool m_bSession = false;
};
