// The program as a Windows screen saver, quillmere.scr: the same program built with
// QUILLMERE_SCREEN_SAVER, which Windows starts with "/s" to run it, "/c" for its settings (and
// with no argument) and "/p HWND" for the small preview in Screen Saver Settings. Built
// without it, the program answers no such call.
#pragma once

#include <windows.h>

// The value AnswerScreenSaverCall gives when the program is to run.
constexpr int kRunScreenSaver = -1;

// What Windows asks of the screen saver on `commandLine`: kRunScreenSaver for "/s", the
// program running full screen as ever, ended by any key, click or move of the pointer; for
// anything else, the exit code to end with at once: 0 once the box saying it has no settings is
// closed ("/c", and no argument), 0 at once for the preview ("/p": the preview stays empty).
// Built without QUILLMERE_SCREEN_SAVER, always kRunScreenSaver.
int AnswerScreenSaverCall(const char* commandLine);

// Whether `message` ends the running screen saver: a key, a button, or the pointer moved more
// than a few pixels from where it was first seen. Always false unless it runs as one.
bool EndsScreenSaver(UINT message, LPARAM lParam);
