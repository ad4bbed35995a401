// The probe that tells whether a companion media converter can do its work
// on this machine: the program is started with "-c" and a codec number and
// must end with status 0 within a time limit. It is started from an argument
// vector, never through a shell.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <chrono>

// How long a probed converter may run before it counts as unusable.
constexpr std::chrono::milliseconds kConverterProbeTimeLimit{2500};

// The limit in force: kConverterProbeTimeLimit unless a test shortened it.
std::chrono::milliseconds GetConverterProbeTimeLimit();
void SetConverterProbeTimeLimit(std::chrono::milliseconds limit);

// True only when the program exists, starts, and ends with exit status 0
// within the limit. A program still running at the limit is killed, with
// every process it started (it runs in a process group of its own).
[[nodiscard]] bool DoesConverterSupportCodec(const COrvelFilePath& transcoder, LONG codec);
