// The wire form of the single-instance server: the three window-style calls
// that other programs of the board software make on the running program,
// each carrying three 32-bit values, and the answers to the two calls that
// have one. Fixed little-endian layout of our own:
//
//   request, 20 bytes:  u32 magic 0x5049444B ("KDIP")
//                       u32 call (1 SendMessage, 2 SendMessageTimeout,
//                                 3 PostMessage)
//                       i32 message number, i32 first, i32 second parameter
//   answer, 4 bytes:    i32 result; only SendMessage and SendMessageTimeout
//                       are answered, PostMessage is one-way
//
// A request with another magic or call is malformed; the server closes the
// connection at the first one and runs nothing after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

constexpr uint32_t kKDIPCMagic = 0x5049444B;
constexpr size_t kKDIPCRequestSize = 20;
constexpr size_t kKDIPCAnswerSize = 4;

enum class eKDIPCCall : uint32_t { SendMessage = 1, SendMessageTimeout = 2, PostMessage = 3 };

struct tagKDIPCREQUEST
{
    eKDIPCCall call;
    int32_t message;
    int32_t first;
    int32_t second;
};

// The calls of the server's root object: the application delegate.
class ServerObjectProtocol
{
public:
    virtual ~ServerObjectProtocol() = default;
    virtual int32_t SendMessage(int32_t message, int32_t first, int32_t second) = 0;
    virtual int32_t SendMessageTimeout(int32_t message, int32_t first, int32_t second) = 0;
    virtual void PostMessage(int32_t message, int32_t first, int32_t second) = 0;
};

std::array<uint8_t, kKDIPCRequestSize> EncodeKDIPCRequest(const tagKDIPCREQUEST& request);
std::array<uint8_t, kKDIPCAnswerSize> EncodeKDIPCAnswer(int32_t result);
int32_t DecodeKDIPCAnswer(const std::array<uint8_t, kKDIPCAnswerSize>& answer);

// Runs one request on the root object; the answer to send back, if the call
// has one.
std::optional<int32_t> DispatchKDIPCRequest(const tagKDIPCREQUEST& request, ServerObjectProtocol& root);

// Cuts one connection's byte stream into requests. It holds at most one
// request's bytes, so a peer cannot make it hold more.
class CKDIPCRequestReader
{
public:
    enum class eResult { NeedMore, Request, Malformed };

    // Takes bytes up to the end of the request being read (*used tells how
    // many). Request: *request holds the request just completed. Malformed:
    // the stream is broken, now and for every later call.
    eResult Read(const uint8_t* data, size_t size, size_t* used, tagKDIPCREQUEST* request);
    // How many more bytes the request being read needs (1 to 20).
    size_t BytesWanted() const { return kKDIPCRequestSize - m_filled; }
    bool IsBroken() const { return m_bBroken; }

private:
    std::array<uint8_t, kKDIPCRequestSize> m_bytes{};
    size_t m_filled = 0;
    bool m_bBroken = false;
};
