// A lean backend for long runs of the whole program. The scripted double keeps every page and
// records every call, which a million frames cannot afford; this one keeps nothing that grows.
// It runs a virtual clock, makes the program active, takes focus away and gives it back, loses
// the pages, answers some locks "still drawing", checks each shown frame as it is flipped, and
// presses Esc once the planned frames have been shown. Link it instead of another backend.
#pragma once

#include <cstdint>

namespace soak {

// What a run is to do.
struct SoakPlan {
  long frames;                // Esc is pressed once this many frames have been shown
  long countAllocationsFrom;  // allocations are counted from this shown frame until Esc
};

// What the run met and what it found; all counts since Start.
struct SoakReport {
  long framesShown = 0;
  long focusLosses = 0;
  long pageLosses = 0;
  long busyLocks = 0;  // locks answered DDERR_WASSTILLDRAWING
  long lostLocks = 0;  // locks answered DDERR_SURFACELOST
  long restores = 0;
  long outOfLimits = 0;       // frames with the light image past -200..441, -150..331
  long lightFieldEdges = 0;   // frames with LightField column 0 or rows 0 and 1 not 0
  long pathMismatches = 0;    // frames whose light image is not where its path puts it
  long pagesNotTheFrame = 0;  // flipped pages that differ from the FrameBuffer
  long paddingSpoilt = 0;     // flipped pages written past a row's 640 bytes
  long framesWhileInactive = 0;
  long messageBoxes = 0;
  long steadyAllocations = 0;  // C++ allocations from countAllocationsFrom until Esc
  long countedFrames = 0;      // frames shown while allocations were counted
  int liveObjects = 0;         // DirectDraw objects not given back
  bool ranOutOfTime = false;   // the virtual clock passed twice the planned run
};

// Forgets the last run and sets the next one's plan; call before WinMain.
void Start(const SoakPlan& plan);
const SoakReport& Report();

}  // namespace soak
