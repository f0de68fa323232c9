// A small model that uses every kind of member. It is also built as a plug-in that a host drives by name.
#pragma once

#include "base/zel/Entity.h"
#include "base/zel/Enum.h"
#include "base/zel/Integer.h"
#include "base/zel/Value.h"

namespace Sample {

ZEL_ENUM(Colour, U8, red, green = 5, blue)

struct Port : Zel::Integer<Port, U8> {
  using Integer::Integer;
  // Zero lies outside the bounds, so the starting value is given as 1, the lowest that they admit.
  static constexpr U8 initial = 1;
  static constexpr Zel::Bounds bounds{1, 48, "Sample::Port::value < 1 or > 48 not allowed"};
};

class Route {
  ZEL_VALUE(Route)
  ZEL_FIELD(port, Port)
  ZEL_FIELD(colour, Colour, Colour::green)
  ZEL_FIELD(label, Pilko::String)
  ZEL_FIELD(word, U32)
  ZEL_BITS(middle, U8, word, 4, 6)

  Route(Port port, Pilko::String label) : port_(port), label_(std::move(label)) {}
};

// The functions that a value type lists answer by name, in their place among its fields.
class Hop {
  ZEL_VALUE(Hop, .hashable = false, .ordered = false)
  ZEL_FIELD(route, Route)
  static constexpr U8 maxWeight() { return 9; }
  ZEL_FUNCTIONS(maxWeight)
  ZEL_FIELD(weight, U8)
  bool heavier(U8 than) const { return weight_ > than; }
  ZEL_FUNCTIONS(heavier)
};

class Item : public Pilko::Node {
  ZEL_TYPE(Item)
  ZEL_CONSTRUCTOR(Item, U32 id, U32 size) : id_(id), size_(size) {}
  ZEL_INPUT(id, U32)
  ZEL_INPUT(size, U32)
  ZEL_ATTR(level, U8, 7, .id = 131)
};

class Config : public Zel::Entity {
  ZEL_TYPE(Config, .index = 5)
  ZEL_CONSTRUCTOR(Config, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_MAP(count, U32, U16, .id = 258)
  ZEL_MAP(sorted, U32, U32, .ordered = true)
  ZEL_KEYED_MAP(route, Port, Route, port)
  ZEL_SET(colour, Colour)
  ZEL_QUEUE(job, U32)
  ZEL_ARRAY(lane, U32, 4, .silent = true)
  ZEL_ARRAY(weight, U8, 2)
  ZEL_ATTR(peer, Ptr<const Item>, nullptr)
  ZEL_OWNED_MAP(item, U32, Item)
};
ZEL_FACTORY(configFactory, Config)

inline constexpr U32 unfollowed = 13;  // the size of an item that a SumSm refuses

// Keeps `total` at the sum of the counts, and lists what its nested reactors saw.
class SumSm : public Zel::Reactor {
  class NestedSm_Item : public Zel::NestedReactor<SumSm, Item> {
    void onNotifier() override {
      // The size is looked at before the watch is set, so an item of size 13 leaves by the
      // exception with its level unwatched.
      if (notifier().size() == unfollowed) throw Zel::RangeError("not followed");
      watch(notifier().levelAttr(), [this] { report("level"); });
    }
    void onRepoint() override { report("repoint"); }
    void onZombieChange() override { report("zombie"); }
    // Reports all go to port 1, the key of the log's route map, so they share one entry. The
    // number is the item's id, not its level: a change of level in item 4 gives "level 4".
    void report(const char* what) { sm().log_->routeIs({1, Zel::join({what, ' ', notifier().id()})}); }
  };

  ZEL_TYPE(SumSm)
  ZEL_CONSTRUCTOR(SumSm, Ptr<const Config> config, Ptr<Config> log)
      : config_(std::move(config)), log_(std::move(log)) {
    // The parameters have been moved from by now, so the body reads config_. The sum is taken
    // last, to cover counts that were there before the watch, and through the overload without a
    // key, which leaves reactions alone. A config named "bad" is refused only after the watch and
    // the follow are set, so the throw unwinds a reactor that has both.
    watch(config_->count(), &SumSm::handleCount);
    follow(config_->item(), item_);
    if (config_->name() == "bad") throw Zel::Error("refused");
    handleCount();
  }
  ZEL_INPUT(config, Ptr<const Config>)
  ZEL_INPUT(log, Ptr<Config>)
  ZEL_ATTR(total, U32, 0)
  ZEL_ATTR(reactions, U32, 0)
  ZEL_REACTOR_MAP(item, U32, NestedSm_Item, id)

  void handleCount(U32) {
    // The key goes unused because the sum is taken anew over the whole map, which serves a removal
    // as well: with counts 2 and 3, changing the 3 to 10 gives 12.
    reactionsInc();
    handleCount();
  }
  void handleCount() {
    // Counts are U16, so 65537 entries at the full 65535 still fit, at exactly 4294967295.
    U32 sum = 0;
    for (const auto& [key, count] : config_->count()) sum += count;
    totalIs(sum);
  }
  U32 scaled(U32 factor) const { return total() * factor; }
  static Route defaultRoute() { return {}; }
  ZEL_OVERLOAD(handleCount, void(U32))
  ZEL_OVERLOAD(handleCount, void())
  ZEL_FUNCTIONS(scaled, defaultRoute)
};

class Root : public Zel::Reactor {
  ZEL_TYPE(Root)
  ZEL_CONSTRUCTOR(Root) = default;
  ZEL_OWNED(sumSm, SumSm)
};

class Directory : public Config {
  ZEL_TYPE(Directory)
  ZEL_CONSTRUCTOR(Directory, Pilko::String name) : Config(std::move(name)) {}
  ZEL_OWNED(child, Config)
};

}  // namespace Sample
