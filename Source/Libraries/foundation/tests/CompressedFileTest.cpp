/*
 * Tests the zlib-compressed file layer: the writable stream that deflates what is written into a
 * file, the readable streams over a file or memory that inflate zlib data and pass other bytes
 * through as they stand, and the whole-file helpers compressFile, decompressFile and
 * decompressBytes. Written output is checked against zlib's own compress, against Python's zlib
 * where python3 is present, and by reading it back. Further tests pin down empty and truncated
 * input, the size limit on inflating, clones, write failures reported by Write or Close while the
 * old file survives, and that no temporary files are left behind.
 */
#include "foundation/CompressedFile.h"
#include "foundation/StreamFactory.h"
#include "foundation/WritableCompressedFileStream.h"

#include "Base/PrivateTempFolder.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "foundation/TestSupport/TestStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reference output of zlib's compress at its default level: compressBound gives the largest size
// the output can take, compress lowers size to what it wrote, and the string is cut to that.
std::string Compressed(const std::string& plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                       static_cast<uLong>(plain.size())),
              Z_OK);
    packed.resize(size);
    return packed;
}

// Deterministic noise: the same count and seed give the same bytes every run, the low eight bits
// of each Mersenne Twister draw.
std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Counts entries of the private temporary folder whose names start with ZRKTemp, since rfind at
// position 0 matches only a prefix; the error code keeps a missing folder from throwing, and the
// count is then zero.
size_t FilesInPrivateTemp()
{
    size_t count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PlatformFiles::PrivateTempFolder(), ec))
        if (entry.path().filename().string().rfind("ZRKTemp", 0) == 0)
            ++count;
    return count;
}

// Writes bytes through the compressed write stream and releases it.
void WriteCompressed(const COrvelFilePath& path, const std::string& bytes)
{
    // Feeds the bytes in writes of at most 7000: 200000 bytes go as 28 writes of 7000 and one of
    // 4000; no Close is called, and the tests read the finished file right after the Release.
    IStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateWritableCompressedFileStream(&stream, path), S_OK);
    for (size_t at = 0; at < bytes.size(); at += 7000) {
        const size_t n = std::min<size_t>(7000, bytes.size() - at);
        ASSERT_EQ(stream->Write(bytes.data() + at, static_cast<ULONG>(n), nullptr), S_OK);
    }
    stream->Release();
}

} // namespace

TEST(CompressedFile, WrittenFileIsAZlibStreamForPython)
{
    // Skipped, not failed, where python3 is absent.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    ScratchFolder folder;
    // Half random bytes and half a run of one letter, so the file mixes data that cannot shrink
    // with data that shrinks a great deal.
    const std::string bytes = RandomBytes(100000, 11) + std::string(100000, 'z');
    WriteCompressed(PathIn(folder, "packed"), bytes);
    folder.Write("expected", bytes);
    // Python's zlib.decompress must take the whole file as one zlib stream and give back exactly
    // the expected bytes; the script exits 0 only on a match, and system reports 0 only then.
    const std::string command = "python3 -c 'import zlib,sys; a=zlib.decompress(open(sys.argv[1],\"rb\").read());"
                                " b=open(sys.argv[2],\"rb\").read(); sys.exit(0 if a==b else 1)' '" +
                                folder.U8("packed") + "' '" + folder.U8("expected") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(CompressedFile, PlainFileReadsThroughTheSameCall)
{
    ScratchFolder folder;
    folder.Write("plain.xml", "<a>plain</a>");
    // Taken before the wrapper exists, so any temporary file it created would show as a
    // difference.
    const size_t before = FilesInPrivateTemp();
    {
        // A file that is not compressed is used in place: the wrapper reports its own path back
        // instead of that of a decompressed copy.
        CDecompressedFileWrapper wrapper(PathIn(folder, "plain.xml"));
        EXPECT_FALSE(wrapper.IsCompressed());
        EXPECT_TRUE(wrapper.GetFileName().GetFilePathString() == PathIn(folder, "plain.xml").GetFilePathString());
        EXPECT_EQ(FilesInPrivateTemp(), before) << "no temporary file is left";
    }
    ICompressedStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&stream, PathIn(folder, "plain.xml")), S_OK);
    EXPECT_FALSE(stream->IsCompressedFile());
    EXPECT_EQ(ReadWholeStream(stream), "<a>plain</a>");
    stream->Release();
}

TEST(CompressedFile, EmptyFileIsReadAsAnEmptyPlainFile)
{
    ScratchFolder folder;
    folder.Write("empty", "");
    // An empty file is not decompressed: decompressFile answers false and writes no output, while
    // the stream reads it as empty plain text.
    EXPECT_FALSE(decompressFile(PathIn(folder, "empty"), PathIn(folder, "out")));
    EXPECT_FALSE(folder.Exists("out"));
    ICompressedStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&stream, PathIn(folder, "empty")), S_OK);
    EXPECT_FALSE(stream->IsCompressedFile());
    EXPECT_EQ(ReadWholeStream(stream), "");
    stream->Release();
}

TEST(CompressedFile, NothingWrittenLeavesTheZlibFormOfAnEmptyFile)
{
    ScratchFolder folder;
    WriteCompressed(PathIn(folder, "z"), "");
    // With nothing written, releasing still produces a complete zlib stream, byte for byte what
    // compress makes of zero bytes.
    EXPECT_EQ(folder.Read("z"), Compressed(""));
}

TEST(CompressedFile, LargeRandomDataRoundTrips)
{
    ScratchFolder folder;
    // 350 KiB of random bytes, which deflate cannot shrink, written as 51 pieces of 7000 and one
    // of 1400.
    const std::string bytes = RandomBytes(350 * 1024, 7);
    WriteCompressed(PathIn(folder, "random"), bytes);
    ICompressedStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&stream, PathIn(folder, "random")), S_OK);
    EXPECT_TRUE(stream->IsCompressedFile());
    EXPECT_EQ(ReadWholeStream(stream), bytes);
    stream->Release();
}

TEST(CompressedFile, HighlyCompressibleDataNeedsDoublingsAndStillReadsWhole)
{
    ScratchFolder folder;
    const std::string bytes(3 * 1024 * 1024, 'a'); // expands about a thousandfold
    folder.Write("plain", bytes);
    // compressFile returns 0 on success at level 6; 3 MiB of one letter must pack under 31457
    // bytes, a hundredth of its size, and decompressFile must rebuild all of it.
    EXPECT_EQ(compressFile(PathIn(folder, "plain"), PathIn(folder, "packed"), 6), 0);
    EXPECT_LT(folder.Read("packed").size(), bytes.size() / 100);
    EXPECT_TRUE(decompressFile(PathIn(folder, "packed"), PathIn(folder, "back")));
    EXPECT_EQ(folder.Read("back"), bytes);
}

TEST(CompressedFile, DecompressionStopsAtItsLimit)
{
    // A hostile stream that expands far beyond the limit, which the test
    // lowers so that it runs quickly.
    struct LimitGuard
    {
        // Saves the global limit and puts it back in the destructor, so later tests see the old
        // limit even when an assertion here ends the test early.
        size_t saved = nMaxDecompressedFileSize_G;
        ~LimitGuard() { nMaxDecompressedFileSize_G = saved; }
    } guard;
    // 4 << 20 is 4 MiB.
    nMaxDecompressedFileSize_G = 4 << 20;
    ScratchFolder folder;
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    std::string packed;
    std::string zeros(1 << 20, '\0');
    std::string out(1 << 16, '\0');
    // The input is the limit plus 1 MiB, 5 MiB of zeros, fed 1 MiB at a time; the fifth chunk,
    // starting at 4 MiB, reaches the total and is the one sent with Z_FINISH.
    const size_t total = nMaxDecompressedFileSize_G + (size_t(1) << 20);
    for (size_t fed = 0; fed < total; fed += zeros.size()) {
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(zeros.size());
        const int flush = fed + zeros.size() >= total ? Z_FINISH : Z_NO_FLUSH;
        // Keeps calling deflate while it fills the whole output buffer, since a full buffer means
        // more compressed bytes may still be waiting.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            packed.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    folder.Write("bomb", packed);
    // Inflating past the limit fails the whole call and leaves no partial output file behind.
    EXPECT_FALSE(decompressFile(PathIn(folder, "bomb"), PathIn(folder, "out")));
    EXPECT_FALSE(folder.Exists("out"));
    // Just under the limit still works.
    folder.Write("fits", Compressed(std::string(nMaxDecompressedFileSize_G, 'b')));
    EXPECT_TRUE(decompressFile(PathIn(folder, "fits"), PathIn(folder, "out")));
    EXPECT_EQ(folder.Read("out").size(), nMaxDecompressedFileSize_G);
}

TEST(CompressedFile, ClonesHaveTheirOwnCopies)
{
    ScratchFolder folder;
    WriteCompressed(PathIn(folder, "c"), "0123456789");
    ICompressedStream* stream = nullptr;
    // The third argument starts the stream at offset 2 of the content, so the first read gives '2'
    // and moves the position on to 3.
    ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&stream, PathIn(folder, "c"), 2), S_OK);
    char c = 0;
    ULONG got = 0;
    EXPECT_TRUE(SUCCEEDED(stream->Read(&c, 1, &got)));
    EXPECT_EQ(c, '2');
    IStream* first = nullptr;
    IStream* second = nullptr;
    // Both clones are made after that read, yet each starts at '2', each outlives the original's
    // release, and reading from the first does not move the second.
    EXPECT_EQ(stream->Clone(&first), S_OK);
    EXPECT_EQ(stream->Clone(&second), S_OK);
    stream->Release();
    EXPECT_TRUE(SUCCEEDED(first->Read(&c, 1, &got)));
    EXPECT_EQ(c, '2') << "a clone starts where its original was made";
    first->Release();
    EXPECT_EQ(second->Read(&c, 1, &got), S_OK);
    EXPECT_EQ(c, '2');
    second->Release();
}

TEST(CompressedFile, FailedSaveKeepsTheOldFile)
{
    ScratchFolder folder;
    folder.Write("doc.xml", "old");
    const COrvelFilePath path = PathIn(folder, "doc.xml");
    // A child process whose files may not grow beyond 1000 bytes: the
    // compressed data cannot be written, whatever the privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write over the limit fail with an error instead of killing the
        // child, so the stream has a failure to report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        IStream* stream = nullptr;
        // Every outcome leaves through _exit with its own code, so the child runs no exit handlers
        // of the test framework and never returns into the rest of the test program.
        if (CStreamFactory::CreateWritableCompressedFileStream(&stream, path) != S_OK)
            ::_exit(2);
        if (folder.Read("doc.xml") != "old")
            ::_exit(3); // the target must not be emptied while the stream lives
        // Random bytes do not compress: their deflated form reaches the
        // file, and fails, long before the last write.
        const std::string bytes = RandomBytes(400000, 3);
        HRESULT hr = S_OK;
        // Writes 1000 bytes at a time and stops at the first failed HRESULT; of the 400 writes,
        // code 4 means none of them failed.
        for (size_t at = 0; at < bytes.size() && SUCCEEDED(hr); at += 1000)
            hr = stream->Write(bytes.data() + at, 1000, nullptr);
        stream->Release();
        ::_exit(FAILED(hr) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no stream, 3: target emptied, 4: write error not reported";
    // After the failed save the target still holds its old bytes.
    EXPECT_EQ(folder.Read("doc.xml"), "old");
}

// The last bytes reach the file only when the stream finishes it, so a
// failure there must be answered to whoever closes the stream.
TEST(CompressedFile, FailedFinalWriteIsReportedByClose)
{
    ScratchFolder folder;
    folder.Write("doc.xml", "old");
    // IStream has no Close, so the concrete class is made directly to call it; the final Release
    // ends the object's life.
    auto* stream = new CWritableCompressedFileStream(PathIn(folder, "doc.xml"), 0);
    ASSERT_TRUE(stream->IsReady());
    // Less than one input block: every byte still waits in the stream.
    const std::string bytes = RandomBytes(20000, 5);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    {
        // While the guard holds the file size limit at 1000 bytes, closing must push the 20000
        // buffered random bytes out, and that fails with E_DISK_FULL.
        FileSizeLimitGuard limit(1000);
        ASSERT_TRUE(limit.IsActive());
        EXPECT_EQ(stream->Close(), E_DISK_FULL);
    }
    // The failure sticks: a second Close after the limit is lifted answers the same, a later Write
    // is refused with E_INVALIDARG, and the old content survives.
    EXPECT_EQ(stream->Close(), E_DISK_FULL);
    EXPECT_EQ(stream->Write("x", 1, nullptr), E_INVALIDARG);
    stream->Release();
    EXPECT_EQ(folder.Read("doc.xml"), "old");
}

TEST(CompressedFile, CloseFinishesTheFileOnce)
{
    ScratchFolder folder;
    folder.Write("doc.xml", "old");
    auto* stream = new CWritableCompressedFileStream(PathIn(folder, "doc.xml"), 0);
    ASSERT_TRUE(stream->IsReady());
    ASSERT_EQ(stream->Write("new content", 11, nullptr), S_OK);
    // Close writes the whole compressed file; a second Close succeeds without changing it, and
    // neither the refused Write nor Release alters it.
    EXPECT_EQ(stream->Close(), S_OK);
    EXPECT_EQ(folder.Read("doc.xml"), Compressed("new content"));
    EXPECT_EQ(stream->Close(), S_OK);
    EXPECT_EQ(stream->Write("more", 4, nullptr), E_INVALIDARG);
    stream->Release();
    EXPECT_EQ(folder.Read("doc.xml"), Compressed("new content"));
}

TEST(CompressedFile, ReplacementLeavesNoTemporaryFilesBehind)
{
    ScratchFolder folder;
    folder.Write("doc.xml", "old");
    WriteCompressed(PathIn(folder, "doc.xml"), "new content");
    size_t entries = 0;
    // Any entry other than doc.xml counts as a leftover, and there must be none.
    for (const auto& entry : std::filesystem::directory_iterator(folder.U8()))
        entries += entry.path().filename() == "doc.xml" ? 0 : 1;
    EXPECT_EQ(entries, 0u);
    EXPECT_EQ(folder.Read("doc.xml"), Compressed("new content"));
}

TEST(CompressedFile, WriteStreamRefusesWhatItDoesNotImplement)
{
    ScratchFolder folder;
    IStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateWritableCompressedFileStream(&stream, PathIn(folder, "x")), S_OK);
    char c;
    ULONG n;
    EXPECT_EQ(stream->Read(&c, 1, &n), E_NOTIMPL);
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, 0), E_NOTIMPL);
    IStream* clone = nullptr;
    EXPECT_EQ(stream->Clone(&clone), E_NOTIMPL);
    stream->Release();
    // Starts as a non-null value, so the check below shows that a failed open sets it to null.
    ICompressedStream* missing = reinterpret_cast<ICompressedStream*>(1);
    EXPECT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&missing, PathIn(folder, "absent")), E_FAIL);
    EXPECT_EQ(missing, nullptr);
}

// The memory form answers as the file form does, for compressed bytes, for
// bytes read as they stand, and for a stream cut short.
TEST(CompressedFile, BytesInMemoryReadAsTheSameFile)
{
    ScratchFolder folder;
    const std::string plain = RandomBytes(5000, 11);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool compressed;
        std::string content;
    };
    const std::string packed = Compressed(plain);
    // The cut-short case is the first half of a zlib stream; it is read as plain bytes as they
    // stand, so its content is those truncated bytes themselves.
    const Case cases[] = {
        {"compressed", packed, true, plain},
        {"plain", "<a>plain</a>", false, "<a>plain</a>"},
        {"cut short", packed.substr(0, packed.size() / 2), false, packed.substr(0, packed.size() / 2)},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases) {
        folder.Write("file", c.bytes);
        ICompressedStream* fromFile = nullptr;
        ICompressedStream* fromMemory = nullptr;
        ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&fromFile, PathIn(folder, "file")), S_OK);
        ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnMemory(&fromMemory, c.bytes.data(), c.bytes.size()),
                  S_OK);
        EXPECT_EQ(fromFile->IsCompressedFile(), c.compressed) << c.name;
        EXPECT_EQ(fromMemory->IsCompressedFile(), c.compressed) << c.name;
        STATSTG fileStat{};
        STATSTG memoryStat{};
        // Stat reports the content's size, the inflated length in the compressed case, and memory
        // and file must agree on it.
        EXPECT_TRUE(SUCCEEDED(fromFile->Stat(&fileStat, STATFLAG_NONAME)));
        EXPECT_TRUE(SUCCEEDED(fromMemory->Stat(&memoryStat, STATFLAG_NONAME)));
        EXPECT_EQ(memoryStat.cbSize.QuadPart, fileStat.cbSize.QuadPart) << c.name;
        EXPECT_EQ(memoryStat.cbSize.QuadPart, c.content.size()) << c.name;

        IStream* clone = nullptr;
        // The clone is made before either stream is read and is read to its end in 700-byte pieces
        // until Read stops answering S_OK, after the original has already been drained.
        ASSERT_EQ(fromMemory->Clone(&clone), S_OK);
        EXPECT_EQ(ReadWholeStream(fromMemory), c.content) << c.name;
        EXPECT_EQ(ReadWholeStream(fromFile), c.content) << c.name;
        std::string again;
        char chunk[700];
        ULONG got = 0;
        while (clone->Read(chunk, sizeof chunk, &got) == S_OK)
            again.append(chunk, got);
        EXPECT_EQ(again, c.content) << c.name;

        // A seek past the end fails on both and leaves nothing to read.
        LARGE_INTEGER beyond;
        // One byte past the end of the content; memory and file must answer the seek alike,
        // whatever they answer, and the memory stream then reads nothing.
        beyond.QuadPart = static_cast<LONGLONG>(c.content.size()) + 1;
        EXPECT_EQ(fromMemory->Seek(beyond, STREAM_SEEK_SET, nullptr), fromFile->Seek(beyond, STREAM_SEEK_SET, nullptr));
        EXPECT_EQ(fromMemory->Read(chunk, 1, &got), S_FALSE);
        clone->Release();
        fromFile->Release();
        fromMemory->Release();
    }
}

namespace {

// Text that compresses well with stretches of random bytes between, so that
// zlib both matches and emits literals across its block boundaries.
std::string MixedBytes(size_t count)
{
    // Seeded with 17 so the mix is the same every run: in about one round of three a run of up to
    // 2999 random bytes is added, otherwise up to 199 copies of a short point element with a
    // varying x; the result is then cut to count.
    std::string bytes;
    std::mt19937 generator(17);
    while (bytes.size() < count) {
        if (generator() % 3 == 0)
            bytes += RandomBytes(generator() % 3000, generator());
        else
            for (int i = 0, n = int(generator() % 200); i < n; ++i)
                bytes += "<pt x=\"" + std::to_string(generator() % 2000) + ".25\" y=\"17.50\"/>";
    }
    bytes.resize(count);
    return bytes;
}

} // namespace

// However the bytes are cut into writes, the file is byte for byte what
// compress2 at the default level makes of the whole, and Python's zlib reads
// it back.
TEST(CompressedFile, EveryPieceSizeGivesTheBytesOfCompress2)
{
    ScratchFolder folder;
    // 1 MiB plus 4321 bytes, so most piece sizes end in a short last write; the 1 MiB piece gives
    // one full write and one of 4321.
    const std::string plain = MixedBytes((size_t(1) << 20) + 4321);
    const std::string expected = Compressed(plain);
    folder.Write("plain.bin", plain);
    const bool python = std::system("command -v python3 >/dev/null 2>&1") == 0;
    // Sizes from one byte to 1 MiB, with one below, at and above 4096 and 65536; each must yield
    // exactly the bytes compress makes of the whole input.
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(100), size_t(4095), size_t(4096),
                         size_t(65535), size_t(65536), size_t(65537), size_t(200000), size_t(1) << 20}) {
        const std::string name = "piece-" + std::to_string(piece) + ".z";
        IStream* stream = nullptr;
        ASSERT_EQ(CStreamFactory::CreateWritableCompressedFileStream(&stream, PathIn(folder, name)), S_OK);
        for (size_t at = 0; at < plain.size(); at += piece) {
            const size_t n = std::min(piece, plain.size() - at);
            ULONG written = 0;
            ASSERT_EQ(stream->Write(plain.data() + at, static_cast<ULONG>(n), &written), S_OK);
            ASSERT_EQ(written, n);
        }
        stream->Release();
        EXPECT_EQ(folder.Read(name), expected) << "pieces of " << piece;

        ICompressedStream* reader = nullptr;
        ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&reader, PathIn(folder, name)), S_OK);
        EXPECT_EQ(ReadWholeStream(reader), plain) << "pieces of " << piece;
        reader->Release();
        // Only the Python check depends on python3; the comparison with compress and the read-back
        // run either way.
        if (python) {
            const std::string command =
                "python3 -c 'import zlib,sys; a=zlib.decompress(open(sys.argv[1],\"rb\").read());"
                " b=open(sys.argv[2],\"rb\").read(); sys.exit(0 if a==b else 1)' '" +
                folder.U8(name) + "' '" + folder.U8("plain.bin") + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << "pieces of " << piece;
        }
    }
}

// Every header zlib writes (each level and window size) still reads; bytes
// that cannot open a stream are refused without being inflated.
TEST(CompressedFile, StreamHeadersOfEveryLevelAndWindowRead)
{
    const std::string plain = RandomBytes(3000, 5) + std::string(3000, 'a');
    for (int level = 0; level <= 9; ++level) {
        for (int window = 9; window <= 15; ++window) {
            z_stream z{};
            // Every level from 0 to 9 with every window of 9 to 15 bits, at memory level 8.
            ASSERT_EQ(deflateInit2(&z, level, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY), Z_OK);
            // deflateBound sizes the buffer for the whole output, so a single Z_FINISH call must
            // reach Z_STREAM_END; the buffer is then cut to total_out.
            std::vector<BYTE> packed(deflateBound(&z, static_cast<uLong>(plain.size())));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
            z.avail_in = static_cast<uInt>(plain.size());
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
            packed.resize(z.total_out);
            deflateEnd(&z);
            EXPECT_TRUE(HasZlibHeader(packed.data(), packed.size())) << level << " " << window;
            std::vector<BYTE> out;
            ASSERT_TRUE(decompressBytes(packed.data(), packed.size(), out)) << level << " " << window;
            EXPECT_EQ(std::string(out.begin(), out.end()), plain) << level << " " << window;
        }
    }
    // Inputs that must fail the header check; decompressBytes must refuse each and empty out,
    // which starts with three elements so the clearing shows.
    for (const std::string& bytes : {std::string("<svg/>"), std::string("x"), std::string("\x78\x00", 2),
                                     std::string("\x88\x1c\x00\x00", 4), std::string("\xef\xbb\xbf<a/>")}) {
        EXPECT_FALSE(HasZlibHeader(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size())) << bytes;
        std::vector<BYTE> out{1, 2, 3};
        EXPECT_FALSE(decompressBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), out)) << bytes;
        EXPECT_TRUE(out.empty());
    }
}
