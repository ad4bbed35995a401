// The request a second start of the program sends to the running copy: the
// documents to open. The socket and the handing over live in the shell; this
// is the request's wire form alone, read the same way by both sides.
//
// "VOP1", the number of paths and each path's UTF-8 length as 32-bit
// big-endian numbers, each length followed by its bytes. A request is small
// and bounded (at most kOpenRequestMaxPaths paths of at most
// kOpenRequestMaxPathBytes bytes each); anything else is refused whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int kOpenRequestMaxPaths = 256;
constexpr int kOpenRequestMaxPathBytes = 4096;

enum class eOpenRequest { Incomplete, Complete, Invalid };

// The request for paths given as UTF-8 text.
std::string EncodeOpenRequest(const std::vector<std::string>& paths);
// Complete fills paths (well-formed UTF-8 absolute paths only; the rest of
// the data must be empty); Incomplete asks for more bytes; Invalid refuses
// the request. paths is left alone unless the request is complete.
eOpenRequest DecodeOpenRequest(std::string_view data, std::vector<std::string>* paths);
