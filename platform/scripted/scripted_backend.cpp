// The scripted double's window side: the call record, the script, the virtual clock and the
// scheduled messages.
#include "scripted/scripted_backend.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "common/legacy_backend.h"
#include "common/window_layer.h"
#include "scripted/scripted_internal.h"

namespace scripted {
namespace {

constexpr LONG kDefaultPitch = 640;
constexpr int kDefaultDesktopWidth = 1920;
constexpr int kDefaultDesktopHeight = 1080;
constexpr std::uint64_t kDefaultTimeLimitUs = Ms(60'000);

struct Rule {
  std::string name;
  std::intptr_t value;
  int first;
  int last;
  int period;  // 0: first to last once
};

struct ScheduledEvent {
  std::uint64_t atUs;
  bool losesSurfaces;  // otherwise a message for the program's window
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ScriptedBackend final : public standin::Backend {
 public:
  std::optional<std::intptr_t> Intercept(const standin::Call& call) override {
    if (quiet_) {
      return std::nullopt;  // the double's own deliveries are neither recorded nor answered
    }
    if (keepRecords_) {
      calls_.push_back({call.name, call.args, call.texts, clockUs_});
    }
    return AnswerFor(call.name);
  }

  std::uint64_t NowUs() override { return clockUs_; }

  void WaitUntil(std::uint64_t deadlineUs) override {
    if (!events_.empty() && events_.front().atUs <= deadlineUs) {
      clockUs_ = std::max(clockUs_, events_.front().atUs);
      DeliverDue();
      return;
    }
    if (deadlineUs >= timeLimitUs_) {
      clockUs_ = std::max(clockUs_, timeLimitUs_);
      quiet_ = true;
      PostQuitMessage(kOutOfScriptExitCode);
      quiet_ = false;
      return;
    }
    clockUs_ = std::max(clockUs_, deadlineUs);
  }

  int DesktopWidth() override { return desktopWidth_; }
  int DesktopHeight() override { return desktopHeight_; }

  void WindowCreated(HWND window) override { windows_.push_back(window); }
  void WindowShown(HWND, int) override {}
  void WindowDestroyed(HWND window) override { std::erase(windows_, window); }

  void CursorChanged(HCURSOR cursor) override { cursor_ = cursor; }

  void ShowMessageBox(HWND owner, const char* text, const char* caption) override {
    boxes_.push_back({owner, text, caption});
  }

  std::optional<std::intptr_t> Record(const char* name, std::initializer_list<std::intptr_t> args) {
    if (keepRecords_) {
      calls_.push_back({name, std::vector<std::intptr_t>(args), {}, clockUs_});
    }
    return AnswerFor(name);
  }

  // The calls named `name` since Reset, recorded or not.
  int Count(std::string_view name) const {
    const auto counted = counts_.find(name);
    return counted == counts_.end() ? 0 : counted->second;
  }

  void Reset() {
    calls_.clear();
    rules_.clear();
    counts_.clear();
    events_.clear();
    boxes_.clear();
    windows_.clear();
    clockUs_ = 0;
    timeLimitUs_ = kDefaultTimeLimitUs;
    desktopWidth_ = kDefaultDesktopWidth;
    desktopHeight_ = kDefaultDesktopHeight;
    pitch_ = kDefaultPitch;
    cursor_ = nullptr;
    surfacesLost_ = false;
    keepRecords_ = true;
  }

  void AddRule(const std::string& name, std::intptr_t value, int first, int last, int period) {
    rules_.push_back({name, value, first, last, period});
  }

  void Schedule(ScheduledEvent event) {
    // After every event at the same time, so events keep the order they were scheduled in.
    const auto place = std::upper_bound(
        events_.begin(), events_.end(), event.atUs,
        [](std::uint64_t atUs, const ScheduledEvent& each) { return atUs < each.atUs; });
    events_.insert(place, event);
  }

  void Advance(std::uint64_t us) {
    clockUs_ += us;
    DeliverDue();
  }

  // The double's state, read and set by the test-facing calls below.
  std::uint64_t timeLimitUs_ = kDefaultTimeLimitUs;
  int desktopWidth_ = kDefaultDesktopWidth;
  int desktopHeight_ = kDefaultDesktopHeight;
  LONG pitch_ = kDefaultPitch;
  HCURSOR cursor_ = nullptr;
  bool surfacesLost_ = false;
  bool keepRecords_ = true;
  std::uint64_t clockUs_ = 0;
  std::vector<RecordedCall> calls_;
  std::vector<ShownMessageBox> boxes_;
  std::vector<HWND> windows_;

 private:
  // Looked up by view, so a call allocates only the first time its name is met.
  std::optional<std::intptr_t> AnswerFor(std::string_view name) {
    auto counted = counts_.find(name);
    if (counted == counts_.end()) {
      counted = counts_.emplace(std::string(name), 0).first;
    }
    const int number = ++counted->second;
    for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
      if (rule->name == name && Covers(*rule, number)) {
        return rule->value;
      }
    }
    return std::nullopt;
  }

  // Whether call number `number` falls in the rule's range or one of its repeats.
  static bool Covers(const Rule& rule, int number) {
    if (number < rule.first) {
      return false;
    }
    if (rule.period == 0) {
      return number <= rule.last;
    }
    return (number - rule.first) % rule.period <= rule.last - rule.first;
  }

  void DeliverDue() {
    while (!events_.empty() && events_.front().atUs <= clockUs_) {
      const ScheduledEvent event = events_.front();
      events_.erase(events_.begin());
      if (event.losesSurfaces) {
        surfacesLost_ = true;
      } else if (!windows_.empty()) {
        quiet_ = true;
        PostMessageA(windows_.back(), event.message, event.wParam, event.lParam);
        quiet_ = false;
      }
    }
  }

  std::vector<Rule> rules_;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<ScheduledEvent> events_;
  bool quiet_ = false;
};

ScriptedBackend& Double() {
  static ScriptedBackend backend;
  return backend;
}

}  // namespace

void Reset() {
  detail::ResetDirectDraw();
  standin::ResetWindowLayer();
  Double().Reset();
}

void KeepRecords(bool keep) {
  Double().keepRecords_ = keep;
}

void Answer(const std::string& name, std::intptr_t value, int first, int last) {
  Double().AddRule(name, value, first, last, 0);
}

void AnswerEvery(int period, const std::string& name, std::intptr_t value, int first, int last) {
  Double().AddRule(name, value, first, last, std::max(period, 1));
}

void ScheduleMessage(std::uint64_t atUs, UINT message, WPARAM wParam, LPARAM lParam) {
  Double().Schedule({atUs, false, message, wParam, lParam});
}

void ScheduleSurfaceLoss(std::uint64_t atUs) {
  Double().Schedule({atUs, true, 0, 0, 0});
}

void AdvanceClock(std::uint64_t us) {
  Double().Advance(us);
}

void SetTimeLimit(std::uint64_t atUs) {
  Double().timeLimitUs_ = atUs;
}

std::uint64_t NowUs() {
  return Double().clockUs_;
}

void SetPagePitch(LONG pitch) {
  Double().pitch_ = std::max<LONG>(pitch, 640);
}

void SetDesktopSize(int width, int height) {
  Double().desktopWidth_ = width;
  Double().desktopHeight_ = height;
}

const std::vector<RecordedCall>& Calls() {
  return Double().calls_;
}

std::vector<RecordedCall> CallsNamed(const std::string& name) {
  std::vector<RecordedCall> named;
  for (const RecordedCall& call : Double().calls_) {
    if (call.name == name) {
      named.push_back(call);
    }
  }
  return named;
}

int CountCalls(const std::string& name) {
  return Double().Count(name);
}

std::vector<std::string> CallNames(const std::vector<std::string>& skipped) {
  std::vector<std::string> names;
  for (const RecordedCall& call : Double().calls_) {
    if (std::find(skipped.begin(), skipped.end(), call.name) == skipped.end()) {
      names.push_back(call.name);
    }
  }
  return names;
}

const std::vector<ShownMessageBox>& MessageBoxes() {
  return Double().boxes_;
}

int LiveObjects() {
  return detail::LiveDirectDrawObjects();
}

int ReleasedObjectUses() {
  return detail::ReleasedDirectDrawUses();
}

int LostSurfaceLocks() {
  return detail::LostDirectDrawLocks();
}

int LiveWindows() {
  return static_cast<int>(Double().windows_.size());
}

HCURSOR CurrentCursor() {
  return Double().cursor_;
}

namespace detail {

std::optional<std::intptr_t> RecordCall(const char* name,
                                        std::initializer_list<std::intptr_t> args) {
  return Double().Record(name, args);
}

bool KeepingRecords() {
  return Double().keepRecords_;
}

bool SurfacesLost() {
  return Double().surfacesLost_;
}

void SetSurfacesLost(bool lost) {
  Double().surfacesLost_ = lost;
}

LONG PagePitch() {
  return Double().pitch_;
}

bool IsLiveWindow(HWND window) {
  const auto& windows = Double().windows_;
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace detail
}  // namespace scripted

namespace standin {

Backend& TheBackend() {
  return scripted::Double();
}

}  // namespace standin
