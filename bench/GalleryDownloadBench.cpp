// A 256 MiB download from a loopback web server (python3, sending the file
// with sendfile so that the server is not what is measured) into a file:
// the gallery's download (multi interface, a temporary file renamed when
// whole, the relay's progress) against libcurl's easy interface writing
// the same body to a file with fwrite, in the same run. Each side keeps its
// best of three, interleaved; gallery_over_easy is the gallery's speed over
// the easy interface's (the goal is 0.9 or more).
#include "BenchFolder.h"
#include "BenchMain.h"

#include "TestSupport/PythonServer.h"
#include "foundation/FilePathText.h"
#include "gallery/install/GalleryInstallation.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

constexpr size_t kBodyBytes = 256u << 20;

const char* kSendfileServer = R"PY(
import http.server, os, sys
path = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *arguments):
        pass
    def do_GET(self):
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header('Content-Length', str(size))
        self.end_headers()
        self.wfile.flush()
        with open(path, 'rb') as body:
            offset = 0
            while offset < size:
                offset += os.sendfile(self.connection.fileno(), body.fileno(), offset, size - offset)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_port, flush=True)
server.serve_forever()
)PY";

// The file of kBodyBytes that the server sends.
std::string WriteServedFile()
{
    const std::string path = BenchFolder("gallery-download") + "/served.bin";
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1u << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 131 + 7);
    for (size_t written = 0; written < kBodyBytes; written += block.size())
        out.write(block.data(), std::streamsize(block.size()));
    return path;
}

std::string WriteServerScript()
{
    const std::string path = BenchFolder("gallery-download") + "/server.py";
    std::ofstream(path) << kSendfileServer;
    return path;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The reference: the easy interface, the body written with fwrite.
bool EasyDownload(const std::string& url, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    CURL* easy = curl_easy_init();
    if (file == nullptr || easy == nullptr)
        return false;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return std::fclose(file) == 0 && code == CURLE_OK;
}

double SecondsFor(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts the relay's calls, as an installation's observer would see them.
class CCountingObserver : public IGalleryInstallationObserver
{
public:
    void InstallationProgress(eGalleryInstallationProgress, CGalleryInstallationItem*, const char16_t*, int,
                              int) override
    {
        ++m_calls;
    }
    long m_calls = 0;
};

void BM_Download256MiB(benchmark::State& state)
{
    static const std::string served = WriteServedFile();
    static PythonServer server(WriteServerScript(), {served});
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/served.bin";
    const std::string& folder = BenchFolder("gallery-download");
    const std::string galleryPath = folder + "/gallery.bin";
    const std::string easyPath = folder + "/easy.bin";
    double galleryBest = 1e9, easyBest = 1e9;
    bool ok = true;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            galleryBest = std::min(galleryBest, SecondsFor([&] {
                                       CCountingObserver observer;
                                       CGalleryInstallationMetaObserver relay(&observer);
                                       ok = ok &&
                                            CGalleryDownloads::Download(CAtlString(FilePathText::FromUtf8(url).c_str()),
                                                                        PathOf(galleryPath), u"served.bin", &relay,
                                                                        nullptr, 0, kGalleryDownloadLargeLimit) == S_OK;
                                   }));
            easyBest = std::min(easyBest, SecondsFor([&] { ok = ok && EasyDownload(url, easyPath); }));
        }
    }
    ok = ok && std::filesystem::file_size(galleryPath) == kBodyBytes && std::filesystem::file_size(easyPath) == kBodyBytes;
    if (!ok)
        state.SkipWithError("a download failed");
    std::filesystem::remove(galleryPath);
    std::filesystem::remove(easyPath);
    std::filesystem::remove(served);
    const double mb = double(kBodyBytes) / 1e6;
    state.counters["gallery_MBps"] = mb / galleryBest;
    state.counters["easy_MBps"] = mb / easyBest;
    state.counters["gallery_over_easy"] = easyBest / galleryBest;
}

BENCHMARK(BM_Download256MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

VANTRICA_BENCHMARK_MAIN();
