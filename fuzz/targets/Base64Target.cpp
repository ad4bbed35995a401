// Base64 text as it arrives in "data:;base64," attributes and embedded files.
#include "targets/FuzzTargets.h"

#include "foundation/Base64.h"
#include "foundation/Base64Conversions.h"
#include "foundation/FilePathText.h"

#include "Base/PrivateTempFolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

FuzzOutcome FuzzBase64(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    // A copy of exactly the given length, without a terminator after it, so
    // that a read beyond the length is caught also when the replay test hands
    // over the bytes of a string.
    const std::unique_ptr<char[]> copy(new char[size]);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    const char* text = copy.get();
    const DWORD length = static_cast<DWORD>(size);

    // Exactly the room the reader promises to need, so that any write beyond
    // it is caught by the address checker. +1 keeps the pointer valid for 0.
    std::vector<BYTE> decoded(3 * (size / 4) + 1);
    DWORD count = 0xFFFFFFFFu;
    const int ok = decode64(text, length, decoded.data(), &count);

    // Decoding straight into a file follows the same rules (except that an
    // empty text gives an empty file), and a refused text leaves no file.
    // One file in the process's private folder, removed after every run (a
    // folder of its own per run would slow this fast target a hundredfold).
    static const std::string target = PlatformFiles::PrivateTempFolder() + "/base64-decoded.bin";
    static const COrvelFilePath targetPath(CAtlString(FilePathText::FromUtf8(target).c_str()));
    FuzzCheck(!PlatformFiles::PrivateTempFolder().empty(), "no private temporary folder");
    struct RemoveAfterRun
    {
        ~RemoveAfterRun() { std::remove(target.c_str()); }
    } removeAfterRun;
    const HRESULT toFile = decode64ToFile(targetPath, text, length);
    const bool fileExists = std::filesystem::exists(target);
    if (ok) {
        FuzzCheck(toFile == S_OK, "the file decoder refused a text the buffer decoder took");
        std::ifstream in(target, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FuzzCheck(bytes == std::string(reinterpret_cast<const char*>(decoded.data()), count),
                  "the file decoder wrote other bytes");
    } else if (toFile != S_OK) {
        FuzzCheck(!fileExists, "a refused text left a file behind");
    }
    if (!ok)
        return FuzzOutcome::Rejected;
    FuzzCheck(count <= 3 * (size / 4), "decoded more bytes than the text holds");

    // What was decoded encodes and decodes back to the same bytes (an empty
    // text is refused, so there is nothing to compare for no bytes).
    if (count == 0)
        return FuzzOutcome::Accepted;
    DWORD needed = 0;
    encode64(decoded.data(), count, nullptr, 0, &needed);
    std::vector<char> again(needed + 1);
    FuzzCheck(encode64(decoded.data(), count, again.data(), needed, &needed) == 1, "encode refused its own size");
    std::vector<BYTE> back(3 * (needed / 4) + 1);
    DWORD backCount = 0;
    FuzzCheck(decode64(again.data(), needed, back.data(), &backCount) == 1, "own text did not decode");
    FuzzCheck(backCount == count && std::memcmp(back.data(), decoded.data(), count) == 0,
              "round trip changed the bytes");
    return FuzzOutcome::Accepted;
}
