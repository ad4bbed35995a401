/*
 * Test helpers around a Python fake of the board service. They find python3, start the fake with
 * its stdout on a pipe, read its answer lines against a deadline, and end the child. They also
 * encode and decode the bytes the tests compare: hex, length-prefixed frames, checksums and
 * discovery replies. CFakeBoardService starts the fake with scripts written to a scratch folder,
 * learns its port from a READY line and reads its log back. The remaining helpers supply loopback
 * sockets: a free UDP port, a probe of multicast on loopback, datagrams to the discovery group,
 * socket pairs and a TCP listener.
 */
#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include "SocketLib/Exceptions.h"
#include "SocketLib/MessageConstants.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// posix_spawn passes this environment on, so the fake service inherits the test's variables.
extern char** environ;

namespace SocketLibTest {
std::string FindPython()
{
    // The distribution's interpreter first: wrappers found earlier on PATH
    // (version managers' shims) can take seconds to start.
    for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"})
        if (access(candidate, X_OK) == 0)
            return candidate;
    // Otherwise the PATH folders are searched in order; empty entries are skipped. The result is
    // an empty string when nothing executable is found.
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = folder + "/python3";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Two lowercase digits per byte, high half first: the bytes 0xA5 0x01 give "a501".
std::string ToHex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

COrvelPointer<MessageBufferIntf> BodyOf(MessageIntf* message)
{
    COrvelPointer<MessageBufferIntf> body;
    // The message fills the reference it is handed, and that reference is what the caller gets.
    message->Serialize(&body);
    return body;
}

std::string SerializedBody(MessageIntf* message)
{
    COrvelPointer<MessageBufferIntf> body = BodyOf(message);
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    // The copy is made by size, so zero bytes inside the body are kept.
    return std::string(data, size);
}

// Prefixes the body with its length as four bytes, lowest first. Example: a 300-byte body (0x12C)
// gets 0x2C 0x01 0x00 0x00.
std::string FrameOf(const std::string& body)
{
    const uint32_t n = static_cast<uint32_t>(body.size());
    const std::string length = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                                static_cast<char>(n >> 24)};
    return length + body;
}

std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Reads two digits at a time; a trailing odd digit is ignored, so "0a1" gives the single byte
    // 10.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

uint32_t Crc32(const void* data, size_t size)
{
    // Bitwise and least significant bit first: the register starts at all ones and is inverted at
    // the end.
    uint32_t crc = 0xFFFFFFFF;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is either all ones or all zeros, so the constant is folded in exactly when
        // the bit shifted out was 1, with no branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    // Empty input leaves the register at all ones, so the result is 0.
    return ~crc;
}

namespace {
// Starts python3 with the fake service and the arguments; its stdout comes
// back through *output. Returns the child's pid or -1.
int SpawnFake(const std::vector<std::string>& arguments, int* output)
{
    std::string python = FindPython();
    if (python.empty())
        return -1;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except the one made its stdout.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> all = {python, SOCKETLIB_FAKE_SERVICE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // argv points into the strings of all, which stay alive until posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 copy does not inherit close-on-exec, so only the child's stdout stays open after
    // exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    int result = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so reads see end of file once the child exits instead of
    // waiting for the deadline.
    close(fds[1]);
    if (result != 0) {
        close(fds[0]);
        return -1;
    }
    *output = fds[0];
    return pid;
}

// One line from the descriptor within the timeout.
std::string ReadLine(int fd, std::chrono::milliseconds timeout)
{
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // On time-out any partial line is discarded and an empty string is returned.
        if (left.count() <= 0)
            return {};
        pollfd entry{fd, POLLIN, 0};
        // No data yet, or a poll error, goes back to the deadline check.
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c;
        ssize_t n = read(fd, &c, 1);
        // End of file or a read error returns what was read so far, which is empty when the child
        // exited without writing.
        if (n <= 0)
            return line;
        if (c == '\n')
            return line;
        line += c;
    }
}

void EndChild(int pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Asks politely first and checks for up to 200 × 10 ms, about two seconds. Reaping the child
    // keeps it from lingering as a zombie.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still running: killed outright, then waited for without a limit.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
} // namespace

// The fake's first output line, or an empty string when it cannot start or says nothing within 20
// seconds.
std::string RunCodec(const std::vector<std::string>& arguments)
{
    int output = -1;
    int pid = SpawnFake(arguments, &output);
    if (pid < 0)
        return {};
    std::string line = ReadLine(output, std::chrono::seconds(20));
    close(output);
    EndChild(pid);
    return line;
}

std::vector<std::string> RunCodecBatch(const std::vector<std::vector<std::string>>& commands)
{
    ScratchFolder folder;
    {
        // One command per line, its arguments separated by tabs. The stream closes at the end of
        // the block, so the file is complete before the child reads it.
        std::ofstream file(folder.File("commands.txt"));
        for (const std::vector<std::string>& command : commands) {
            for (size_t i = 0; i < command.size(); ++i)
                file << (i ? "\t" : "") << command[i];
            file << "\n";
        }
    }
    std::vector<std::string> lines;
    int output = -1;
    int pid = SpawnFake({"codec", folder.File("commands.txt")}, &output);
    if (pid < 0)
        return lines;
    // One answer line per command, each with its own 20-second limit. If the child exits early,
    // every remaining answer reads as empty.
    for (size_t i = 0; i < commands.size(); ++i)
        lines.push_back(ReadLine(output, std::chrono::seconds(20)));
    close(output);
    EndChild(pid);
    return lines;
}

CFakeBoardService::~CFakeBoardService()
{
    StopProcess();
}

bool CFakeBoardService::Start(const unsigned char* identifier, const std::vector<std::string>& script,
                              const std::vector<std::string>& options)
{
    return StartWithScripts(identifier, {script}, options);
}

bool CFakeBoardService::StartWithScripts(const unsigned char* identifier,
                                         const std::vector<std::vector<std::string>>& scripts,
                                         const std::vector<std::string>& options)
{
    // The identifier is passed as 32 hex digits, and the fake writes its log into this instance's
    // scratch folder.
    std::vector<std::string> arguments = {"serve", "--identifier", ToHex(identifier, 16), "--log",
                                          m_folder.File("log.txt")};
    for (size_t i = 0; i < scripts.size(); ++i) {
        // Scripts are numbered from 1 (script1.txt, script2.txt, ...), and each is passed with its
        // own --script option in order.
        const std::string path = m_folder.File("script" + std::to_string(i + 1) + ".txt");
        std::ofstream file(path);
        for (const std::string& line : scripts[i])
            file << line << "\n";
        arguments.insert(arguments.end(), {"--script", path});
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    int output = -1;
    m_pid = SpawnFake(arguments, &output);
    if (m_pid < 0)
        return false;
    std::string line = ReadLine(output, std::chrono::seconds(20));
    close(output);
    // Anything other than a line starting "READY " counts as a failed start, and the child is
    // ended.
    if (line.rfind("READY ", 0) != 0) {
        StopProcess();
        return false;
    }
    // The port is the number after the six-character prefix: "READY 41234" gives 41234.
    m_port = static_cast<uint16_t>(std::stoi(line.substr(6)));
    return true;
}

void CFakeBoardService::StopProcess()
{
    EndChild(m_pid);
    // Reset to -1 so that a later call, including the destructor's, sends no signal.
    m_pid = -1;
}

std::vector<std::string> CFakeBoardService::LogLines() const
{
    std::vector<std::string> lines;
    // A log the fake has not written yet gives no lines.
    std::ifstream log(m_folder.File("log.txt"));
    std::string line;
    while (std::getline(log, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> CFakeBoardService::LogLinesWithPrefix(const std::string& prefix) const
{
    std::vector<std::string> matching;
    for (const std::string& line : LogLines())
        if (line.rfind(prefix, 0) == 0)
            matching.push_back(line);
    return matching;
}

std::vector<std::string> CFakeBoardService::ConnectionLines(int number, const std::string& prefix) const
{
    const std::string tag = " conn=" + std::to_string(number);
    std::vector<std::string> matching;
    for (const std::string& line : LogLinesWithPrefix(prefix)) {
        const size_t at = line.find(tag);
        // The tag must be followed by a space or end the line, so " conn=1" does not match a line
        // tagged " conn=12".
        if (at != std::string::npos && (at + tag.size() == line.size() || line[at + tag.size()] == ' '))
            matching.push_back(line);
    }
    return matching;
}

bool CFakeBoardService::WaitForLog(const std::string& prefix, size_t count, std::chrono::milliseconds timeout) const
{
    // The log is reread from the file at each check, so lines the fake writes meanwhile are
    // counted.
    return WaitUntil([&] { return LogLinesWithPrefix(prefix).size() >= count; }, timeout);
}

uint16_t FreeUdpPort()
{
    // Binds port 0 on loopback so that the system picks a port, then reads it back. The port was
    // free when read; closing the socket releases it for the caller to bind.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

bool LoopbackMulticastWorks()
{
    // Worked out once per process; a C++ static local is initialised by only one thread.
    static const bool works = [] {
        try {
            uint16_t port = FreeUdpPort();
            // Joins the discovery group on loopback with time-to-live 0, the same setup the finder
            // uses.
            CMulticastSocket socket(CServerPublisherSocket::PUBLISHER_MCAST_GROUP, port, CSocketBase::LOCALHOST_ADDRESS,
                                    0);
            const char probe[] = "probe";
            if (socket.SendTo(CServerPublisherSocket::PUBLISHER_MCAST_GROUP, port, probe, sizeof(probe)) !=
                static_cast<int>(sizeof(probe)))
                return false;
            pollfd entry{socket.GetDescriptor(), POLLIN, 0};
            char buffer[16];
            // The probe counts only if it comes back within a second with its full size: six
            // bytes, including the terminating zero.
            return poll(&entry, 1, 1000) == 1 && socket.Read(buffer, sizeof(buffer)) == static_cast<int>(sizeof(probe));
        } catch (CExceptionBase&) {
            return false;
        }
    }();
    return works;
}

bool SendToDiscoveryGroup(uint16_t groupPort, const std::vector<char>& datagram)
{
    CDatagramSocket sender;
    in_addr loopback{};
    loopback.s_addr = inet_addr(CSocketBase::LOCALHOST_ADDRESS);
    // Sent through loopback with time-to-live 0, so the datagram stays on this machine.
    setsockopt(sender.GetDescriptor(), IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof(loopback));
    int ttl = 0;
    setsockopt(sender.GetDescriptor(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl));
    // True only when the whole datagram was sent.
    return sender.SendTo(CServerPublisherSocket::PUBLISHER_MCAST_GROUP, groupPort, datagram.data(),
                         static_cast<int>(datagram.size())) == static_cast<int>(datagram.size());
}

std::vector<char> DiscoveryReply(int32_t id, const unsigned char* identifier, uint16_t port, size_t extra)
{
    // The id is at bytes 0–3, the identifier at 4–19, the port at 20–21, then extra zero bytes.
    // Any extra makes the datagram longer than a reply's exact size.
    std::vector<char> datagram(22 + extra, 0);
    std::memcpy(datagram.data(), &id, 4); // little-endian host
    std::memcpy(datagram.data() + 4, identifier, 16);
    // The port is stored lowest byte first: 35000 (0x88B8) gives 0xB8 then 0x88.
    datagram[20] = static_cast<char>(port & 0xFF);
    datagram[21] = static_cast<char>(port >> 8);
    return datagram;
}

bool MakeSocketPair(int* a, int* b)
{
    int fds[2];
    // A connected pair of local stream sockets; each end is the caller's to close.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    *a = fds[0];
    *b = fds[1];
    return true;
}

CLoopbackListener::CLoopbackListener()
{
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding port 0 lets the system pick a free loopback port, which getsockname then reports.
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_socket, 128);
    socklen_t size = sizeof(address);
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
}

CLoopbackListener::~CLoopbackListener()
{
    if (m_socket >= 0)
        close(m_socket);
}

int CLoopbackListener::Accept(std::chrono::milliseconds timeout)
{
    pollfd entry{m_socket, POLLIN, 0};
    // -1 when no connection arrives within the time-out; otherwise accept4's result.
    if (poll(&entry, 1, static_cast<int>(timeout.count())) <= 0)
        return -1;
    return accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
}
} // namespace SocketLibTest
