// What the sanitizers a build runs under change, for the few places that
// must know. GCC names them with predefined macros, clang through
// __has_feature.
//
// VANTRICA_SANITIZED: a sanitizer's own allocator stands in for the C
// library's and its shadow memory takes a large part of the address space
// (address, thread and memory sanitizers).
// VANTRICA_LEAK_CHECKED: leaks are looked for when the process ends
// (address and leak sanitizers).
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTRICA_SANITIZED 1
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTRICA_LEAK_CHECKED 1
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#ifndef VANTRICA_SANITIZED
#define VANTRICA_SANITIZED 1
#endif
#endif
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#ifndef VANTRICA_LEAK_CHECKED
#define VANTRICA_LEAK_CHECKED 1
#endif
#endif
#endif
