// The library's error log. Texts go to an installed logger; with none
// installed (the program's normal state) they are dropped unformatted.
#pragma once

using SocketLibErrorLogger = void (*)(const char* text);

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs the logger (null removes it). Tests install one to see the texts.
void SetErrorLogger(SocketLibErrorLogger logger);

// Counts the users of the debug tracer; nothing writes to its buffer.
void StartDebugTracer();
void EndDebugTracer();
int GetDebugTracerUserCount();
