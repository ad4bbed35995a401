// ZRKConverter: the one object that turns older documents and gallery files
// into current ones by running the converter program (ZRKFileConverter)
// with the source and the destination, and waits for it on a local event
// loop, so that the windows stay alive. While it converts a gallery target
// or an older binary document it shows a small progress window, modal on
// the current document window, from which the user can cancel or open the
// help on older files. A document conversion runs while the document's own
// loading progress shows, so it shows no window and cannot be cancelled.
// There is one shared instance, held by the application delegate. Main
// thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class CConverterTask;
class CSettings;
class ILinkOpener;
class QProgressBar;
class QWidget;

class ZRKConverter : public QObject
{
    Q_OBJECT

public:
    // How often the wait looks at the child and the cancel button.
    static constexpr std::chrono::milliseconds kConversionStep{50};

    // opener: where the help goes. parentWindow: the window the progress
    // window is modal on (none: it is modal for the application). settings:
    // where the converter's path is read; none: the application's.
    explicit ZRKConverter(ILinkOpener* opener, std::function<QWidget*()> parentWindow = {},
                          const CSettings* settings = nullptr, QObject* parent = nullptr);
    ~ZRKConverter() override;

    // The application delegate's instance; none before it made one.
    static ZRKConverter* sharedZRKConverter();
    static void setSharedZRKConverter(ZRKConverter* converter);

    // An older binary document into a current package (the converter
    // program reads the binary form itself), with the progress window.
    // True only when the program ended with status 0 and the destination
    // holds something; false when no converter is installed, it could not
    // be started, it failed, or the user cancelled.
    bool convertZRKToPWL(const QString& source, const QString& destination);
    // An older document or gallery file into the current form the
    // destination's extension names; the window shows only for a target
    // whose name contains ".gallery". The same answers.
    bool convertPWLToPWL(const QString& source, const QString& destination);

    void setupWindow();
    void closeWindow();
    // The progress window, made on first use.
    QWidget* progressWindow();

public slots:
    // The cancel button: the window goes and the running child is ended
    // with everything it started; a partial destination is removed.
    void cancelConversion();
    // The help button: the help on files of older versions.
    void onHelp();

signals:
    // A child has started (process identifier); the wait begins.
    void conversionStarted(qint64 processId);

private:
    bool Convert(const QString& source, const QString& destination, bool showWindow);

    ILinkOpener* m_pOpener;
    std::function<QWidget*()> m_parentWindow;
    const CSettings* m_pSettings;
    QPointer<QWidget> m_progressWindow;
    QPointer<QProgressBar> m_progressIndicator;
    // The run being waited for.
    CConverterTask* m_pTask = nullptr;
};
