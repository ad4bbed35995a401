/*
 * Creates and frees CGalleryMemory blocks, all backed by malloc or calloc, and keeps every live
 * block in a process-wide registry that IsManagedMemory searches. Every creation path ends in
 * NewBlock, which makes the record with CGalleryAllocator and registers it. DeleteInstance
 * unregisters a block before freeing it, so a lookup holding the lock never reads a freed base. An
 * atomic count mirrors the registry's size, so a lookup skips the lock when no block exists.
 */
#include "gallery/text/GalleryMemory.h"

#include "foundation/FilePathText.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/GalleryConstants.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The registered blocks. Every gallery thread frees strings, so the list has
// a lock of its own; the count lets the common case, no block at all, skip
// it.
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<CGalleryMemory*>& Registry()
{
    // Allocated once and never deleted, so the registry stays usable however late a block is
    // freed.
    static std::vector<CGalleryMemory*>* const blocks = new std::vector<CGalleryMemory*>();
    return *blocks;
}

std::atomic<size_t> g_registeredBlocks{0};

void Register(CGalleryMemory* block)
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(block);
    // The count is stored under the lock after each change, so a read without the lock sees the
    // size at some recent moment.
    g_registeredBlocks.store(Registry().size());
}

void Unregister(CGalleryMemory* block)
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& blocks = Registry();
    // Removes every occurrence. A block that is not registered leaves the list unchanged.
    blocks.erase(std::remove(blocks.begin(), blocks.end(), block), blocks.end());
    g_registeredBlocks.store(blocks.size());
}

// The record of a new block, filled before it is registered so that no other
// thread sees it half made. The block is freed when no record can be had.
HRESULT NewBlock(unsigned char* base, uint32_t length, CGalleryMemory** pp)
{
    CGalleryMemory* block = nullptr;
    const HRESULT hr = CGalleryAllocator::Allocate(1, &block);
    if (FAILED(hr)) {
        // On failure the caller's buffer is freed here, so a caller never frees base after calling
        // NewBlock.
        std::free(base);
        return hr;
    }
    block->m_hFile = -1;
    block->m_pBase = base;
    block->m_cbLength = length;
    Register(block);
    *pp = block;
    return S_OK;
}

// Reads the whole file; false when it ends early (another process
// truncated it meanwhile) or a read fails.
bool ReadWhole(int file, unsigned char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        // A read interrupted by a signal is retried. A result of 0 means the file ended early.
        const ssize_t n = ::read(file, buffer + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

HRESULT CGalleryMemory::CreateInstance(CGalleryMemory** pp)
{
    return CreateInstance(0u, pp);
}

namespace {

HRESULT NewHeapBlock(uint32_t size, bool filled, CGalleryMemory** pp)
{
    // *pp must start null, so that an existing block is never overwritten.
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    unsigned char* base = nullptr;
    // Size 0 makes a record with a null base and length 0, which Contains rejects for every
    // address.
    if (size > 0) {
        base = static_cast<unsigned char*>(filled ? std::calloc(1, size) : std::malloc(size));
        if (base == nullptr)
            return E_OUTOFMEMORY;
    }
    return NewBlock(base, size, pp);
}

} // namespace

HRESULT CGalleryMemory::CreateInstance(uint32_t size, CGalleryMemory** pp)
{
    return NewHeapBlock(size, true, pp);
}

HRESULT CGalleryMemory::CreateUnfilled(uint32_t size, CGalleryMemory** pp)
{
    return NewHeapBlock(size, false, pp);
}

HRESULT CGalleryMemory::CreateInstance(const COrvelFilePath& path, CGalleryMemory** pp)
{
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    // O_CLOEXEC keeps the descriptor from passing to a child process started meanwhile.
    const int file = ::open(FilePathText::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return E_FAIL;
    struct stat status = {};
    HRESULT hr = E_FAIL;
    unsigned char* base = nullptr;
    // Only a regular file with content is read. A directory, an empty file or a failed fstat
    // leaves hr at E_FAIL.
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        // The limit is checked before malloc, so an oversized file never causes an allocation.
        if (uint64_t(status.st_size) > MaxFileBytes)
            hr = E_OUTOFMEMORY;
        else if ((base = static_cast<unsigned char*>(std::malloc(size_t(status.st_size)))) == nullptr)
            hr = E_OUTOFMEMORY;
        else if (ReadWhole(file, base, size_t(status.st_size)))
            hr = S_OK;
    }
    ::close(file);
    if (FAILED(hr)) {
        std::free(base);
        return hr;
    }
    // The cast cannot truncate, because the size was checked against MaxFileBytes, which fits in
    // 32 bits.
    return NewBlock(base, uint32_t(status.st_size), pp);
}

void CGalleryMemory::DeleteInstance(CGalleryMemory** pp)
{
    if (pp == nullptr || *pp == nullptr)
        return;
    CGalleryMemory* block = *pp;
    // Unregistering first means that an IsManagedMemory call, which reads m_pBase under the lock,
    // never reads it after the free.
    Unregister(block);
    std::free(block->m_pBase);
    block->m_pBase = nullptr;
    block->m_cbLength = 0;
    CGalleryAllocator::Free(pp);
}

bool CGalleryMemory::Contains(const void* address) const
{
    const auto* at = static_cast<const unsigned char*>(address);
    // std::less and std::less_equal give a total order even for pointers into different objects,
    // unlike raw comparison operators. The range is half-open, [base, base + length).
    return at != nullptr && m_pBase != nullptr && std::less_equal<>()(m_pBase, at) &&
           std::less<>()(at, m_pBase + m_cbLength);
}

bool CGalleryMemory::IsManagedMemory(const void* address)
{
    if (address == nullptr || address == CGalleryConstants::EmptyString)
        return true;
    // Fast path: with no block registered, no address can lie in one, and the lock is skipped.
    if (g_registeredBlocks.load() == 0)
        return false;
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const CGalleryMemory* block : Registry())
        if (block->Contains(address))
            return true;
    return false;
}
