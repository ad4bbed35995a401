// The byte stream a client sends to the single-instance server, cut into
// requests and run on the program's server object as the server does.
//
// Input: one byte that sets how many bytes each read hands over (1 to 256,
// so that requests arrive split at every place), then the stream itself.
#include "targets/FuzzTargets.h"

#include "instance/KDIPCFrames.h"
#include "instance/ServerObject.h"

#include <algorithm>
#include <cstring>

namespace {

// Counts what the server object asks of the application.
class CCountingCaptureHost : public IScreenCaptureHost
{
public:
    // Answers from the parity of the call count, so the reported open document flips after each
    // counted call, starting with none open.
    bool HasOpenDocument() override { return (m_calls & 1) != 0; }
    // Each request to the application adds one call; Run expects exactly one more only after a
    // paste message.
    void getScreenCapture(bool) override { ++m_calls; }
    void newDocument() override { ++m_calls; }

    int m_calls = 0;
};

// The decoded request must encode back, byte for byte, to the frame it was read from; frame points
// at the start of that frame in the stream.
void CheckRequest(const tagKDIPCREQUEST& request, const uint8_t* frame)
{
    const auto encoded = EncodeKDIPCRequest(request);
    FuzzCheck(std::memcmp(encoded.data(), frame, encoded.size()) == 0, "a request that does not encode to its frame");
}

void Run(const tagKDIPCREQUEST& request, CServerObject& server, CCountingCaptureHost& host)
{
    const int callsBefore = host.m_calls;
    const auto answer = DispatchKDIPCRequest(request, server);
    switch (request.call) {
    // SendMessage answers the board-software query with kBoardSoftwareQueryAnswer and every other
    // message with 0.
    case eKDIPCCall::SendMessage:
        FuzzCheck(answer == (request.message == kBoardSoftwareQueryMessage ? kBoardSoftwareQueryAnswer : 0),
                  "a wrong answer to SendMessage");
        break;
    case eKDIPCCall::SendMessageTimeout:
        FuzzCheck(answer == 0, "a wrong answer to SendMessageTimeout");
        break;
    case eKDIPCCall::PostMessage:
        // A posted message gets an empty optional, not a zero answer.
        FuzzCheck(!answer.has_value(), "an answer to a posted message");
        break;
    }
    // The signed message field is cast to unsigned so that its bits are compared with the paste
    // message number.
    const bool paste = request.call == eKDIPCCall::PostMessage &&
                       static_cast<uint32_t>(request.message) == CServerObject::ScreenCapturePasteMessage();
    FuzzCheck(host.m_calls == callsBefore + (paste ? 1 : 0), "the application asked for a message that is no paste");
}

} // namespace

FuzzOutcome FuzzKDIPCFrames(const uint8_t* data, size_t size)
{
    // An empty input has no step byte and no stream; it counts as accepted with nothing run.
    if (size == 0)
        return FuzzOutcome::Accepted;
    // The step is always 1 to 256: byte 0 gives 1, byte 6 gives 7, byte 255 gives 256.
    const size_t step = static_cast<size_t>(data[0]) + 1;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    CCountingCaptureHost host;
    CServerObject server(&host);
    CKDIPCRequestReader reader;
    size_t position = 0;
    size_t frameStart = 0;
    while (position < length) {
        // The offer is the step cut to what is left, e.g. 10 bytes left at step 7 are offered as 7
        // and then 3.
        const size_t offered = std::min(step, length - position);
        // Taken before Read, so the check below compares the bytes used with what the reader
        // wanted at that moment.
        const size_t wanted = reader.BytesWanted();
        size_t used = 0;
        tagKDIPCREQUEST request{};
        const auto result = reader.Read(stream + position, offered, &used, &request);
        FuzzCheck(used <= offered && used <= wanted, "the reader took more than it was offered or wanted");
        position += used;
        // A malformed frame may use no bytes, so it is handled before the progress check; the
        // reader must then stay broken.
        if (result == CKDIPCRequestReader::eResult::Malformed) {
            FuzzCheck(reader.IsBroken(), "a malformed frame that leaves the reader whole");
            return FuzzOutcome::Rejected;
        }
        // Without progress the loop would offer the same bytes forever.
        FuzzCheck(used > 0, "a read that made no progress");
        if (result == CKDIPCRequestReader::eResult::Request) {
            // frameStart marks where the current frame began, so the bytes used since then must be
            // exactly one frame.
            FuzzCheck(position - frameStart == kKDIPCRequestSize, "a request of the wrong length");
            CheckRequest(request, stream + frameStart);
            Run(request, server, host);
            frameStart = position;
        }
    }
    // A partial frame left at the end of the stream is not an error.
    return FuzzOutcome::Accepted;
}
