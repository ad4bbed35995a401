// The byte forms of an older binary document read by the converter's
// serializer. The first byte picks what is read from the rest:
//   0  a run of values: each an operation byte (mod 12) naming the form to
//      read next, read in step through the stream serializer and the buffer
//      serializer, which must agree on every value;
//   1  a vote table, which must save again to the size it claims and load
//      back to the same entries.
//
// Outcome: Accepted when the bytes held exactly what was read (every value
// whole, the table without a stream failure), Rejected otherwise.
#include "targets/FuzzTargets.h"

#include "converter/BufferSerializer.h"
#include "converter/IStreamSerializer.h"
#include "converter/VoteTable.h"
#include "foundation/Exception.h"
#include "foundation/ReadableStreamOnMemory.h"
#include "foundation/WriteableBufferStream.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::shared_ptr<const std::vector<BYTE>>;

constexpr int kOperations = 12;
constexpr size_t kMostValues = 20000;

IStream* NewReadingStream(const Bytes& bytes)
{
    return new CReadableStreamOnMemory(bytes, 0);
}

ULONGLONG Position(IStream* stream)
{
    LARGE_INTEGER none;
    none.QuadPart = 0;
    ULARGE_INTEGER position;
    position.QuadPart = 0;
    FuzzCheck(stream->Seek(none, STREAM_SEEK_CUR, &position) == S_OK, "the memory stream lost its place");
    return position.QuadPart;
}

std::string Units(const CAtlString& text)
{
    return std::string(reinterpret_cast<const char*>(text.GetString()), 2 * static_cast<size_t>(text.GetLength()));
}

// Reads one value in the form the operation names; its bytes as text so
// that the two serializers' answers can be compared. *pnAsked is how many
// bytes the form asked for.
std::string ReadValue(ZRK::CSerializer& s, int operation, const std::vector<BYTE>& data, size_t position,
                      size_t* pnAsked)
{
    const auto wordAt = [&](size_t at) {
        return at + 1 < data.size() ? size_t(data[at] | (data[at + 1] << 8)) : size_t(0);
    };
    switch (operation) {
    case 0:
        *pnAsked = 1;
        return std::to_string(s.GetByte());
    case 1:
        *pnAsked = 2;
        return std::to_string(s.GetWord());
    case 2:
        *pnAsked = 4;
        return std::to_string(s.GetDWord());
    case 3:
        *pnAsked = 8;
        return std::to_string(std::bit_cast<uint64_t>(s.GetDate()));
    case 4: {
        *pnAsked = 4;
        const tagPOINT p = s.GetPoint();
        FuzzCheck(p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767, "a point beyond 16 bits");
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }
    case 5: {
        *pnAsked = 8;
        const tagRECT r = s.GetRect();
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    case 6: {
        *pnAsked = 4;
        const float f = s.GetFloat();
        // The whole part reaches -32768 and the fraction -32768/32000.
        FuzzCheck(std::isfinite(f) && std::fabs(f) <= 32768.0f + 32768.0f / ZRK::CSerializer::kFractionUnits,
                  "a float outside the stored range");
        return std::to_string(std::bit_cast<uint32_t>(f));
    }
    case 7: {
        *pnAsked = 8;
        const ZRK::CFloatPoint p = s.GetFloatPoint();
        return std::to_string(std::bit_cast<uint32_t>(p.x)) + "," + std::to_string(std::bit_cast<uint32_t>(p.y));
    }
    case 8: {
        *pnAsked = 4;
        const COLORREF c = s.GetColor();
        FuzzCheck(c <= 0xFFFFFF, "a colour with a fourth byte");
        return std::to_string(c);
    }
    case 9: {
        *pnAsked = 2 + wordAt(position);
        CAtlString text;
        s.GetString(text);
        FuzzCheck(static_cast<size_t>(text.GetLength()) <= *pnAsked, "a string longer than its bytes");
        return Units(text);
    }
    case 10: {
        *pnAsked = 2 + wordAt(position);
        char* text = nullptr;
        s.GetString(text);
        const std::string bytes(text, *pnAsked - 2);
        FuzzCheck(text[*pnAsked - 2] == '\0', "a string without its terminator");
        delete[] text;
        return bytes;
    }
    default: {
        const BYTE count = s.GetByte();
        *pnAsked = 1 + count;
        std::vector<BYTE> bytes(count);
        s.GetBytes(bytes.data(), count);
        return std::string(bytes.begin(), bytes.end());
    }
    }
}

FuzzOutcome ReadValues(const Bytes& bytes)
{
    IStream* stream = NewReadingStream(bytes);
    ZRK::CIStreamSerializer fromStream(stream);
    // An exact copy: the buffer serializer must not read past its end.
    const size_t size = bytes->size();
    const std::unique_ptr<BYTE[]> copy(new BYTE[std::max<size_t>(size, 1)]);
    if (size > 0)
        std::memcpy(copy.get(), bytes->data(), size);
    ZRK::CBufferSerializer fromBuffer(copy.get(), static_cast<LONG>(size));

    bool whole = true;
    size_t position = 0;
    for (size_t n = 0; n < kMostValues && position < size; ++n) {
        const BYTE operation = fromStream.GetByte();
        FuzzCheck(fromBuffer.GetByte() == operation, "the serializers read another operation");
        size_t asked = 0;
        const std::string value = ReadValue(fromStream, operation % kOperations, *bytes, position + 1, &asked);
        size_t askedAgain = 0;
        FuzzCheck(ReadValue(fromBuffer, operation % kOperations, *bytes, position + 1, &askedAgain) == value,
                  "the serializers read another value");
        const size_t next = static_cast<size_t>(Position(stream));
        whole = whole && next == position + 1 + asked;
        position = next;
    }
    stream->Release();
    return whole && position == size ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}

std::map<int, DWORD> Entries(const ZRK::CVoteTable& table)
{
    std::map<int, DWORD> entries;
    POSITION position = table.GetMap().GetStartPosition();
    while (position) {
        int key = 0;
        ZRK::CVoteItem item;
        table.GetMap().GetNextAssoc(position, key, item);
        entries[key] = item.GetValue();
    }
    return entries;
}

FuzzOutcome ReadVoteTable(const Bytes& bytes)
{
    IStream* stream = NewReadingStream(bytes);
    ZRK::CVoteTable table;
    bool loaded = true;
    try {
        FuzzCheck(table.Load(stream) == S_OK, "a load that threw nothing failed");
    } catch (CException* e) {
        FuzzCheck(FAILED(COleException::Process(e)), "an exception without a failure code");
        e->Delete();
        loaded = false;
    }
    stream->Release();
    if (!loaded)
        return FuzzOutcome::Rejected;

    auto* saved = new CWriteableBufferStream;
    FuzzCheck(table.Save(saved, true) == S_OK, "the table did not save");
    const CAtlStringA text = saved->DetachText();
    saved->Release();
    ULARGE_INTEGER size;
    FuzzCheck(table.GetSizeExact(&size) == S_OK && size.QuadPart == static_cast<ULONGLONG>(text.GetLength()),
              "the table saved another size than it claims");
    IStream* again = NewReadingStream(
        std::make_shared<const std::vector<BYTE>>(reinterpret_cast<const BYTE*>(text.GetString()),
                                                  reinterpret_cast<const BYTE*>(text.GetString()) + text.GetLength()));
    ZRK::CVoteTable reloaded;
    FuzzCheck(reloaded.Load(again) == S_OK, "the saved table did not load");
    again->Release();
    FuzzCheck(Entries(reloaded) == Entries(table), "the saved table loaded other entries");
    return FuzzOutcome::Accepted;
}

} // namespace

FuzzOutcome FuzzLegacySerializer(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20)
        return FuzzOutcome::Rejected;
    const Bytes rest = std::make_shared<const std::vector<BYTE>>(data + 1, data + size);
    switch (data[0]) {
    case 0:
        return ReadValues(rest);
    case 1:
        return ReadVoteTable(rest);
    default:
        return FuzzOutcome::Rejected;
    }
}
