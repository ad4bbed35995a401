// Seeds of the older binary document's readers, made by the converter's own
// writers: LZW blocks from its encoder, runs of values from its serializer
// and vote tables saved by the table itself.
#include "targets/SeedInputs.h"

#include "converter/IStreamSerializer.h"
#include "converter/LZWCodec.h"
#include "converter/VoteTable.h"
#include "foundation/WriteableBufferStream.h"

#include <functional>
#include <random>

namespace {

// Builds repetitive lines and cuts them to size; variety sets how many row numbers recur, e.g.
// variety 5 cycles rows 0 to 4, while the pen number runs line * 7 mod 13.
std::string Text(size_t size, int variety)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "row " + std::to_string(line % variety) + ": pen " + std::to_string(line * 7 % 13) + "\n";
    text.resize(size);
    return text;
}

// The fixed seed makes the bytes the same on every run; each byte is the low 8 bits of one
// generator output.
std::string Noise(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

// The output room is twice the input plus 64, so that blocks that do not shrink still fit; the
// block is then cut to the length the encoder reports.
std::string Compressed(const std::string& data)
{
    std::string block(2 * data.size() + 64, '\0');
    ULONG length = 0;
    ULONG left = 0;
    ZRK::compression(&length, &left, reinterpret_cast<BYTE*>(block.data()), static_cast<ULONG>(block.size()),
                     reinterpret_cast<const BYTE*>(data.data()), static_cast<ULONG>(data.size()), 0);
    block.resize(length);
    return block;
}

void AddLzwSeeds(std::vector<SeedInput>& seeds)
{
    // The last two entries are raw bytes that never pass through the encoder.
    const std::pair<const char*, std::string> blocks[] = {
        {"text.lzw", Compressed(Text(4000, 97))},
        {"one_byte_runs.lzw", Compressed(std::string(30000, '\xFF'))},
        {"noise.lzw", Compressed(Noise(3000, 1))},
        // Enough phrases that the dictionary fills and recycles its leaves.
        {"recycling.lzw", Compressed(Noise(9500, 2))},
        {"short_stored.lzw", "0123456789"},
        {"other_magic_stored.lzw", "\xDE\xAD\xBE\xEF" + Text(60, 5)},
    };
    for (const auto& [name, bytes] : blocks)
        seeds.push_back({"lzw_decoder", name, bytes});
}

// The serializer's scope closes before DetachText, so the text is taken only once the serializer
// is gone; the stream is released after the text is detached.
std::string Written(const std::function<void(ZRK::CSerializer&)>& write)
{
    auto* stream = new CWriteableBufferStream;
    {
        ZRK::CIStreamSerializer serializer(stream);
        write(serializer);
    }
    const CAtlStringA text = stream->DetachText();
    stream->Release();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The operation numbers of the legacy_serializer target.
enum Operation : BYTE { Byte, Word, DWord, Date, Point, Rect, Float, FloatPoint, Color, String, StringBytes, Bytes };

// Each value follows its operation byte, in the order of the enum, as the target reads a run: one
// operation byte, then the form it names.
void AddValueSeeds(std::vector<SeedInput>& seeds)
{
    const std::string everyForm = Written([](ZRK::CSerializer& s) {
        s.PutByte(Byte), s.PutByte(0xA5);
        s.PutByte(Word), s.PutWord(0x1234);
        s.PutByte(DWord), s.PutDWord(0x3A3F85E0);
        s.PutByte(Date), s.PutDate(39448.5);
        s.PutByte(Point), s.PutPoint(tagPOINT{-12, 800});
        s.PutByte(Rect), s.PutRect(tagRECT{10, 10, 110, 60});
        s.PutByte(Float), s.PutFloat(-1.5f);
        s.PutByte(FloatPoint), s.PutFloatPoint(ZRK::CFloatPoint{12.25f, 600.5f});
        s.PutByte(Color), s.PutColor(0x302010);
        s.PutByte(String), s.PutString("Times New Roman");
        s.PutByte(StringBytes), s.PutString("Page 1");
        const BYTE raw[3] = {1, 2, 3};
        // The Bytes form is a count byte followed by that many raw bytes, here 3.
        s.PutByte(Bytes), s.PutByte(3), s.PutBytes(raw, 3);
    });
    // A text as the older format stores it: the 8-bit form, a zero byte, the
    // byte-order mark and the UTF-16 form.
    const std::string bothForms = Written([](ZRK::CSerializer& s) {
        // The word written before these bytes is the array's size, 17, so the target expects 2 +
        // 17 = 19 bytes for each of these values.
        const BYTE stored[] = {'C', 'a', 'f', '?', 0, 0xFF, 0xFE, 'C', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0};
        s.PutByte(String), s.PutWord(sizeof stored), s.PutBytes(stored, sizeof stored);
        // An empty text, to reach a zero length.
        s.PutByte(String), s.PutString("");
        s.PutByte(StringBytes), s.PutWord(sizeof stored), s.PutBytes(stored, sizeof stored);
    });
    const std::string geometry = Written([](ZRK::CSerializer& s) {
        // Twenty pairs whose coordinates grow and take negative values.
        for (int i = 0; i < 20; ++i) {
            s.PutByte(FloatPoint), s.PutFloatPoint(ZRK::CFloatPoint{i * 3.5f, i * -0.75f});
            s.PutByte(Rect), s.PutRect(tagRECT{-i, i, 100 * i, -100 * i});
        }
    });
    // The leading zero byte picks the target's run of values; the vote tables below lead with byte
    // 1.
    seeds.push_back({"legacy_serializer", "every_form.bin", '\0' + everyForm});
    seeds.push_back({"legacy_serializer", "utf16_text.bin", '\0' + bothForms});
    seeds.push_back({"legacy_serializer", "geometry.bin", '\0' + geometry});
}

void AddVoteTableSeeds(std::vector<SeedInput>& seeds)
{
    // Zero entries give a saved empty table.
    for (const int entries : {0, 3, 40}) {
        ZRK::CVoteTable table;
        for (int i = 0; i < entries; ++i) {
            // Keys i * 37 - 20 give -20, 17, 54 and so on, so negative keys are included; the
            // values are spread by the factor 1000003.
            ZRK::CVoteItem item(static_cast<DWORD>(i * 1000003));
            table.GetMap().SetAt(i * 37 - 20, item);
        }
        auto* stream = new CWriteableBufferStream;
        table.Save(stream, true);
        const CAtlStringA text = stream->DetachText();
        stream->Release();
        seeds.push_back({"legacy_serializer", "votes_" + std::to_string(entries) + ".bin",
                         '\1' + std::string(text.GetString(), static_cast<size_t>(text.GetLength()))});
    }
}

} // namespace

// Adds the LZW blocks, the value runs and the vote tables, in that order.
void AddLegacyBinarySeeds(std::vector<SeedInput>& seeds)
{
    AddLzwSeeds(seeds);
    AddValueSeeds(seeds);
    AddVoteTableSeeds(seeds);
}
