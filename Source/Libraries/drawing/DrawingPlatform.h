// The operating-system version class that decides how highlighters blend:
// below 2 they are drawn at half alpha, from 2 on with a multiply blend.
// Cairo offers the multiply operator, so the drawing library behaves as on
// the newest class; tests may pick another class.
#pragma once

constexpr int kDefaultDrawingOSVersionClass = 3;

int GetDrawingOSVersionClass();
void SetDrawingOSVersionClass(int versionClass);
