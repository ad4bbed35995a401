// libcurl's process-wide start and the owners of its handles, shared by every
// part of the program that fetches with it (the gallery's downloads, the
// update check above it). curl_global_init must run once, before the first
// transfer and never beside another thread's; one call for the whole
// process keeps it so, whichever thread fetches first.
#pragma once

#include "foundation/Check.h"

#include <curl/curl.h>

#include <memory>
#include <type_traits>

// Starts libcurl on the first call; false when it could not be started
// (then no transfer can run, and each call answers false again).
[[nodiscard]] bool InitializeCurlOnce();

// Frees a curl handle with the function curl gives for its kind.
template <auto Free>
struct CurlDeleter
{
    template <typename Handle>
    void operator()(Handle* handle) const
    {
        if constexpr (std::is_void_v<decltype(Free(handle))>)
            Free(handle);
        else
            IgnoreResult(Free(handle), "a handle that could not be cleaned up is not used again");
    }
};

using CurlEasy = std::unique_ptr<CURL, CurlDeleter<curl_easy_cleanup>>;
using CurlMulti = std::unique_ptr<CURLM, CurlDeleter<curl_multi_cleanup>>;
using CurlUrl = std::unique_ptr<CURLU, CurlDeleter<curl_url_cleanup>>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter<curl_slist_free_all>>;
