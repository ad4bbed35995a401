/*
 * Fetches one HTTP or HTTPS address into a file, answering a Basic challenge with remembered or
 * prompted credentials. GalleryDownloadFile makes a hidden part file beside the target and runs
 * attempts through RunAttempt. In each attempt, libcurl's callbacks share one CTransferAttempt:
 * OnHeaderLine decides from the final header whether a body is taken, OnBody writes it under the
 * size limit, and OnTransferInfo reports progress and notices cancellation. Only a whole 2xx body
 * is renamed over the target; any other end removes the part file and clears all remembered
 * credentials.
 */
#include "gallery/install/GalleryDownloader.h"

#include "foundation/FilePathText.h"
#include "gallery/GalleryPlatform.h"
#include "gallery/install/CurlLibrary.h"
#include "gallery/install/GalleryInstallation.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A thread that turns a run loop waits on the sockets in slices this short
// and serves the loop between them; any other thread waits in the run
// loop's own step, woken at once by socket activity.
constexpr int kRunLoopSliceMilliseconds = 10;
// The longest wait of a thread without a run loop; curl_multi_poll returns sooner on socket
// activity, so the idle limit and cancellation are checked at least this often.
constexpr int kWaitStepMilliseconds = 200;
// libcurl's largest receive buffer: fewer, larger writes to the file.
constexpr long kReceiveBufferBytes = CURL_MAX_READ_SIZE;

// Read whenever a server asks for credentials; while it is null, a 401 ends the download instead
// of prompting.
std::atomic<IGalleryCredentialPrompt*> g_credentialPrompt{nullptr};

// Overwrites a secret before its memory goes back.
void Wipe(std::string& secret)
{
    // The stores go through a volatile pointer so they are not dropped as writes to memory about
    // to be cleared.
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

// "scheme://host:port" of an http or https address; empty for any other
// address.
std::string OriginOf(const std::string& url)
{
    CurlUrl handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    std::string origin;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(handle.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        const std::string_view name(scheme);
        if (name == "http" || name == "https")
            origin = std::string(scheme) + "://" + host + ":" + port;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    return origin;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // Each char is widened through uint8_t first, since std::tolower on a negative char
               // value is undefined.
               return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
           });
}

// The realm of a "Basic" challenge ("Basic realm=\"x\", charset=...");
// false for any other scheme.
bool ReadBasicChallenge(std::string_view value, std::string& realm)
{
    // Leading blanks are skipped, then "basic" must be followed by a blank or the end: "Basicx" is
    // refused, while a bare "Basic" is accepted with an empty realm.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    if (!StartsWithNoCase(value, "basic") || (value.size() > 5 && value[5] != ' ' && value[5] != '\t'))
        return false;
    realm.clear();
    for (size_t at = 5; at < value.size(); ++at) {
        if (!StartsWithNoCase(value.substr(at), "realm="))
            continue;
        // realm= counts only at the start of a parameter, so a name such as "xrealm=" is passed
        // over.
        if (at > 5 && value[at - 1] != ' ' && value[at - 1] != ',' && value[at - 1] != '\t')
            continue;
        at += 6;
        // A quoted value loses its backslash escapes: realm="a\"b" gives a"b. An unquoted value
        // runs to the next comma, blank or line end.
        if (at < value.size() && value[at] == '"') {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                realm += value[at];
            }
        } else {
            for (; at < value.size() && value[at] != ',' && value[at] != ' ' && value[at] != '\r' && value[at] != '\n';
                 ++at)
                realm += value[at];
        }
        break;
    }
    return true;
}

// One request and its answer.
struct CTransferAttempt
{
    CGalleryInstallationMetaObserver* relay = nullptr;
    uint64_t limit = 0;
    int file = -1;
    CURL* easy = nullptr;

    long status = 0;
    bool bodyAccepted = false;
    uint64_t expected = 0;
    uint64_t received = 0;
    // UINT64_MAX so the first progress callback after the body is accepted reports, even at 0
    // bytes.
    uint64_t reported = UINT64_MAX;
    bool basicChallenge = false;
    std::string realm;
    bool tooLarge = false;
    bool writeFailed = false;
    bool cancelled = false;
    bool timedOut = false;
    // Moved on by every header line and body chunk; RunAttempt measures idleness from it.
    Clock::time_point lastActivity = Clock::now();
};

// Called by libcurl for each header line of every answer, including status lines and the blank
// line ending a header; returning less than length aborts the transfer.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* context)
{
    auto* attempt = static_cast<CTransferAttempt*>(context);
    const size_t length = size * count;
    const std::string_view line(data, length);
    attempt->lastActivity = Clock::now();
    // A status line starts a new answer, so a challenge read from an earlier interim answer is
    // dropped.
    if (StartsWithNoCase(line, "HTTP/")) {
        attempt->basicChallenge = false;
        attempt->realm.clear();
        return length;
    }
    if (StartsWithNoCase(line, "www-authenticate:")) {
        std::string realm;
        if (!attempt->basicChallenge && ReadBasicChallenge(line.substr(17), realm)) {
            attempt->basicChallenge = true;
            attempt->realm = std::move(realm);
        }
        return length;
    }
    if (line != "\r\n" && line != "\n")
        return length;
    // The end of one answer's header: an interim answer is followed by
    // another; any answer but 2xx ends the transfer before its body.
    curl_easy_getinfo(attempt->easy, CURLINFO_RESPONSE_CODE, &attempt->status);
    if (attempt->status >= 100 && attempt->status < 200)
        return length;
    // Returning 0 stops before any body is written, but status already holds the code, so a 401
    // still reaches GalleryDownloadFile with its challenge.
    if (attempt->status < 200 || attempt->status >= 300)
        return 0;
    curl_off_t announced = -1;
    curl_easy_getinfo(attempt->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // announced is -1 when the length is unknown. With limit 1000 and Content-Length 1500 the
    // transfer stops here, before a byte is written.
    if (announced > 0 && uint64_t(announced) > attempt->limit) {
        attempt->tooLarge = true;
        return 0;
    }
    attempt->expected = announced > 0 ? uint64_t(announced) : 0;
    attempt->bodyAccepted = true;
    return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    auto* attempt = static_cast<CTransferAttempt*>(context);
    const size_t length = size * count;
    attempt->lastActivity = Clock::now();
    // Chunks are refused until OnHeaderLine has accepted a 2xx answer, so a refused answer's body
    // never reaches the file.
    if (!attempt->bodyAccepted)
        return 0;
    // received never exceeds limit, so the subtraction cannot wrap: with limit 100, received 90
    // and a chunk of 16, 16 > 10 marks the body too large.
    if (length > attempt->limit - attempt->received) {
        attempt->tooLarge = true;
        return 0;
    }
    // write may store fewer bytes than asked or be interrupted; the loop resumes until the whole
    // chunk is written or a real error occurs.
    for (size_t written = 0; written < length;) {
        const ssize_t n = ::write(attempt->file, data + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            attempt->writeFailed = true;
            return 0;
        }
        written += size_t(n);
    }
    attempt->received += length;
    return length;
}

int OnTransferInfo(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* attempt = static_cast<CTransferAttempt*>(context);
    if (attempt->relay == nullptr)
        return 0;
    if (attempt->relay->IsCancelled()) {
        attempt->cancelled = true;
        return 1;
    }
    if (attempt->bodyAccepted && attempt->received != attempt->reported) {
        attempt->reported = attempt->received;
        // The relay takes 32-bit counts; the size limits stay below them.
        attempt->relay->OnProgress(static_cast<unsigned long>(uint32_t(attempt->received)),
                                   static_cast<unsigned long>(uint32_t(attempt->expected)), 0, u"");
    }
    return 0;
}

// Runs one request on the multi interface until it ends; true when it
// ended with the whole body of a 2xx answer.
bool RunAttempt(CTransferAttempt& attempt, const std::string& url, const std::string* userName,
                const std::string* password)
{
    CurlEasy easy(curl_easy_init());
    CurlMulti multi(curl_multi_init());
    if (!easy || !multi)
        return false;
    attempt.easy = easy.get();
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Redirects are not followed, so a 3xx answer counts as non-2xx and ends the attempt.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Bodies are stored undecoded, so the size limit counts the bytes as sent.
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &attempt);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &attempt);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &attempt);
    if (userName != nullptr && password != nullptr) {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERNAME, userName->c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password->c_str());
    }
    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK)
        return false;

    const auto idleLimit = std::chrono::duration<double>(GalleryDownloadIdleLimit());
    const bool turnsRunLoop = IsGalleryRunLoopThread();
    attempt.lastActivity = Clock::now();
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        int queued = 0;
        if (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
            message != nullptr && message->msg == CURLMSG_DONE) {
            code = message->data.result;
            running = 0;
        }
        if (running == 0)
            break;
        // Idle means no header line or body chunk for longer than the limit, whatever the total
        // duration.
        if (Clock::now() - attempt.lastActivity > idleLimit) {
            attempt.timedOut = true;
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (attempt.relay != nullptr && attempt.relay->IsCancelled()) {
            attempt.cancelled = true;
            break;
        }
        if (turnsRunLoop) {
            curl_multi_poll(multi.get(), nullptr, 0, kRunLoopSliceMilliseconds, nullptr);
            TurnGalleryRunLoop(0.0);
        } else {
            curl_multi_poll(multi.get(), nullptr, 0, kWaitStepMilliseconds, nullptr);
        }
    }
    curl_multi_remove_handle(multi.get(), e);
    attempt.easy = nullptr;
    // A 2xx status alone is not enough: the body must have been accepted, and the run must have
    // ended with CURLE_OK, neither timed out nor cancelled.
    return code == CURLE_OK && attempt.bodyAccepted && !attempt.timedOut && !attempt.cancelled &&
           attempt.status >= 200 && attempt.status < 300;
}

// A new empty file beside path, to be renamed over it when whole.
int CreatePartFile(const std::string& path, std::string& partPath)
{
    // For "/d/pack.zip" the pattern is "/d/.pack.zip.part-XXXXXX"; for "pack.zip" it is
    // "./.pack.zip.part-XXXXXX". Staying in the target's folder keeps the final rename on one file
    // system.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "/." + name + ".part-XXXXXX";
    // mkostemp replaces the Xs with a unique suffix and creates the file with mode 0600, which
    // fchmod widens; O_CLOEXEC keeps the descriptor from child processes.
    const int file = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (file >= 0) {
        ::fchmod(file, 0644);
        partPath = pattern;
    }
    return file;
}

bool EmptyPartFile(int file)
{
    // Each attempt starts from an empty file at offset 0, so nothing an earlier attempt wrote
    // precedes the new body.
    return ::ftruncate(file, 0) == 0 && ::lseek(file, 0, SEEK_SET) == 0;
}

std::string Utf8Of(const CAtlString& text)
{
    return FilePathText::ToUtf8(text.GetString());
}

} // namespace

void SetGalleryCredentialPrompt(IGalleryCredentialPrompt* prompt)
{
    g_credentialPrompt.store(prompt);
}

HRESULT GalleryDownloadFile(const std::string& url, const std::string& path, CGalleryInstallationMetaObserver* relay,
                            uint64_t limit)
{
    // An empty origin, whether libcurl did not start or the address is not http or https, fails
    // before any file is made.
    const std::string origin = InitializeCurlOnce() ? OriginOf(url) : std::string();
    if (origin.empty()) {
        CGalleryDownloads::ClearDownloadAuthenticationInformation();
        return E_FAIL;
    }
    std::string partPath;
    const int file = CreatePartFile(path, partPath);
    if (file < 0)
        return E_FAIL;

    bool stored = false;
    bool cancelled = false;
    std::string userName;
    std::string password;
    bool answering = false;
    int failures = 0;
    for (;;) {
        if (!EmptyPartFile(file))
            break;
        CTransferAttempt attempt;
        attempt.relay = relay;
        attempt.limit = limit;
        attempt.file = file;
        stored = RunAttempt(attempt, url, answering ? &userName : nullptr, answering ? &password : nullptr);
        cancelled = attempt.cancelled;
        if (stored || cancelled || attempt.status != 401 || !attempt.basicChallenge)
            break;

        // The server asks for credentials: those remembered for it, unless
        // they have just been refused; else the user's.
        const CAtlString originText(FilePathText::FromUtf8(origin).c_str());
        const CAtlString realm(FilePathText::FromUtf8(attempt.realm).c_str());
        std::string proposed;
        // answering means the attempt just made carried credentials, so its refusal counts as a
        // failure and the refused user name is offered to the prompt.
        if (answering) {
            ++failures;
            proposed = userName;
        }
        Wipe(userName);
        Wipe(password);
        CAtlString rememberedUser;
        CAtlString rememberedPassword;
        const bool remembered = CGalleryDownloads::GetDownloadAuthenticationInformation(
            originText, realm, rememberedUser, rememberedPassword);
        // Trace: first 401, nothing remembered, so the user is asked and the answer remembered;
        // second 401 with user "u", failures 1, proposed "u", so the user is asked again although
        // credentials are remembered.
        if (!remembered || (failures > 0 && !proposed.empty())) {
            IGalleryCredentialPrompt* prompt = g_credentialPrompt.load();
            // With no prompt set or prompting switched off, the loop ends and the 401 fails the
            // download.
            if (prompt == nullptr || !CGalleryDownloads::GetPromptForDownloadAuthenticationInformation())
                break;
            if (!prompt->AskForCredentials(CAtlString(FilePathText::FromUtf8(proposed).c_str()), rememberedUser,
                                           rememberedPassword))
                break;
            if (FAILED(CGalleryDownloads::SetDownloadAuthenticationInformation(originText, realm, rememberedUser,
                                                                               rememberedPassword)))
                break;
        }
        userName = Utf8Of(rememberedUser);
        password = Utf8Of(rememberedPassword);
        answering = true;
    }
    Wipe(userName);
    Wipe(password);

    // close is checked too, since a write error can first surface there; rename then replaces path
    // in one step.
    const bool closed = ::close(file) == 0;
    if (stored && closed && ::rename(partPath.c_str(), path.c_str()) == 0)
        return S_OK;
    ::unlink(partPath.c_str());
    CGalleryDownloads::ClearDownloadAuthenticationInformation();
    return cancelled ? E_ABORT : E_FAIL;
}
