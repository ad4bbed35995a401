// CCaptureHandover: the capture handed to the running main program the way
// the board software hands over its captures. The capture goes onto the
// clipboard under its own type; then the program is told through its
// single-instance server: the paste message (asking for a new page or
// not), followed by the board software's question on the same
// connection. The server runs one request after the other, and reads the
// clipboard while it runs the paste, so the answer to the question means
// the paste is over. This program stays the clipboard's owner until then,
// or for a bounded time, and finally empties the clipboard if it still
// owns it: the capture is of no use to any other program.
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

enum class eHandOverResult
{
    Taken,     // the program read the capture and finished its paste
    NotTaken,  // the program answered, or the time ran out, without reading it
    NoProgram, // no program listens at the server's socket
};

// How long the main program may take to take the capture.
constexpr std::chrono::milliseconds kHandOverTimeLimit{60000};

class CCaptureHandover : public QObject
{
    Q_OBJECT

public:
    // The capture's text; the server's socket (KDIPCSocketPath).
    CCaptureHandover(const QByteArray& capture, bool newPage, const QString& socketPath, QObject* parent = nullptr);
    ~CCaptureHandover() override;

    void SetTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Puts the capture on the clipboard and tells the program; finished
    // arrives once, later.
    void Start();
    // How many times another program read the capture.
    int Reads() const { return m_reads; }

signals:
    void finished(eHandOverResult result);

private:
    void Announce();
    void OnReadyRead();
    void Finish(eHandOverResult result);

    QByteArray m_capture;
    // What this program put on the clipboard, until the clipboard drops it.
    QPointer<QMimeData> m_offered;
    bool m_bNewPage;
    QString m_socketPath;
    QLocalSocket m_socket;
    QByteArray m_answer;
    QTimer m_timer;
    std::chrono::milliseconds m_limit = kHandOverTimeLimit;
    int m_reads = 0;
    bool m_bFinished = false;
};
