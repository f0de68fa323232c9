#include "base/zel/Clock.h"

#include <chrono>
#include <map>

namespace Zel {
namespace {

struct Loop {
  std::map<std::pair<Seconds, U64>, Timer*> timers;  // by time, then serial
  U64 lastSerial = 0;
  int manualClocks = 0;
  Seconds manualTime = 0;
};

// Never destroyed: a machine that a host's global holds cancels its timers after all local statics have gone.
Loop& loop() {
  static Loop& instance = *new Loop;
  return instance;
}

}  // namespace

Seconds System::currentTime() {
  if (loop().manualClocks) return loop().manualTime;
  return std::chrono::duration<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool System::runOnce() {
  auto& timers = loop().timers;
  const Seconds now = currentTime();
  const U64 lastSerial = loop().lastSerial;
  bool fired = false;
  for (auto next = timers.begin(); next != timers.end() && next->first.first <= now;) {
    const auto [place, timer] = *next;
    if (timer->serial_ <= lastSerial) {
      timers.erase(next);
      timer->serial_ = 0;
      fired = true;
      const Ptr<Reactor> reactor(&timer->reactor_);
      if (reactor->hasNotificationActive() && !reactor->isZombie()) timer->handler_();
    }
    next = timers.upper_bound(place);
  }
  return fired;
}

void System::runUntilIdle() {
  while (runOnce()) {
  }
}

// Several may be alive at once; they show the same time. It starts well above 0, which reads as "long ago".
ManualClock::ManualClock() {
  if (loop().manualClocks++ == 0) loop().manualTime = 1000;
}

ManualClock::~ManualClock() { --loop().manualClocks; }

void ManualClock::advance(Seconds seconds) { loop().manualTime += seconds; }

void Timer::timeMinIs(Seconds time) {
  if (pending()) loop().timers.erase({timeMin_, serial_});
  timeMin_ = time;
  serial_ = time < endOfTime ? ++loop().lastSerial : 0;
  if (pending()) loop().timers.emplace(std::pair(timeMin_, serial_), this);
}

}  // namespace Zel
