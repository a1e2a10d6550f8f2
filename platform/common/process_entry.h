// What the process's main() hands to the program's WinMain.
#pragma once

namespace standin {

// The show state the process was started with: the start-up information's wShowWindow when it
// carries STARTF_USESHOWWINDOW, else SW_SHOWDEFAULT.
int StartupShowState();

// The arguments after the program's name joined into one command line, those with spaces (or
// empty) in quotes. The text lives until the next call, for the whole process in main().
char* CommandLineFrom(int argc, char** argv);

}  // namespace standin
