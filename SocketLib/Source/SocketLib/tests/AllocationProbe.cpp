#include "AllocationProbe.h"

#include "Base/SanitizerBuild.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(VANTRICA_SANITIZED)
#include <sanitizer/allocator_interface.h>
#endif

namespace {
std::atomic<bool> probeActive_G{false};
std::atomic<size_t> largestRequest_G{0};

void NoteRequest(size_t size)
{
    if (!probeActive_G.load(std::memory_order_relaxed))
        return;
    size_t seen = largestRequest_G.load();
    while (size > seen && !largestRequest_G.compare_exchange_weak(seen, size)) {
    }
}
} // namespace

#if defined(VANTRICA_SANITIZED)
// A sanitizer's runtime owns the global allocation functions (ThreadSanitizer
// does not let a program replace them); its allocation hook sees every
// request instead, malloc's as well as operator new's.
namespace {
void NoteAllocation(const volatile void*, size_t size)
{
    NoteRequest(size);
}
void NoteFree(const volatile void*)
{}
void InstallAllocationHook()
{
    // Once per process: hooks cannot be taken back, and a probe that saw
    // nothing would pass every bound.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree) != 0;
    if (!installed) {
        std::fputs("CAllocationProbe: the sanitizer took no allocation hook\n", stderr);
        std::abort();
    }
}
} // namespace
#else
namespace {
void InstallAllocationHook()
{}
} // namespace

// The probe replaces the global allocation functions of the test program.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    NoteRequest(size);
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size)
{
    NoteRequest(size);
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    NoteRequest(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    NoteRequest(size);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace SocketLibTest {
CAllocationProbe::CAllocationProbe()
{
    InstallAllocationHook();
    largestRequest_G.store(0);
    probeActive_G.store(true);
}

CAllocationProbe::~CAllocationProbe()
{
    probeActive_G.store(false);
}

size_t CAllocationProbe::LargestRequest() const
{
    return largestRequest_G.load();
}
} // namespace SocketLibTest
