// quillmere-capture: runs the lighting effect with no display and writes the frames it shows.
#include "capture/capture_run.h"

int main(int argc, char** argv) {
  return CaptureMain(argc, argv);
}
