/*
 * Gives read-only access to the storages and streams of an OLE compound file through libgsf. Open
 * checks the file's signature, stats it, starts libgsf once and wraps the root directory. Every
 * storage opened from that root shares one File that holds the file's size, which caps how many
 * bytes any read may claim. OpenStream reads a whole stream into memory, OpenStorage wraps a child
 * directory, and CopyTo walks the tree into another storage. The Create calls and every write mode
 * are refused.
 */
#include "foundation/CompoundFileStorage.h"

#include "foundation/FilePathText.h"
#include "foundation/ReadableStreamOnMemory.h"

#include <gsf/gsf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Base/SanitizerBuild.h"
#if defined(VANTRICA_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// IsStorageFile compares a file's first eight bytes with these.
constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// CopyInto treats nesting deeper than this as a damaged file, so a directory that nests without
// end cannot deepen the recursion without limit.
constexpr int kMostNestedStorages = 32;
// ReadWhole reads in pieces of at most this many bytes.
constexpr size_t kCopyPiece = 64 * 1024;

// call_once runs gsf_init a single time, even when several threads open files at once.
void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Turns the errno of open or stat into a storage result: a missing file or path part is not found,
// lack of memory is reported as such, and everything else is access denied.
HRESULT OpenFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return STG_E_FILENOTFOUND;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return STG_E_ACCESSDENIED;
    }
}

// Whether the child is a storage: libgsf answers -1 children for a stream.
bool IsStorage(GsfInput* child)
{
    return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

// Reads the whole stream, which holds at most nMost bytes.
HRESULT ReadWhole(GsfInput* input, ULONGLONG nMost, std::vector<BYTE>& bytes)
{
    // The size a damaged directory claims is checked before any allocation. For example, a
    // 1,000-byte file whose directory claims a 5,000-byte stream fails here. The 32-bit cap keeps
    // the size within the ULONG that CopyInto passes to WriteAllToStream.
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || static_cast<ULONGLONG>(size) > nMost || static_cast<ULONGLONG>(size) > 0xFFFFFFFFu)
        return STG_E_DOCFILECORRUPT;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    // Reads from the stream's start, whatever position earlier reads left.
    if (gsf_input_seek(input, 0, G_SEEK_SET))
        return STG_E_DOCFILECORRUPT;
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t piece = std::min(kCopyPiece, bytes.size() - done);
        // Null means the stream ended before its stated size, which counts as corruption.
        if (gsf_input_read(input, piece, bytes.data() + done) == nullptr)
            return STG_E_DOCFILECORRUPT;
        done += piece;
    }
    return S_OK;
}

} // namespace

// The file under a tree of storages: its size bounds what its streams may
// hold.
struct CCompoundFileStorage::File
{
    // Taken from stat when the root is opened; the same value is shared by the whole tree through
    // the shared_ptr.
    ULONGLONG nSize = 0;
};

// Returns S_OK on a signature match, S_FALSE for a shorter file or other bytes, and an error when
// the file cannot be opened or read.
HRESULT CCompoundFileStorage::IsStorageFile(const char* utf8Path)
{
    if (utf8Path == nullptr)
        return STG_E_INVALIDNAME;
    const int descriptor = ::open(utf8Path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return OpenFailure(errno);
    BYTE head[sizeof kSignature] = {};
    size_t have = 0;
    HRESULT hr = S_OK;
    while (have < sizeof head) {
        const ssize_t got = ::read(descriptor, head + have, sizeof head - have);
        // An interrupted read is retried; end of file leaves have short, which gives S_FALSE.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            hr = STG_E_ACCESSDENIED;
            break;
        }
        if (got == 0)
            break;
        have += static_cast<size_t>(got);
    }
    ::close(descriptor);
    if (FAILED(hr))
        return hr;
    return have == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0 ? S_OK : S_FALSE;
}

HRESULT CCompoundFileStorage::Open(const char* utf8Path, CCompoundFileStorage** ppStorage)
{
    if (ppStorage == nullptr)
        return E_POINTER;
    *ppStorage = nullptr;
    const HRESULT kind = IsStorageFile(utf8Path);
    if (FAILED(kind))
        return kind;
    // A file that can be read but is not a compound file gives STG_E_FILEALREADYEXISTS.
    if (kind != S_OK)
        return STG_E_FILEALREADYEXISTS;
    struct stat info = {};
    if (::stat(utf8Path, &info) != 0)
        return OpenFailure(errno);
    if (!S_ISREG(info.st_mode))
        return STG_E_ACCESSDENIED;

    InitializeLibrary();
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(utf8Path, &error);
    if (input == nullptr) {
        g_clear_error(&error);
        return STG_E_ACCESSDENIED;
    }
    GsfInfile* infile = nullptr;
    {
#if defined(VANTRICA_LEAK_CHECKED)
        // libgsf's reader, given a directory that names an entry beyond its
        // own list, gives up without freeing the entries read so far (about
        // a hundred bytes per damaged file). That is the library's, so the
        // leak checker does not count what the reader allocates here; the
        // reader itself is released with this storage.
        __lsan::ScopedDisabler libraryLeaks;
#endif
        infile = gsf_infile_msole_new(input, &error);
    }
    // The local reference to the input is dropped whether or not the reader was made.
    g_object_unref(input);
    if (infile == nullptr) {
        g_clear_error(&error);
        return STG_E_DOCFILECORRUPT;
    }
    auto file = std::make_shared<File>();
    file->nSize = static_cast<ULONGLONG>(info.st_size);
    *ppStorage = new CCompoundFileStorage(std::move(file), infile);
    return S_OK;
}

CCompoundFileStorage::CCompoundFileStorage(std::shared_ptr<File> file, _GsfInfile* pInfile)
    : m_file(std::move(file)), m_pInfile(pInfile)
{}

CCompoundFileStorage::~CCompoundFileStorage()
{
    g_object_unref(m_pInfile);
}

// Searches the entries one by one, comparing names in UTF-16 through StorageNamesEqual. A child it
// returns carries a reference that the caller must unref. The first entry whose name matches
// decides the result, even when its child cannot be opened.
void* CCompoundFileStorage::FindChild(LPCOLESTR pwcsName, bool& bStorage) const
{
    bStorage = false;
    if (pwcsName == nullptr)
        return nullptr;
    const int count = gsf_infile_num_children(m_pInfile);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(m_pInfile, i);
        if (name == nullptr || !StorageNamesEqual(FilePathText::FromUtf8(name).c_str(), pwcsName))
            continue;
        GsfInput* child = gsf_infile_child_by_index(m_pInfile, i);
        if (child == nullptr)
            return nullptr;
        bStorage = IsStorage(child);
        return child;
    }
    return nullptr;
}

HRESULT CCompoundFileStorage::CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream** ppstm)
{
    if (ppstm != nullptr)
        *ppstm = nullptr;
    return STG_E_ACCESSDENIED;
}

HRESULT CCompoundFileStorage::OpenStream(LPCOLESTR pwcsName, void*, DWORD grfMode, DWORD, IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_POINTER;
    *ppstm = nullptr;
    // Write modes are refused because nothing here can write.
    if ((grfMode & (STGM_WRITE | STGM_READWRITE)) != 0)
        return STG_E_ACCESSDENIED;
    bool bStorage = false;
    auto* child = static_cast<GsfInput*>(FindChild(pwcsName, bStorage));
    // A storage requested as a stream, and a missing name, both give not found. A reference
    // already taken is released first.
    if (child == nullptr || bStorage) {
        if (child != nullptr)
            g_object_unref(child);
        return STG_E_FILENOTFOUND;
    }
    auto bytes = std::make_shared<std::vector<BYTE>>();
    // No stream can hold more bytes than the file itself.
    const HRESULT hr = ReadWhole(child, m_file->nSize, *bytes);
    g_object_unref(child);
    if (FAILED(hr))
        return hr;
    *ppstm = new CReadableStreamOnMemory(std::move(bytes), 0);
    return S_OK;
}

HRESULT CCompoundFileStorage::CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage** ppstg)
{
    if (ppstg != nullptr)
        *ppstg = nullptr;
    return STG_E_ACCESSDENIED;
}

HRESULT CCompoundFileStorage::OpenStorage(LPCOLESTR pwcsName, IStorage*, DWORD grfMode, void*, DWORD,
                                          IStorage** ppstg)
{
    if (ppstg == nullptr)
        return E_POINTER;
    *ppstg = nullptr;
    if ((grfMode & (STGM_WRITE | STGM_READWRITE)) != 0)
        return STG_E_ACCESSDENIED;
    bool bStorage = false;
    auto* child = static_cast<GsfInput*>(FindChild(pwcsName, bStorage));
    if (child == nullptr || !bStorage) {
        if (child != nullptr)
            g_object_unref(child);
        return STG_E_FILENOTFOUND;
    }
    *ppstg = new CCompoundFileStorage(m_file, GSF_INFILE(child));
    return S_OK;
}

HRESULT CCompoundFileStorage::CopyTo(DWORD ciidExclude, const IID*, void* snbExclude, IStorage* pstgDest)
{
    if (pstgDest == nullptr)
        return E_POINTER;
    // Exclusion lists are not supported.
    if (ciidExclude != 0 || snbExclude != nullptr)
        return STG_E_INVALIDFLAG;
    // One budget serves the whole copy, so the streams together cannot exceed the file's size. For
    // example, with a 10,000-byte file and two 6,000-byte streams, the second read is allowed only
    // 4,000 bytes and fails as corrupt.
    ULONGLONG nBytesLeft = m_file->nSize;
    return CopyInto(pstgDest, 0, nBytesLeft);
}

HRESULT CCompoundFileStorage::CopyInto(IStorage* pDestination, int depth, ULONGLONG& nBytesLeft) const
{
    if (depth > kMostNestedStorages)
        return STG_E_DOCFILECORRUPT;
    const int count = gsf_infile_num_children(m_pInfile);
    for (int i = 0; i < count; ++i) {
        const char* utf8Name = gsf_infile_name_by_index(m_pInfile, i);
        GsfInput* child = gsf_infile_child_by_index(m_pInfile, i);
        // One unreadable entry stops the whole copy.
        if (utf8Name == nullptr || child == nullptr) {
            if (child != nullptr)
                g_object_unref(child);
            return STG_E_DOCFILECORRUPT;
        }
        const std::u16string name = FilePathText::FromUtf8(utf8Name);
        // Destination entries are created, or replaced when they already exist.
        constexpr DWORD kNewMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        HRESULT hr = S_OK;
        if (IsStorage(child)) {
            IStorage* target = nullptr;
            hr = pDestination->CreateStorage(name.c_str(), kNewMode, 0, 0, &target);
            if (SUCCEEDED(hr)) {
                // Lives on the stack for the copy; nobody counts it.
                CCompoundFileStorage inner(m_file, GSF_INFILE(child));
                // The destructor of inner releases the infile it holds, so this extra reference
                // keeps the unref below balanced.
                g_object_ref(child);
                hr = inner.CopyInto(target, depth + 1, nBytesLeft);
                target->Release();
            }
        } else {
            std::vector<BYTE> bytes;
            hr = ReadWhole(child, nBytesLeft, bytes);
            if (SUCCEEDED(hr)) {
                // The budget shrinks by what was read, before the write is tried.
                nBytesLeft -= bytes.size();
                IStream* target = nullptr;
                hr = pDestination->CreateStream(name.c_str(), kNewMode, 0, 0, &target);
                if (SUCCEEDED(hr)) {
                    ULONGLONG written = 0;
                    // An empty stream is created but nothing is written to it.
                    if (!bytes.empty())
                        hr = WriteAllToStream(target, bytes.data(), static_cast<ULONG>(bytes.size()), written);
                    target->Release();
                }
            }
        }
        g_object_unref(child);
        // Copying stops at the first failure; entries already copied stay in the destination.
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
