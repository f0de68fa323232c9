// What the applications of one area want, and what must then be true of the switch.
//
// A model numbers its possible requests ("slots"), each of which is either not wanted or wanted in one of a
// few variants. Steps change only these wishes, never with regard to an answer, so they can be made while no
// agent runs, and a parent can repeat those of a child that was killed. A subclass turns slots into requests,
// and checks status, shadow and chips against them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <set>

#include "sim/WholeSwitch.h"

namespace Churn {

class Random {
 public:
  explicit Random(U32 seed) : engine_(seed) {}

  U32 below(U32 limit) { return engine_() % limit; }
  bool percent(U32 chance) { return below(100) < chance; }
  auto oneOf(const auto& choices) { return choices[below(std::size(choices))]; }
  void shuffle(auto& items) { std::ranges::shuffle(items, engine_); }

 private:
  std::mt19937 engine_;
};

// What an agent finds when it starts.
enum class Start {
  restarted,  // the entities, local memory and the chips
  killed,     // local memory and the chips
  replaced,   // the same, but last used by an agent that the models have not followed
};

// A write that changed words on a chip.
struct Change {
  Sim::Place place;
  Sim::Words before, after;
};
std::ostream& operator<<(std::ostream& out, const Change& change);

// The switch that all models share.
struct Stage {
  // By FAP, that of a FAP yet to come up too.
  std::vector<Hardware::ChipType> chipTypes;
  // The FAP that comes up in the middle of the run, until it has.
  std::optional<U8> comingUp;
  // The FAP whose line card is out, until a fresh one is in.
  std::optional<U8> away;
  // Whether to fill the pools that cannot be made small, which is slow.
  bool ballast = false;
  std::unique_ptr<Sim::WholeSwitch> agent;
};

inline constexpr U8 faps[] = {0, 1};

class Model {
 public:
  using Slot = U32;
  using Variant = U32;
  using Wishes = std::map<Slot, Variant>;

  virtual ~Model() = default;

  // Adds, changes or withdraws one wish, so that about `fullness` percent of the slots come to be wanted.
  void step(Random& random, U32 fullness, bool agentRuns);
  void withdrawAll();

  // Around each start of an agent. Between them they make the requests equal to the wishes, in any order.
  void beforeStart(Start start, Random& random);
  void afterStart(Start start, Random& random);

  // A FAP has been added, and is about to be brought up: one that comes up late, or a fresh chip in the place
  // of one that went away.
  virtual void cameUp(U8) {}
  // The FAP's chip now holds nothing: it was wiped, or it is a new one.
  virtual void blank(U8) {}

  // For when the ring is idle and startup is over.
  void check();
  // After check(): whether this area's design lets a restart with unchanged wishes make the change, and
  // whether it lets a mere download.
  virtual bool excuses(const Change&, Start) const { return false; }
  virtual bool excusesInDownload(const Change&) const { return false; }

 protected:
  Model(const Stage& stage, Slot slots, Variant variants);

  virtual void request(Slot slot, Variant variant) = 0;
  virtual void withdraw(Slot slot, Variant variant) = 0;
  virtual void change(Slot slot, Variant, Variant to) { request(slot, to); }
  virtual void expectInPlace() = 0;

  // Whether the requests are gone at such a start, and whether the slot's must be there before it.
  virtual bool losesRequests(Start start) const { return start != Start::restarted; }
  virtual bool goesBeforeStart(Slot, Start start) const { return start == Start::restarted; }
  // Before the start, once the machines are made, and once the requests are back.
  virtual void prepare(Start) {}
  virtual void started(Start) {}
  virtual void replayed(Start) {}

  // Wants so many more slots, which no step touches.
  void addBallast(U32 count);

  // A request must keep its index from one check to the next, unless it was let go in between.
  void expectSteady(Slot slot, U32 index);
  bool holdsIndex(Slot slot) const { return indices_.contains(slot); }
  void letGo(Slot slot) { indices_.erase(slot); }
  void letAllGo() { indices_.clear(); }
  // Those that had no index to keep at the last check.
  const std::set<Slot>& newlyPlaced() const { return newlyPlaced_; }

  const Wishes& wanted() const { return wanted_; }
  const Wishes& requested() const { return requested_; }

  Sim::WholeSwitch& agent() const { return *stage_.agent; }
  Sim::Chips& chips() const { return *stage_.agent->chips; }
  // Of the chip that the FAP is or will be.
  Hardware::ChipType chipTypeOf(U8 fap) const { return stage_.chipTypes[fap]; }
  bool isJericho2(U8 fap) const;
  bool allJericho2() const { return isJericho2(0) && isJericho2(1); }
  bool anyJericho2() const { return isJericho2(0) || isJericho2(1); }
  // The FAPs that are up, and whether one is.
  std::vector<U8> present() const;
  bool isPresent(U8 fap) const { return stage_.comingUp != fap && stage_.away != fap; }
  // Whether the FAP is present, or away for a while.
  bool isKnown(U8 fap) const { return stage_.comingUp != fap; }
  // Whether the FAP has come up since the last start, and whether local memory is laid out for Jericho2 or
  // for first-generation chips: for each generation that was up at a start, since the layout never shrinks.
  bool cameLate(U8 fap) const { return isPresent(fap) && !upAtStart_.contains(fap); }
  bool startedWith(bool jericho2) const { return laidOutFor_[jericho2]; }

  // Whether the place belongs to any copy of the accessor's table, and the index that it holds there.
  template <class Table>
  bool isIn(const Sim::Place& place) const {
    return indexIn<Table>(place).has_value();
  }
  template <class Table>
  std::optional<U32> indexIn(const Sim::Place& place) const {
    const Hardware::ChipType chipType = stage_.chipTypes[place.fap];
    if (!Table::chipTypeVariantValid(chipType, 0)) return std::nullopt;
    for (U8 variant = 0; variant < std::max(1u, Table::tableVariantCount(chipType)); ++variant) {
      for (U8 core = 0; core < 2 && Table::hasIdentifier(chipType, variant, core); ++core) {
        const Sim::Place first = chips().placeOf<Table>(place.fap, 0, {core, variant});
        if (place.inTableOf(first) && place.index - first.index < Table::entries(chipType, variant)) {
          return U32(place.index - first.index);
        }
      }
    }
    return std::nullopt;
  }

 private:
  void send(Slot slot);
  std::vector<Slot> unsent(Random& random) const;

  const Stage& stage_;
  const Slot slots_;
  const Variant variants_;
  Wishes wanted_, requested_;
  std::map<Slot, U32> indices_;
  std::set<Slot> newlyPlaced_;
  std::set<U8> upAtStart_;
  std::array<bool, 2> laidOutFor_{};
};

using Models = std::vector<std::unique_ptr<Model>>;

void addLifModels(Models& models, const Stage& stage);
void addOutAcModels(Models& models, const Stage& stage);
void addGlemModels(Models& models, const Stage& stage);
void addVlanEditModels(Models& models, const Stage& stage);
void addExactMatchModels(Models& models, const Stage& stage);
void addDirectModels(Models& models, const Stage& stage);

inline bool isJericho2(Hardware::ChipType chipType) {
  return chipTypeToFapType(chipType) == Hardware::Vorn::fapTypeJericho2;
}

}  // namespace Churn
