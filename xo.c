/*
 * Tests whether the X display named in argv[1] can be opened.
 */
#include <X11/Xlib.h>
#include <stdio.h>
int main(int c, char**v){ Display*d=XOpenDisplay(v[1]); printf("%s -> %p\n", v[1], (void*)d); if(d) printf("screens %d default %d\n", ScreenCount(d), DefaultScreen(d)); return 0;}
