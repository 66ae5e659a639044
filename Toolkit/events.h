// Events with attachable handlers. A widget keeps an EventPublisher and hands out its Event,
// to which callers attach handlers; publishing calls every handler in the order of attachment.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace toolkit {

template <class... Args>
class EventPublisher;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns a handle for Detach.
  int Attach(Handler handler) {
    handlers_.emplace_back(++lastHandle_, std::move(handler));
    return lastHandle_;
  }

  void Detach(int handle) {
    std::erase_if(handlers_, [handle](const auto& entry) { return entry.first == handle; });
  }

  std::size_t HandlerCount() const { return handlers_.size(); }

 private:
  friend class EventPublisher<Args...>;
  std::vector<std::pair<int, Handler>> handlers_;
  int lastHandle_ = 0;
};

template <class... Args>
class EventPublisher {
 public:
  toolkit::Event<Args...>& Event() { return event_; }

  // Handlers run on a snapshot, so a handler may attach or detach others safely.
  void Publish(Args... args) const {
    const auto handlers = event_.handlers_;
    for (const auto& entry : handlers) entry.second(args...);
  }

 private:
  toolkit::Event<Args...> event_;
};

}  // namespace toolkit
