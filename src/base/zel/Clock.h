// Time and the activity loop. Everything runs on one thread, which the host or a test turns with runOnce.
#pragma once

#include <functional>
#include <limits>

#include "base/zel/Reactor.h"
#include "base/zel/Type.h"

namespace Zel {

using Seconds = double;
inline constexpr Seconds endOfTime = std::numeric_limits<Seconds>::infinity();

namespace System {

// Monotonic.
Seconds currentTime();

// One turn: fires, earliest first, the timers that were due when it began. Tells whether any did.
bool runOnce();
// Turns the loop until nothing is due. It never waits.
void runUntilIdle();

}  // namespace System

// Stands in for the system's time while it lives.
class ManualClock {
 public:
  ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  ~ManualClock();

  void advance(Seconds seconds);
};

// A member of a reactor that runs a handler on a later turn of the loop, unless the reactor is then off or a
// zombie.
class Timer {
 public:
  template <class Self>
  Timer(Self& reactor, void (Self::*handler)())
      : reactor_(reactor), handler_([&reactor, handler] { (reactor.*handler)(); }) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() { timeMinIs(endOfTime); }

  // Fires once, at `time` or later and never inside this call, in place of any firing still to come.
  void timeMinIs(Seconds time);
  // The time last set, also after the firing.
  Seconds timeMin() const { return timeMin_; }
  bool pending() const { return serial_ != 0; }

 private:
  friend bool System::runOnce();

  Reactor& reactor_;
  std::function<void()> handler_;
  Seconds timeMin_ = endOfTime;
  U64 serial_ = 0;  // orders equal times; 0 while no firing is to come
};

// What the agent hands to a machine that may set timers.
class Clock : public Pilko::Node {
  ZEL_TYPE(Clock)
  ZEL_CONSTRUCTOR(Clock) = default;

  // A timer on a clock. Without a clock it never fires.
  class NotifieeConst : private Timer {
   public:
    template <class Self>
    NotifieeConst(Ptr<const Clock> clock, Self& reactor, void (Self::*handler)())
        : Timer(reactor, handler), clock_(std::move(clock)) {}

    const Ptr<const Clock>& notifier() const { return clock_; }
    using Timer::pending;
    using Timer::timeMin;
    void timeMinIs(Seconds time) {
      if (clock_) Timer::timeMinIs(time);
    }

   private:
    Ptr<const Clock> clock_;
  };
};
ZEL_FACTORY(clockFactory, Clock)

}  // namespace Zel
