// A page of 20 000 ink strokes of 100 points each, written through the XML
// writer, read back through the element reader, and written compressed.
// Each benchmark also times its reference in the same run and reports the
// ratio: formatting the same numbers with std::to_chars straight into a
// buffer (the limit of any writer), zlib's compress2 at the level the
// compressed-file writer uses, and the writer into a string followed by
// compress2 for the whole save.
#include "BenchMain.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/StreamFactory.h"
#include "foundation/XMLElementReader.h"

#include "Base/PrivateTempFolder.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStrokes = 20000;
constexpr int kPoints = 100;

float PointX(int stroke, int point)
{
    return float(stroke % 800) + float(point) * 0.37f;
}
float PointY(int stroke, int point)
{
    return float(stroke % 600) + float(point) * 0.21f;
}

// Processor time of this (single-threaded) process, so that the ratios hold
// on a busy machine; page faults of fresh buffers count, as they should.
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double SecondsFor(auto&& fn)
{
    const double t0 = CpuSeconds();
    fn();
    return CpuSeconds() - t0;
}

void WritePage(IORVELXMLWriter* writer)
{
    CantFail(writer->OutputXMLHeader());
    CantFail(writer->startElement("page"));
    for (int s = 0; s < kStrokes; ++s) {
        CantFail(writer->startElement("stroke"));
        CantFail(writer->WriteLongAttribute("id", s));
        CantFail(writer->WriteColorAttribute("stroke", 0x000000FF));
        CantFail(writer->WriteFloatAttribute("stroke-width", 2.0f));
        for (int p = 0; p < kPoints; ++p) {
            CantFail(writer->startElement("pt"));
            CantFail(writer->WriteFloatAttribute("x", PointX(s, p)));
            CantFail(writer->WriteFloatAttribute("y", PointY(s, p)));
            CantFail(writer->endElement("pt"));
        }
        CantFail(writer->endElement("stroke"));
    }
    CantFail(writer->endElement("page"));
}

std::string WritePageToString()
{
    IORVELXMLWriter* writer = nullptr;
    CantFail(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer));
    WritePage(writer);
    const CAtlStringA text = writer->get_output();
    writer->Release();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The same bytes, formatted with to_chars into a buffer large enough.
size_t FormatPageDirectly(char* buffer)
{
    char* at = buffer;
    auto put = [&at](const char* text, size_t n) {
        std::memcpy(at, text, n);
        at += n;
    };
    auto putFloat = [&at](float value) { at = std::to_chars(at, at + 32, value, std::chars_format::fixed, 2).ptr; };
    static const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><page>";
    put(kHeader, sizeof kHeader - 1);
    for (int s = 0; s < kStrokes; ++s) {
        put("<stroke id=\"", 12);
        at = std::to_chars(at, at + 16, s).ptr;
        put("\" stroke=\"#ff0000\" stroke-width=\"", 33);
        putFloat(2.0f);
        put("\">", 2);
        for (int p = 0; p < kPoints; ++p) {
            put("<pt x=\"", 7);
            putFloat(PointX(s, p));
            put("\" y=\"", 5);
            putFloat(PointY(s, p));
            put("\"/>", 3);
        }
        put("</stroke>", 9);
    }
    put("</page>", 7);
    return static_cast<size_t>(at - buffer);
}

const std::string& Page()
{
    static const std::string page = WritePageToString();
    return page;
}

// The writer against the same bytes formatted with to_chars into a fresh
// buffer of the page's size: both pay for the first touch of their memory.
void BM_WritePage(benchmark::State& state)
{
    const size_t capacity = Page().size() + 4096;
    double writerBest = 1e9, limitBest = 1e9;
    size_t bytes = 0;
    // The bytes are compared once, before and outside the timing.
    bool same = true;
    {
        std::unique_ptr<char[]> buffer(new char[capacity]);
        const size_t direct = FormatPageDirectly(buffer.get());
        same = direct == Page().size() && std::memcmp(buffer.get(), Page().data(), direct) == 0;
    }
    for (auto _ : state) {
        // The writer's work ends with get_output handing out the text.
        writerBest = std::min(writerBest, SecondsFor([&] {
                                  IORVELXMLWriter* writer = nullptr;
                                  CantFail(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer));
                                  WritePage(writer);
                                  bytes = static_cast<size_t>(writer->get_output().GetLength());
                                  writer->Release();
                              }));
        size_t direct = 0;
        limitBest = std::min(limitBest, SecondsFor([&] {
                                 std::unique_ptr<char[]> buffer(new char[capacity]);
                                 direct = FormatPageDirectly(buffer.get());
                                 benchmark::DoNotOptimize(buffer.get());
                             }));
        same = same && direct == bytes;
    }
    if (!same)
        state.SkipWithError("the direct formatting differs from the writer's output");
    const double mb = double(bytes) / 1e6;
    state.counters["page_MB"] = mb;
    state.counters["writer_MBps"] = mb / writerBest;
    state.counters["to_chars_MBps"] = mb / limitBest;
    state.counters["writer_over_limit"] = limitBest / writerBest;
}

void BM_ParsePage(benchmark::State& state)
{
    const std::string& page = Page();
    double parseBest = 1e9, readBest = 1e9;
    double sum = 0;
    for (auto _ : state) {
        TiXmlDocument document;
        parseBest = std::min(parseBest,
                             SecondsFor([&] { CantFail(InitializeTiXmlDocumentFromText(&document, page.c_str())); }));
        readBest = std::min(readBest, SecondsFor([&] {
                                CAtlArray<TiXmlElement*> strokes;
                                CantFail(
                                    CXMLElementReader::GetNamedChildNodes(document.RootElement(), strokes, "/stroke"));
                                for (UINT i = 0; i < strokes.GetCount(); ++i)
                                    for (TiXmlElement* pt = strokes[i]->FirstChildElement(); pt;
                                         pt = pt->NextSiblingElement()) {
                                        sum += CXMLElementReader::FloatAttributeOr(pt, "x", 0.0f) +
                                               CXMLElementReader::FloatAttributeOr(pt, "y", 0.0f);
                                    }
                            }));
    }
    benchmark::DoNotOptimize(sum);
    const double mb = double(page.size()) / 1e6;
    state.counters["parse_MBps"] = mb / parseBest;
    state.counters["getters_MBps"] = mb / readBest;
    state.counters["total_MBps"] = mb / (parseBest + readBest);
}

// A scratch file for the compressed writers, removed with its folder.
struct ScratchFile
{
    std::string folder = PlatformFiles::PrivateTempFolder() + "/bench-xml";
    std::string file = folder + "/page.xml";
    COrvelFilePath path{CAtlString(FilePathText::FromUtf8(file).c_str())};
    ScratchFile() { std::filesystem::create_directories(folder); }
    ~ScratchFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Read() const
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

std::string Compress2(const std::string& bytes)
{
    std::string packed(compressBound(static_cast<uLong>(bytes.size())), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);
    return packed;
}

// The page's bytes through the compressed-file stream in the XML writer's
// 64 KiB pieces, against compress2 of the same bytes in memory. Processor
// time: the stream's fsync waits for the disk, which is not the work timed.
void BM_CompressedFileWrite(benchmark::State& state)
{
    const std::string& page = Page();
    const ScratchFile scratch;
    double streamBest = 1e9, zlibBest = 1e9;
    std::string packed;
    for (auto _ : state) {
        streamBest = std::min(streamBest, SecondsFor([&] {
                                  IStream* stream = nullptr;
                                  CantFail(CStreamFactory::CreateWritableCompressedFileStream(&stream, scratch.path));
                                  constexpr size_t kPiece = 64 * 1024;
                                  for (size_t at = 0; at < page.size(); at += kPiece) {
                                      const size_t n = std::min(kPiece, page.size() - at);
                                      CantFail(stream->Write(page.data() + at, static_cast<ULONG>(n), nullptr));
                                  }
                                  stream->Release();
                              }));
        zlibBest = std::min(zlibBest, SecondsFor([&] { packed = Compress2(page); }));
    }
    if (scratch.Read() != packed)
        state.SkipWithError("the compressed file differs from compress2's bytes");
    const double mb = double(page.size()) / 1e6;
    state.counters["file_MB"] = double(packed.size()) / 1e6;
    state.counters["stream_MBps"] = mb / streamBest;
    state.counters["compress2_MBps"] = mb / zlibBest;
    state.counters["stream_over_compress2"] = zlibBest / streamBest;
}

// The whole save: the writer straight into a compressed file, against the
// writer into a string followed by compress2.
void BM_WholeSave(benchmark::State& state)
{
    const ScratchFile scratch;
    double saveBest = 1e9, referenceBest = 1e9;
    std::string packed;
    for (auto _ : state) {
        saveBest = std::min(saveBest, SecondsFor([&] {
                                IORVELXMLWriter* writer = nullptr;
                                CantFail(IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, scratch.path));
                                WritePage(writer);
                                writer->Release();
                            }));
        referenceBest = std::min(referenceBest, SecondsFor([&] { packed = Compress2(WritePageToString()); }));
    }
    if (scratch.Read() != packed)
        state.SkipWithError("the saved file differs from compress2's bytes");
    const double mb = double(Page().size()) / 1e6;
    state.counters["save_MBps"] = mb / saveBest;
    state.counters["string_compress2_MBps"] = mb / referenceBest;
    state.counters["save_over_string_compress2"] = referenceBest / saveBest;
}

} // namespace

BENCHMARK(BM_WritePage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePage)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressedFileWrite)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSave)->Iterations(3)->Unit(benchmark::kMillisecond);

VANTRICA_BENCHMARK_MAIN();
