// The record's cache of idle machines. A thread keeps the machine it handed
// back last, so that a thread searching again with the same pattern takes
// and returns it without an atomic operation; the others wait in a slot
// taken with single atomic exchanges, then in a list under a mutex.
#include "Regexp/record.h"

#include <cstdint>

#include "Regexp/exec.h"
#include "Regexp/machine.h"

namespace regexp::detail {
namespace {

std::atomic<std::uint64_t> nextSerial{1};

// The machine this thread handed back last, with the serial number of the
// record it serves and a weak reference to that record's pattern. When the
// thread ends, the machine goes back to its pattern's cache for the threads
// after it, if the pattern is still there; a machine whose pattern is gone
// is dropped without being looked at.
struct ThreadMachine {
  std::uint64_t owner = 0;
  std::weak_ptr<const Regexp> pattern;
  std::unique_ptr<Machine> machine;

  ~ThreadMachine() {
    if (!machine) return;
    if (const std::shared_ptr<const Regexp> re = pattern.lock()) {
      RecordOf(*re).share(std::move(machine));
    }
  }
};
thread_local ThreadMachine threadMachine;

}  // namespace

Record::Record() : serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

Record::~Record() {
  delete slot_.load(std::memory_order_acquire);
}

std::unique_ptr<Machine> Record::get() const {
  ThreadMachine& mine = threadMachine;
  if (mine.machine && mine.owner == serial_) return std::move(mine.machine);
  if (Machine* m = slot_.exchange(nullptr, std::memory_order_acquire)) {
    return std::unique_ptr<Machine>(m);
  }
  {
    std::lock_guard lock(mu_);
    if (!idle_.empty()) {
      std::unique_ptr<Machine> m = std::move(idle_.back());
      idle_.pop_back();
      return m;
    }
  }
  // Building a machine sizes its queues to the program; doing it outside the
  // lock keeps other threads' get() and put() from waiting on it.
  return std::make_unique<Machine>(*this);
}

void Record::put(std::unique_ptr<Machine> m) const {
  ThreadMachine& mine = threadMachine;
  // The thread's place is free, or holds a machine whose pattern is gone.
  if (!mine.machine || (mine.owner != serial_ && mine.pattern.expired())) {
    if (mine.owner != serial_) {
      mine.owner = serial_;
      mine.pattern = pattern != nullptr ? pattern->weak_from_this() : std::weak_ptr<const Regexp>();
    }
    mine.machine = std::move(m);
    return;
  }
  share(std::move(m));
}

void Record::share(std::unique_ptr<Machine> m) const {
  Machine* empty = nullptr;
  if (slot_.compare_exchange_strong(empty, m.get(), std::memory_order_release,
                                    std::memory_order_relaxed)) {
    static_cast<void>(m.release());
    return;
  }
  std::lock_guard lock(mu_);
  idle_.push_back(std::move(m));
}

}  // namespace regexp::detail
