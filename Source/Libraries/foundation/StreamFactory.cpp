/*
 * Builds the engine's streams behind IStream, IStreamOnBuffer and ICompressedStream. Each factory
 * first returns E_POINTER for a null out pointer, then creates the concrete stream with new. For
 * file and compressed streams it passes the stream to HandOut, which stores it in the out pointer,
 * or releases it, nulls the pointer and fails when the stream says it did not open. Plain file
 * streams get their path as UTF-8 through FilePathUtf8, while the compressed streams take the path
 * object itself. The shorter overloads forward with a start position of 0.
 */
#include "foundation/StreamFactory.h"

#include "foundation/FilePathText.h"
#include "foundation/ReadableCompressedStreamOnFile.h"
#include "foundation/ReadableStreamOnFile.h"
#include "foundation/WritableCompressedFileStream.h"
#include "foundation/WritableFileStream.h"
#include "foundation/WriteableBufferStream.h"

std::string FilePathUtf8(const COrvelFilePath& path)
{
    const CAtlString text = path.GetFilePathString();
    // The length is passed explicitly, so the conversion takes the whole text of the path rather
    // than stopping at a terminator.
    return FilePathText::ToUtf8(text.GetString(), static_cast<size_t>(text.GetLength()));
}

namespace {

// Hands the stream out when it is ready, else destroys it.
template <typename TInterface, typename TStream>
HRESULT HandOut(TInterface** ppStream, TStream* stream, bool ready)
{
    // ready is the stream's own IsOpened or IsReady answer, read after construction, so a stream
    // that failed to open is released here and the caller never receives it.
    if (!ready) {
        stream->Release();
        *ppStream = nullptr;
        return E_FAIL;
    }
    *ppStream = stream;
    return S_OK;
}

} // namespace

HRESULT CStreamFactory::CreateReadableStreamOnFile(IStream** ppStream, const COrvelFilePath& path)
{
    return CreateReadableStreamOnFile(ppStream, path, 0);
}

HRESULT CStreamFactory::CreateReadableStreamOnFile(IStream** ppStream, const COrvelFilePath& path,
                                                   ULONGLONG startPosition)
{
    if (ppStream == nullptr)
        return E_POINTER;
    auto* stream = new CReadableStreamOnFile(FilePathUtf8(path), startPosition);
    // The start position given here is passed to the reader's constructor.
    return HandOut(ppStream, stream, stream->IsOpened());
}

HRESULT CStreamFactory::CreateWritableFileStream(IStream** ppStream, const COrvelFilePath& path)
{
    return CreateWritableFileStream(ppStream, path, 0);
}

HRESULT CStreamFactory::CreateWritableFileStream(IStream** ppStream, const COrvelFilePath& path, ULONGLONG)
{
    if (ppStream == nullptr)
        return E_POINTER;
    auto* stream = new CWritableFileStream(FilePathUtf8(path));
    return HandOut(ppStream, stream, stream->IsOpened());
}

HRESULT CStreamFactory::CreateWritableBufferStream(IStreamOnBuffer** ppStream)
{
    if (ppStream == nullptr)
        return E_POINTER;
    *ppStream = new CWriteableBufferStream();
    return S_OK;
}

HRESULT CStreamFactory::CreateWritableCompressedFileStream(IStream** ppStream, const COrvelFilePath& path)
{
    return CreateWritableCompressedFileStream(ppStream, path, 0);
}

HRESULT CStreamFactory::CreateWritableCompressedFileStream(IStream** ppStream, const COrvelFilePath& path,
                                                           ULONGLONG startPosition)
{
    if (ppStream == nullptr)
        return E_POINTER;
    // An empty path is refused before anything is constructed, with the out pointer nulled as on
    // every other failure.
    if (path.IsEmptyPath()) {
        *ppStream = nullptr;
        return E_FAIL;
    }
    auto* stream = new CWritableCompressedFileStream(path, startPosition);
    return HandOut(ppStream, stream, stream->IsReady());
}

HRESULT CStreamFactory::CreateReadableCompressedStreamOnFile(ICompressedStream** ppStream, const COrvelFilePath& path)
{
    if (ppStream == nullptr)
        return E_POINTER;
    // The existence test runs before forwarding, so a missing file fails without constructing a
    // reader.
    if (!path.FileExists()) {
        *ppStream = nullptr;
        return E_FAIL;
    }
    return CreateReadableCompressedStreamOnFile(ppStream, path, 0);
}

HRESULT CStreamFactory::CreateReadableCompressedStreamOnFile(ICompressedStream** ppStream, const COrvelFilePath& path,
                                                             ULONGLONG startPosition)
{
    if (ppStream == nullptr)
        return E_POINTER;
    auto* stream = new CReadableCompressedStreamOnFile(path, startPosition);
    return HandOut(ppStream, stream, stream->IsReady());
}

HRESULT CStreamFactory::CreateReadableCompressedStreamOnMemory(ICompressedStream** ppStream, const void* data,
                                                               size_t size)
{
    if (ppStream == nullptr)
        return E_POINTER;
    // Null data is accepted only with size 0: for example (nullptr, 0) passes this test and yields
    // an empty copy, and the stream's IsReady then decides the result.
    if (data == nullptr && size > 0) {
        *ppStream = nullptr;
        return E_INVALIDARG;
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The bytes are copied into a shared, read-only vector, so the caller's buffer may be freed as
    // soon as this returns.
    auto copy = std::make_shared<const std::vector<BYTE>>(bytes, bytes + size);
    // The same reader class as for files serves memory, through the constructor that takes the
    // shared vector, reading from position 0.
    auto* stream = new CReadableCompressedStreamOnFile(std::move(copy), 0);
    return HandOut(ppStream, stream, stream->IsReady());
}
