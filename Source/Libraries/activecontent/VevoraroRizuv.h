// The enhanced-content library's entry points: the content ids that name
// each hosted movie in every message between it and the application.
#pragma once

namespace VevoraroRizuv {

// 0 on the first call in the process, then 1, 2 and so on: each Flash page
// object takes one as its content id when it is made.
int GetUniqueID();

// Starts the ids again from 0, so that each test sees the ids of a fresh
// process.
void ResetUniqueIDForTesting();

} // namespace VevoraroRizuv
