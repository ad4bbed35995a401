// A small web server on 127.0.0.1 for the network tests, run by python3:
// GET /<name> serves the file of that name from the served folder (404
// when missing); GET /silent never answers; GET /redirect-http answers
// with a redirect to http://127.0.0.1:<port>/feed.xml; GET /redirect/<name>
// redirects to /<name> by a relative address; GET /loop redirects to itself;
// POST stores the body as "posted.body" and the headers as "posted.headers"
// in the folder. GET /framed/chunked/<name> sends the file in chunks (with
// an extension and a trailer), GET /framed/close/<name> without a length,
// ending it by closing the connection; GET /raw/<name> sends the file as
// the whole answer, head and all, and closes the connection. With a
// certificate and key it speaks HTTPS only.
//
// Hostile services: GET /endless/<tag> sends a body without a length that
// never ends, GET /long/<tag>/<bytes> announces and sends that many bytes,
// GET /continue/<tag> sends "100 Continue" interim heads as fast as it can
// and never a final one. Each keeps sending until the client closes the
// connection, the body is sent, or kEndlessCap bytes went out. Slow ones:
// GET /interim/<tag>/<ms> sends an interim head every ms milliseconds, for
// at most kSlowCapSeconds; GET /trickle/<tag>/<ms>/<step>/<name> sends the
// file of that name with its length, step bytes every ms milliseconds.
// Every one of them writes "<tag>.served" in the folder when it ends: how
// ("closed" by the client, "sent", "capped") and the bytes it handed to the
// connection, heads included for /continue and /interim.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace localweb {

// What an endless body sends at most before the server gives up: enough to
// show a client that reads without bound, little enough to spare the
// machine when one does.
constexpr qint64 kEndlessCap = qint64(1) << 30;
// How long a slow service goes on for a client that never closes.
constexpr int kSlowCapSeconds = 60;

inline const char* kServerScript = R"PY(
import http.server, itertools, os, ssl, sys, time

folder = sys.argv[1]
CAP = int(sys.argv[2])
SLOW_CAP = int(sys.argv[3])

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *arguments):
        pass

    def answer(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self, tag, ending, sent):
        record = os.path.join(folder, os.path.basename(tag) + '.served')
        with open(record + '.part', 'w') as out:
            out.write('%s %d\n' % (ending, sent))
        os.replace(record + '.part', record)

    # Writes the pieces, pause seconds apart, until total bytes went out,
    # the client closed the connection, or cap seconds passed: how it ended,
    # and the bytes handed to the connection.
    def pour(self, pieces, total, pause=0, cap=None):
        sent = 0
        started = time.monotonic()
        try:
            for piece in pieces:
                if sent >= total:
                    break
                if cap is not None and time.monotonic() - started > cap:
                    return 'capped', sent
                piece = piece[:total - sent]
                self.wfile.write(piece)
                sent += len(piece)
                if pause:
                    time.sleep(pause)
        except OSError:
            return 'closed', sent
        return 'sent', sent

    def stream(self, tag, length):
        self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        if length is not None:
            self.send_header('Content-Length', str(length))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.close_connection = True
        chunk = b'Z' * 65536
        ending, sent = self.pour(itertools.repeat(chunk), length if length is not None else CAP)
        if length is None and ending == 'sent':
            ending = 'capped'
        self.record(tag, ending, sent)

    # Interim heads only, never the final answer.
    def interim(self, tag, pause):
        self.close_connection = True
        head = b'HTTP/1.1 100 Continue\r\n\r\n'
        block = head * (1 if pause else 65536 // len(head))
        ending, sent = self.pour(itertools.repeat(block), CAP, pause, SLOW_CAP if pause else None)
        if ending == 'sent':
            ending = 'capped'
        self.record(tag, ending, sent)

    def trickle(self, tag, pause, step, name):
        with open(os.path.join(folder, os.path.basename(name)), 'rb') as served:
            body = served.read()
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.close_connection = True
        pieces = (body[at:at + step] for at in range(0, len(body), step))
        self.record(tag, *self.pour(pieces, len(body), pause, SLOW_CAP))

    def framed(self, how, name):
        with open(os.path.join(folder, os.path.basename(name)), 'rb') as served:
            body = served.read()
        if how == 'close':
            self.protocol_version = 'HTTP/1.0'
            self.send_response(200)
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        self.send_response(200)
        self.send_header('Transfer-Encoding', 'chunked')
        self.end_headers()
        for start in range(0, len(body), 4000):
            piece = body[start:start + 4000]
            extension = b';piece=first' if start == 0 else b''
            self.wfile.write(b'%x%s\r\n%s\r\n' % (len(piece), extension, piece))
        self.wfile.write(b'0\r\nX-Pieces: %d\r\n\r\n' % ((len(body) + 3999) // 4000))

    def do_GET(self):
        name = self.path.lstrip('/')
        if name == 'silent':
            time.sleep(60)
            return
        parts = name.split('/')
        if parts[0] == 'endless' and len(parts) == 2:
            self.stream(parts[1], None)
            return
        if parts[0] == 'long' and len(parts) == 3:
            self.stream(parts[1], int(parts[2]))
            return
        if parts[0] == 'continue' and len(parts) == 2:
            self.interim(parts[1], 0)
            return
        if parts[0] == 'interim' and len(parts) == 3:
            self.interim(parts[1], int(parts[2]) / 1000)
            return
        if parts[0] == 'trickle' and len(parts) == 5:
            self.trickle(parts[1], int(parts[2]) / 1000, int(parts[3]), parts[4])
            return
        if parts[0] == 'raw' and len(parts) == 2:
            with open(os.path.join(folder, os.path.basename(parts[1])), 'rb') as served:
                self.wfile.write(served.read())
            self.close_connection = True
            return
        if parts[0] == 'framed' and len(parts) == 3 and parts[1] in ('chunked', 'close'):
            self.framed(parts[1], parts[2])
            return
        if parts[0] == 'redirect' and len(parts) == 2:
            self.answer(302, b'', [('Location', '../' + parts[1])])
            return
        if name == 'loop':
            self.answer(302, b'', [('Location', '/loop')])
            return
        if name == 'redirect-http':
            target = 'http://127.0.0.1:%d/feed.xml' % self.server.server_port
            self.answer(302, b'', [('Location', target)])
            return
        path = os.path.join(folder, os.path.basename(name))
        if not os.path.isfile(path):
            self.answer(404, b'missing')
            return
        with open(path, 'rb') as served:
            self.answer(200, served.read(), [('Content-Type', 'application/octet-stream')])

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        with open(os.path.join(folder, 'posted.body'), 'wb') as out:
            out.write(body)
        with open(os.path.join(folder, 'posted.headers'), 'w') as out:
            out.write(str(self.headers))
        self.answer(200, b'OK')

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

server = Server(('127.0.0.1', 0), Handler)
if len(sys.argv) > 5:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[4], sys.argv[5])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_port, flush=True)
server.serve_forever()
)PY";

// Makes a self-signed certificate for 127.0.0.1 with openssl; false when
// openssl is missing.
inline bool MakeCertificate(const std::string& certificate, const std::string& key)
{
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key + "' -out '" + certificate + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The certificate's PEM text, for a client to trust it alone.
inline QByteArray CertificatePem(const std::string& certificate)
{
    QFile file(QString::fromStdString(certificate));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CLocalWebServer
{
public:
    // Serves folder; with a certificate and key, over HTTPS.
    bool Start(const std::string& folder, const std::string& certificate = {}, const std::string& key = {})
    {
        const std::string script = folder + "/server.py";
        std::ofstream(script) << kServerScript;
        QStringList arguments{QString::fromStdString(script), QString::fromStdString(folder),
                              QString::number(kEndlessCap), QString::number(kSlowCapSeconds)};
        if (!certificate.empty())
            arguments << QString::fromStdString(certificate) << QString::fromStdString(key);
        m_process.start(QStringLiteral("python3"), arguments);
        if (!m_process.waitForStarted(30000) || !m_process.waitForReadyRead(30000))
            return false;
        m_port = m_process.readLine().trimmed().toInt();
        m_scheme = certificate.empty() ? QStringLiteral("http") : QStringLiteral("https");
        return m_port > 0;
    }
    ~CLocalWebServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString Url(const QString& name) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/%3").arg(m_scheme).arg(m_port).arg(name);
    }
    int Port() const { return m_port; }

    // How the hostile or slow answer of this tag ended, once it has: how
    // ("closed", "sent", "capped") and the bytes sent; nothing before.
    struct Served
    {
        QString ending;
        qint64 bytes = 0;
    };
    std::optional<Served> ServedBody(const std::string& folder, const QString& tag) const
    {
        QFile record(QString::fromStdString(folder) + u'/' + tag + QStringLiteral(".served"));
        if (!record.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QList<QByteArray> words = record.readAll().trimmed().split(' ');
        if (words.size() != 2)
            return std::nullopt;
        return Served{QString::fromLatin1(words[0]), words[1].toLongLong()};
    }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_scheme;
};

// A port on 127.0.0.1 that nothing listens on (one just freed).
inline int ClosedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 9;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace localweb
