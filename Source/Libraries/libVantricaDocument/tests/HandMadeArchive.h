// Archives written member by member with libzip, names as given (hostile
// ones too), for the tests that read packages our own writer would never
// make.
#pragma once

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

inline bool WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    for (const auto& [name, bytes] : members) {
        void* copy = std::malloc(bytes.size() + 1);
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(copy));
        zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}
