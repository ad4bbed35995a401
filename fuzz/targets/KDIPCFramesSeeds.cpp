// Seeds of the single-instance server's target: the requests the board
// software's programs send, framed by our own encoder, handed over in reads
// of several sizes.
#include "targets/SeedInputs.h"

#include "instance/KDIPCFrames.h"
#include "instance/ServerObject.h"

#include <string>
#include <vector>

namespace {

// Builds one target input: a leading step byte, then each request's frame from EncodeKDIPCRequest
// in order. The target hands over step + 1 bytes per read, so step 255 gives reads of up to 256
// bytes.
std::string Stream(unsigned char step, const std::vector<tagKDIPCREQUEST>& requests)
{
    std::string bytes(1, static_cast<char>(step));
    for (const tagKDIPCREQUEST& request : requests) {
        const auto frame = EncodeKDIPCRequest(request);
        bytes.append(reinterpret_cast<const char*>(frame.data()), frame.size());
    }
    return bytes;
}

} // namespace

void AddKDIPCFramesSeeds(std::vector<SeedInput>& seeds)
{
    // The paste message number comes from the server object itself and is narrowed to the signed
    // 32-bit message field of a request.
    const int32_t paste = static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage());
    seeds.push_back(
        {"kdipc_frames", "question.kdipc", Stream(255, {{eKDIPCCall::SendMessage, kBoardSoftwareQueryMessage, 0, 0}})});
    seeds.push_back({"kdipc_frames", "every_call.kdipc",
                     Stream(255, {{eKDIPCCall::SendMessage, 1, 2, 3},
                                  {eKDIPCCall::SendMessageTimeout, kBoardSoftwareQueryMessage, -1, INT32_MAX},
                                  {eKDIPCCall::PostMessage, 0x463, INT32_MIN, 0}})});
    // Step 6 gives reads of 7 bytes, so the frames reach the reader in pieces rather than whole.
    seeds.push_back({"kdipc_frames", "paste_then_question.kdipc",
                     Stream(6, {{eKDIPCCall::PostMessage, paste, 0, 1},
                                {eKDIPCCall::PostMessage, paste, 0, 0},
                                {eKDIPCCall::SendMessage, kBoardSoftwareQueryMessage, 0, 0}})});
    // Step 0 gives reads of one byte, so every frame is built up byte by byte.
    seeds.push_back({"kdipc_frames", "byte_by_byte.kdipc",
                     Stream(0, {{eKDIPCCall::SendMessage, kBoardSoftwareQueryMessage, 7, 8},
                                {eKDIPCCall::PostMessage, paste, 1, 1}})});
}
