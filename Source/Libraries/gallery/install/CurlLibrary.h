// libcurl's process-wide start, shared by every part of the program that
// fetches with it (the gallery's downloads, the update check above it).
// curl_global_init must run once, before the first transfer and never
// beside another thread's; one call for the whole process keeps it so,
// whichever thread fetches first.
#pragma once

// Starts libcurl on the first call; false when it could not be started
// (then no transfer can run, and each call answers false again).
[[nodiscard]] bool InitializeCurlOnce();
