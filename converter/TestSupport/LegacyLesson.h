// 9.x documents (".pwl") for tests: the XML text of a lesson of whole pages,
// as the older program wrote it, for the converter's tests and for the
// main program's tests that open an older lesson.
#pragma once

#include <string>

namespace ZRKTest {

// Two pages of 800 by 600: the first with a red rectangle at (10, 10) of
// 50 by 40 with a black outline, the second with a green one at (1, 1) of
// 5 by 5.
std::string Legacy9xLesson();

// One page with a filled rectangle of the colour ("#rrggbb") at
// (left, top) of the size: a mark large enough to find on a screen.
std::string Legacy9xLessonWithRectangle(int left, int top, int width, int height, const std::string& colour);

} // namespace ZRKTest
