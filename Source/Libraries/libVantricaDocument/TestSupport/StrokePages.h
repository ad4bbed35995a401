// A page file of many pen strokes, for tests that need a document whose
// save takes a while (saves killed part way).
#pragma once

#include <string>

inline std::string PageOfManyStrokes(int strokes)
{
    std::string page = "<svg><g class=\"foreground\">";
    for (int i = 0; i < strokes; i++)
        page += "<line x1=\"" + std::to_string(i * 7919 % 800) + "\" y1=\"" + std::to_string(i * 104729 % 600) +
                "\" x2=\"" + std::to_string(i * 31 % 800) + "\" y2=\"" + std::to_string(i * 17 % 600) +
                "\" stroke=\"#00ff00\"/>";
    return page + "</g></svg>";
}
