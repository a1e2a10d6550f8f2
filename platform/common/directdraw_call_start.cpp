// How every DirectDraw call begins: refused on an object already given back, shown to the call
// hook, which may answer in its place, or refused as something the stand-in does not do.
#include <cstdio>

#include "common/call_hook.h"
#include "common/directdraw_objects.h"

namespace standin::directdraw {

HRESULT Unsupported(const char* what) {
  std::fprintf(stderr, "standin: %s is not supported\n", what);
  return DDERR_INVALIDPARAMS;
}

HRESULT ReleasedUse(const char* name) {
  ++releasedUses;
  std::fprintf(stderr, "standin: %s called on an object already given back\n", name);
  HookCall(name, {});
  return DDERR_INVALIDOBJECT;
}

std::optional<HRESULT> Enter(bool alive, const char* name,
                             std::initializer_list<std::intptr_t> args) {
  if (!alive) {
    return ReleasedUse(name);
  }
  const auto answer = HookCall(name, args);
  if (answer && static_cast<HRESULT>(*answer) != DD_OK) {
    return static_cast<HRESULT>(*answer);
  }
  return std::nullopt;
}

}  // namespace standin::directdraw
