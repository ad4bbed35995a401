/*
 * Starts libcurl's global state once per process and remembers whether that succeeded.
 */
#include "gallery/install/CurlLibrary.h"

#include <curl/curl.h>

#include <mutex>

bool InitializeCurlOnce()
{
    static std::once_flag once;
    static CURLcode started = CURLE_FAILED_INIT;
    std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return started == CURLE_OK;
}
