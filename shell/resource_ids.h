// The program's own resources, by number: the shell loads them and the Windows build's resource
// script (windows/quillmere.rc) defines them, so these are plain preprocessor definitions.
#pragma once

// The program's icon: the exe's own in Explorer, and its window class's.
#define IDI_QUILLMERE 1
