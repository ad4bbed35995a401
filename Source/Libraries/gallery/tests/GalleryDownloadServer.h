// A scriptable web server on 127.0.0.1 for the download tests, run by
// python3 on a port of its own. It serves the files of its folder; the
// first segment of the request path says how:
//
//   /files/<name>      the file, with its length
//   /redirect/<name>   302 to /files/<name>
//   /gzip/<name>       the file gzip-compressed, "Content-Encoding: gzip"
//                      (the bytes sent are kept as <name>.sent)
//   /nolength/<name>   the file without a length, the connection closed at
//                      its end
//   /slow/<name>       the file with its length, in four pieces 0.1 s apart
//   /huge/<name>       a length of 1 GiB announced, then the body slowly
//   /endless/<name>    bytes without a length until the client leaves
//   /stall/<name>      a length of 1000, 10 bytes, then nothing for 30 s
//   /status/<code>     an answer of that status
//   /auth/<name>       the file for Basic credentials user:password of
//                      realm (the server's arguments), else 401
//
// Every request is logged as one line of "requests.log": the raw path, a
// tab and the Authorization header ("-" when none). A body the client cut
// off is logged in "aborted.log" with the bytes sent before.
#pragma once

#include "TestSupport/PythonServer.h"
#include "TestSupport/ScratchFolder.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace gallerydownload {

inline const char* kDownloadServerScript = R"PY(
import base64, gzip, http.server, os, sys, time, urllib.parse

folder, user, password, realm = sys.argv[1:5]

def log(name, line):
    with open(os.path.join(folder, name), 'a', encoding='utf-8') as out:
        out.write(line + '\n')

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *arguments):
        pass

    def head(self, code, headers):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()

    def answer(self, code, body, headers=()):
        self.head(code, list(headers) + [('Content-Length', str(len(body)))])
        self.wfile.write(body)

    def send_pieces(self, pieces, pause, route):
        sent = 0
        try:
            for piece in pieces:
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)
                time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            log('aborted.log', '%s\t%d' % (route, sent))
            self.close_connection = True

    def do_GET(self):
        log('requests.log', '%s\t%s' % (self.path, self.headers.get('Authorization', '-')))
        parts = self.path.split('/', 2)
        route = parts[1] if len(parts) > 1 else ''
        name = urllib.parse.unquote(parts[2]) if len(parts) > 2 else ''
        path = os.path.join(folder, 'served', os.path.basename(name))
        if route == 'status':
            self.answer(int(name), b'status')
            return
        if route == 'redirect':
            self.answer(302, b'moved', [('Location', '/files/' + parts[2])])
            return
        if route == 'endless':
            self.head(200, [('Connection', 'close')])
            self.send_pieces(iter(lambda: b'x' * 65536, None), 0, route)
            return
        if route == 'huge':
            self.head(200, [('Content-Length', str(1 << 30))])
            self.send_pieces([b'x' * 4096] * 100, 0.05, route)
            return
        if route == 'stall':
            self.head(200, [('Content-Length', '1000')])
            self.send_pieces([b'x' * 10], 30, route)
            return
        if route == 'auth':
            expected = 'Basic ' + base64.b64encode(('%s:%s' % (user, password)).encode()).decode()
            if self.headers.get('Authorization') != expected:
                self.answer(401, b'who are you?', [('WWW-Authenticate', 'Basic realm="%s", charset="UTF-8"' % realm)])
                return
        if not os.path.isfile(path):
            self.answer(404, b'missing')
            return
        with open(path, 'rb') as served:
            body = served.read()
        if route == 'gzip':
            body = gzip.compress(body, mtime=0)
            with open(os.path.join(folder, os.path.basename(name) + '.sent'), 'wb') as out:
                out.write(body)
            self.answer(200, body, [('Content-Encoding', 'gzip'), ('Content-Type', 'text/plain')])
        elif route == 'nolength':
            self.head(200, [('Connection', 'close')])
            self.wfile.write(body)
            self.close_connection = True
        elif route == 'slow':
            self.head(200, [('Content-Length', str(len(body)))])
            quarter = (len(body) + 3) // 4
            self.send_pieces([body[i:i + quarter] for i in range(0, len(body), quarter)], 0.1, route)
        else:
            self.answer(200, body)

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

server = Server(('127.0.0.1', 0), Handler)
print(server.server_port, flush=True)
server.serve_forever()
)PY";

// One server process over a scratch folder of its own; files to serve go
// in Served().
class CDownloadServer
{
public:
    CDownloadServer(const std::string& user = "ann", const std::string& password = "secret",
                    const std::string& realm = "Packs")
        : m_folder()
        , m_server(Prepared(m_folder) ? m_folder.U8("server.py") : std::string("/nonexistent"),
                   {m_folder.U8(), user, password, realm})
    {
    }

    bool IsRunning() const { return m_server.Port() > 0; }
    int Port() const { return m_server.Port(); }
    // "http://127.0.0.1:<port>/<route>", the base of a route's files.
    std::string Base(const std::string& route) const
    {
        return "http://127.0.0.1:" + std::to_string(Port()) + "/" + route;
    }
    bool Serve(const std::string& name, const std::string& bytes) const { return m_folder.Write("served/" + name, bytes); }
    std::string Read(const std::string& name) const { return m_folder.Read(name); }
    // The logged requests: (raw path, Authorization or "-").
    std::vector<std::pair<std::string, std::string>> Requests() const
    {
        std::vector<std::pair<std::string, std::string>> requests;
        std::istringstream lines(m_folder.Read("requests.log"));
        for (std::string line; std::getline(lines, line);) {
            const size_t tab = line.find('\t');
            requests.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
        }
        return requests;
    }

private:
    static bool Prepared(const ScratchFolder& folder)
    {
        std::error_code error;
        return folder.IsReady() && folder.Write("server.py", kDownloadServerScript) &&
               std::filesystem::create_directories(folder.U8("served"), error);
    }

    // Declared first: the server ends before its folder goes.
    ScratchFolder m_folder;
    PythonServer m_server;
};

} // namespace gallerydownload
