/*
 * Builds whole 9.x lesson texts by wrapping page markup in a fixed skeleton. The skeleton is the
 * declaration and a pwl root with empty FileSource, defs and files elements around the Whiteboard
 * that holds the pages.
 */
#include "converter/TestSupport/LegacyLesson.h"

namespace ZRKTest {

namespace {

std::string Lesson(const std::string& pages)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><pwl><FileSource></FileSource><defs></defs><Whiteboard>" +
           pages + "</Whiteboard><files></files></pwl>";
}

} // namespace

std::string Legacy9xLesson()
{
    return Lesson("<svg width=\"800\" height=\"600\"><g><rect x=\"10\" y=\"10\" width=\"50\" height=\"40\" "
                  "stroke=\"#000000\" fill=\"#ff0000\"/></g></svg>"
                  "<svg width=\"800\" height=\"600\"><g><rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" "
                  "fill=\"#00ff00\"/></g></svg>");
}

std::string Legacy9xLessonWithRectangle(int left, int top, int width, int height, const std::string& colour)
{
    // Numbers go in through to_string, so a negative value appears as "-5". The colour is inserted
    // without escaping, so it must hold no quote or angle bracket.
    return Lesson("<svg width=\"800\" height=\"600\"><g><rect x=\"" + std::to_string(left) + "\" y=\"" +
                  std::to_string(top) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                  std::to_string(height) + "\" fill=\"" + colour + "\"/></g></svg>");
}

} // namespace ZRKTest
