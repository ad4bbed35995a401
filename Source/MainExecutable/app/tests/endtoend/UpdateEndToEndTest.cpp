// End-to-end run of the update check against a hostile update service: a
// stand-in service on this host offers an update whose package never ends.
// The teacher accepts it at start; while the package comes in, the program
// answers (Control-N opens a new lesson), and the download window's Cancel
// ends the download: the connection is closed and the part on disk goes.
#include "EndToEndFixture.h"

#include "services/UpdateFeed.h"

namespace {

// The stand-in service, run by python3: GET /feed.xml offers version 99 of
// a package at /package.deb, which is sent without a length at a steady
// pace until the client closes the connection (or 1 GB went out); then
// "package.served" in the folder says how it ended and what was sent.
const char* kHostileUpdateService = R"PY(
import http.server, os, sys, time

folder = sys.argv[1]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *arguments):
        pass

    def do_GET(self):
        if self.path == '/feed.xml':
            body = ('<updates><linux versionId="99" uri="http://127.0.0.1:%d/package.deb" sha256="00"/>'
                    '</updates>' % self.server.server_port).encode()
            self.send_response(200)
            self.send_header('Content-Type', 'application/xml')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_response(200)
        self.send_header('Content-Type', 'application/vnd.debian.binary-package')
        self.send_header('Connection', 'close')
        self.end_headers()
        self.close_connection = True
        chunk = b'Z' * 262144
        sent, ending = 0, 'capped'
        try:
            while sent < (1 << 30):
                self.wfile.write(chunk)
                sent += len(chunk)
                time.sleep(0.02)
        except OSError:
            ending = 'closed'
        with open(os.path.join(folder, 'package.part'), 'w') as out:
            out.write('%s %d\n' % (ending, sent))
        os.replace(os.path.join(folder, 'package.part'), os.path.join(folder, 'package.served'))

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_port, flush=True)
server.serve_forever()
)PY";

// Whether the window is modal: the offer is, the progress window of the
// check and the download (under the same title) is not. Qt marks a modal
// window's state for the window manager, and xprop reads it.
bool IsModalWindow(const QString& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    return xprop.waitForFinished(10000) && xprop.readAllStandardOutput().contains("_NET_WM_STATE_MODAL");
}

} // namespace

TEST_F(ProgramEndToEnd, KeepsAnsweringDuringAnEndlessUpdateAndCancelsIt)
{
    const QString served = m_root + QStringLiteral("/served");
    ASSERT_TRUE(QDir().mkpath(served));
    QFile script(served + QStringLiteral("/service.py"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly) && script.write(kHostileUpdateService) > 0);
    script.close();
    QProcess service;
    service.start(QStringLiteral("python3"), {script.fileName(), served});
    if (!service.waitForStarted(10000))
        GTEST_SKIP() << "the stand-in service needs python3";
    ASSERT_TRUE(service.waitForReadyRead(10000)) << "the stand-in service did not start";
    const int port = service.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    m_updateUri = QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(port);
    // The check at start is due: the last one lies far back.
    m_lastUpdateCheckDay = UtcDayOfYear() + 100;

    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    ASSERT_FALSE(HasFatalFailure());
    QString offer;
    WaitUntil(
        [&] {
            for (const QString& window : m_display->VisibleWindows(QStringLiteral("^Vantrica Quorvia$")))
                if (IsModalWindow(window))
                    offer = window;
            return !offer.isEmpty();
        },
        kStartLimit, 200ms);
    ASSERT_FALSE(offer.isEmpty()) << "the update was not offered";
    ASSERT_TRUE(Focus(offer)) << "the window does not take the keyboard";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));

    // The package comes into its file.
    const QString package = m_root + QStringLiteral("/cache/Vantrica Quorvia/Updater/Vantrica Quorvia Install.deb");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(package).size() > 0; }, kStepLimit, 150ms))
        << "the package did not come";
    const QString panel = AppearingWindow(QStringLiteral("^Vantrica Quorvia$"), kStepLimit);
    ASSERT_FALSE(panel.isEmpty()) << "the download's window is not shown";

    // The program answers meanwhile.
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+n")}));
    EXPECT_FALSE(AppearingWindow(QStringLiteral("^Untitled"), kStepLimit).isEmpty())
        << "no new lesson opened during the download";
    EXPECT_FALSE(QFile::exists(served + QStringLiteral("/package.served"))) << "the download ended by itself";

    // Cancel, the button at the window's lower right.
    const QRect frame = WindowFrame(panel);
    ASSERT_FALSE(frame.isNull());
    ASSERT_TRUE(m_display->Click(QPoint(frame.right() - 40, frame.bottom() - 22)));
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(package); }, kStepLimit, 150ms))
        << "the part downloaded stayed on disk";
    QFile record(served + QStringLiteral("/package.served"));
    ASSERT_TRUE(WaitUntil([&] { return record.exists(); }, kStepLimit, 150ms)) << "the connection stayed open";
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().startsWith("closed")) << "the service stopped before the program";
    EXPECT_TRUE(m_display->VisibleWindows(QStringLiteral("^Vantrica Quorvia$")).empty());
    Quit();
    service.kill();
    service.waitForFinished(5000);
}
