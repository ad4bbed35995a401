// Archives whose members claim more than a limit in all are skipped by the
// targets that extract them, so that the fuzzer spends its time on the
// readers and not on writing large files; targets whose reader takes
// nothing but archives skip bytes that are none.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>

// The archive libzip reads from the bytes, or null; zip_discard frees it.
inline zip_t* OpenZipInMemory(const uint8_t* data, size_t size)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

// What the members of the archive in the bytes claim to hold in all, counted
// up to limit + 1; -1 for bytes libzip does not read as an archive at all.
inline int64_t ZipClaimedSize(const uint8_t* data, size_t size, zip_uint64_t limit)
{
    zip_t* archive = OpenZipInMemory(data, size);
    if (!archive)
        return -1;
    zip_uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && total <= limit; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            total += st.size > limit ? limit + 1 : st.size;
    }
    zip_discard(archive);
    return static_cast<int64_t>(total > limit ? limit + 1 : total);
}

inline bool ZipOpens(const uint8_t* data, size_t size)
{
    return ZipClaimedSize(data, size, 0) >= 0;
}

inline bool ZipClaimsMoreThan(const uint8_t* data, size_t size, zip_uint64_t limit)
{
    return ZipClaimedSize(data, size, limit) > static_cast<int64_t>(limit);
}
