// Steps of a test run one per timer tick on this thread, in any message loop that runs here (the
// program's, a message box's, a dialog's modal run). The system makes timer messages only when
// nothing else is waiting, so what a step posts is handled before the next step runs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

namespace windows_test {

class TimerSteps {
 public:
  using Step = std::function<void()>;

  explicit TimerSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
    running = this;
    timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &TimerSteps::Tick);
    EXPECT_NE(timer_, 0u) << "SetTimer failed";
  }
  ~TimerSteps() {
    KillTimer(nullptr, timer_);
    running = nullptr;
  }
  TimerSteps(const TimerSteps&) = delete;
  TimerSteps& operator=(const TimerSteps&) = delete;

  bool Done() const { return next_ >= steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TimerSteps* self = running;
    if (!self || self->Done()) return;
    // Counted first: a step may run a nested loop in which the next tick arrives.
    const Step& step = self->steps_[self->next_++];
    step();
  }

  static inline TimerSteps* running = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace windows_test
