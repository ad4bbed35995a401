// A picture's LZW block from an older binary document, expanded by the
// converter's decoder into exactly the room the block asks for (at most
// kFuzzCapacity), so that any step outside the input or the output is seen
// by the address checker.
//
// Outcome: Accepted when the block expanded (compressed or stored), Rejected
// when it was damaged, refused or too large. What a compressed block
// expanded to compresses and expands again to the same bytes.
#include "targets/FuzzTargets.h"

#include "converter/BigEndian.h"
#include "converter/LZWCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Enough for every seed; a block may claim more and is then refused.
constexpr ULONG kFuzzCapacity = 64 << 10;

std::unique_ptr<BYTE[]> ExactCopy(const uint8_t* data, size_t size)
{
    std::unique_ptr<BYTE[]> copy(new BYTE[std::max<size_t>(size, 1)]);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    return copy;
}

void CheckRoundTrip(const BYTE* data, ULONG length)
{
    std::vector<BYTE> block(2 * static_cast<size_t>(length) + 64);
    ULONG blockLength = 0;
    ULONG left = 0;
    const LONG compressed =
        ZRK::compression(&blockLength, &left, block.data(), static_cast<ULONG>(block.size()), data, length, 0);
    FuzzCheck(compressed == ZRK::kLZWDone || compressed == ZRK::kLZWStoredWhole,
              "the encoder did not take data with room to spare");
    std::vector<BYTE> again(std::max<ULONG>(length, 1));
    ULONG againLength = 0;
    FuzzCheck(ZRK::decompression(&againLength, again.data(), length, block.data(), blockLength, 0) == ZRK::kLZWDone,
              "our own block did not expand");
    FuzzCheck(againLength == length && std::memcmp(again.data(), data, length) == 0, "round trip changed the bytes");
}
} // namespace

FuzzOutcome FuzzLzwDecoder(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const ULONG inputLength = static_cast<ULONG>(size);
    const bool compressed = size >= ZRK::kLZWHeaderSize && ZRK::ReadBigEndian32(data) == ZRK::kLZWMagic;
    const ULONG claimed = compressed ? ZRK::ReadBigEndian32(data + 4) : inputLength;
    const ULONG capacity = std::min(claimed, kFuzzCapacity);

    const std::unique_ptr<BYTE[]> input = ExactCopy(data, size);
    const std::unique_ptr<BYTE[]> output(new BYTE[std::max<ULONG>(capacity, 1)]);
    ULONG length = 0xFFFFFFFF;
    const LONG result = ZRK::decompression(&length, output.get(), capacity, input.get(), inputLength, 0);
    switch (result) {
    case ZRK::kLZWDone:
        FuzzCheck(length == claimed && length <= capacity, "expanded to another length than the block's");
        if (!compressed)
            FuzzCheck(std::memcmp(output.get(), data, length) == 0, "stored data came out changed");
        else
            CheckRoundTrip(output.get(), length);
        return FuzzOutcome::Accepted;
    case ZRK::kLZWDamaged:
        FuzzCheck(compressed && length == 0, "damage reported with a length");
        return FuzzOutcome::Rejected;
    case ZRK::kLZWOutputFull:
        FuzzCheck(length == claimed && claimed > capacity, "too large for room it had");
        return FuzzOutcome::Rejected;
    case ZRK::kLZWRefused:
        FuzzCheck(size >= ZRK::kLZWHeaderSize && ZRK::ReadBigEndian32(data) == ZRK::kLZWRefusedMagic,
                  "refused a block without the refused magic");
        return FuzzOutcome::Rejected;
    default:
        FuzzCheck(false, "an answer decompression does not give");
        return FuzzOutcome::Rejected;
    }
}
