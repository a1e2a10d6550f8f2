// What the shared window layer offers a backend and its tests beyond the platform calls.
#pragma once

namespace standin {

// Forgets every class, window, timer, queued message and the pointer: a fresh process for the
// next test. A backend's own reset calls it.
void ResetWindowLayer();

// LocalAlloc blocks not yet given back with LocalFree.
int LiveLocalBlocks();

}  // namespace standin
