#include "common/call_hook.h"

namespace standin {

namespace {

CallHook installed = nullptr;

}  // namespace

void InstallCallHook(CallHook hook) {
  installed = hook;
}

std::optional<std::intptr_t> HookCall(const char* name, std::initializer_list<std::intptr_t> args,
                                      std::initializer_list<const char*> texts) {
  if (installed == nullptr) {
    return std::nullopt;
  }
  // Single-threaded, and the hook has finished with the record before the call goes on, so a
  // call the hook itself makes may reuse it.
  static Call record;
  record.name.assign(name);
  record.args.assign(args);
  record.texts.clear();
  for (const char* text : texts) {
    record.texts.emplace_back(text ? text : "");
  }
  return installed(record);
}

}  // namespace standin
