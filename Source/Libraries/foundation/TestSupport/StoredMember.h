// A ZIP member's bytes as the archive stores them (compressed), for tests
// that tell a member copied as it was from one deflated anew.
#pragma once

#include <zip.h>

#include <string>

// The member's stored bytes, or "<none>" when the archive (bytes in
// memory) cannot be read or has no member of that name.
inline std::string StoredMemberBytes(const std::string& archiveBytes, const std::string& name)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
    zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        return "<none>";
    }
    std::string stored = "<none>";
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    zip_file_t* file =
        index >= 0 ? zip_fopen_index(archive, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED) : nullptr;
    if (file != nullptr) {
        stored.clear();
        char chunk[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, chunk, sizeof chunk)) > 0)
            stored.append(chunk, static_cast<size_t>(got));
        zip_fclose(file);
    }
    zip_discard(archive);
    return stored;
}
