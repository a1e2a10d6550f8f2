// Counts the C++ allocations of the test program between Start and Stop. Linking
// allocation_counter.cpp replaces the global operator new and delete of the whole program
// (under AddressSanitizer too: they still end in its malloc).
#pragma once

namespace allocation_counter {

// Counting from 0 from now on.
void Start();
// Counting ends; Counted() keeps its value.
void Stop();
// Every operator new of any form between the last Start and Stop.
long Counted();

}  // namespace allocation_counter
