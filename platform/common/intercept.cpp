#include "common/intercept.h"

#include "common/legacy_backend.h"

namespace standin {

std::optional<std::intptr_t> InterceptCall(const char* name,
                                           std::initializer_list<std::intptr_t> args,
                                           std::initializer_list<const char*> texts) {
  // Single-threaded, and the backend has finished with the record before the call goes on,
  // so a nested call may reuse it.
  static Call record;
  record.name.assign(name);
  record.args.assign(args);
  record.texts.clear();
  for (const char* text : texts) {
    record.texts.emplace_back(text ? text : "");
  }
  return TheBackend().Intercept(record);
}

}  // namespace standin
