// Objects here draw text through the drawing library, whose font lookup
// keeps fontconfig's allocations for the life of the process: the same
// suppressions as the drawing tests.
#include "drawing/tests/LeakSanitizerSuppressions.cpp"
