// Writes compound files for tests with libgsf's own writer, so that the
// files a reader is tested on were packed by another program's code.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each entry is a path of the tree ("P1/FGANN") and the stream's bytes; the
// folders of a path become storages, and a path ending in "/" is an empty
// storage. Streams and storages are written in the order given. False when
// the file cannot be written.
bool WriteCompoundFile(const std::string& utf8Path, const std::vector<std::pair<std::string, std::string>>& entries);
