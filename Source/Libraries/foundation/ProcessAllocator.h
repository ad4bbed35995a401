// How this system's programs set up the C library's allocator at start.
//
// First touches of fresh pages are expensive on the machines we run on, and
// glibc's defaults keep giving memory back: freed space at the top of the
// heap beyond 128 KiB is trimmed at once, and blocks from 128 KiB up (image
// surfaces, path buffers of long strokes) get pages of their own that are
// unmapped when freed. Cairo allocates and frees such blocks on every
// stroke, so a page of ink moved the heap's end tens of thousands of times
// and the first page drawn in a process ran about 2.5 times slower than the
// next. Keeping a generous top of heap and serving blocks up to 32 MiB from
// the heap removes that churn; measured against linking mimalloc or jemalloc,
// this was as fast and needs nothing beyond the C library.
#pragma once

// Applies the settings; every program and benchmark calls it first thing in
// main. True when the C library accepted all of them. Safe to call again.
[[nodiscard]] bool TuneProcessAllocator();
