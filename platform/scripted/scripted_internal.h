// Shared between the scripted double's window side and its DirectDraw objects.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include <windows.h>

namespace scripted::detail {

// Records a call the double's own objects received; returns the script's answer, if any.
std::optional<std::intptr_t> RecordCall(const char* name,
                                        std::initializer_list<std::intptr_t> args);

// Whether calls are recorded and flipped pages kept.
bool KeepingRecords();

// Every surface is lost until the primary is restored.
bool SurfacesLost();
void SetSurfacesLost(bool lost);

LONG PagePitch();
bool IsLiveWindow(HWND window);

// Gives back every DirectDraw object and forgets the pages and the flip hook.
void ResetDirectDraw();
int LiveDirectDrawObjects();
int ReleasedDirectDrawUses();
int LostDirectDrawLocks();

}  // namespace scripted::detail
