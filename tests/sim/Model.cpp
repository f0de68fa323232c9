/*
 * Keeps two maps from slot to variant, one of wishes and one of requests already made, and closes
 * the gap between them through the subclass's hooks. Steps alter wishes, and send the slot at once
 * only if an agent runs. Around a start, beforeStart first forgets what that start loses and sends
 * the slots that must precede it; afterStart sends the remaining differences.
 */
#include "tests/sim/Model.h"

namespace Churn {

std::ostream& operator<<(std::ostream& out, const Change& change) {
  return out << change.place << " went from " << testing::PrintToString(change.before) << " to "
             << testing::PrintToString(change.after);
}

Model::Model(const Stage& stage, Slot slots, Variant variants)
    : stage_(stage), slots_(slots), variants_(variants) {}

void Model::step(Random& random, U32 fullness, bool agentRuns) {
  const Slot slot = random.below(slots_);
  if (random.percent(fullness)) {
    wanted_[slot] = random.below(variants_);
  } else {
    wanted_.erase(slot);
  }
  if (agentRuns) send(slot);
}

void Model::withdrawAll() {
  for (const auto& [slot, variant] : std::exchange(wanted_, {})) send(slot);
}

void Model::addBallast(U32 count) {
  for (U32 n = 0; n < count; ++n) wanted_[slots_ + n] = 0;
}

// For a replaced agent whose requests survive, each slot is recorded with variants_, one more than
// the highest variant a step draws, so it differs from its wish and gets sent.
void Model::beforeStart(Start start, Random& random) {
  const std::vector<U8> up = present();
  upAtStart_ = {up.begin(), up.end()};
  for (const U8 fap : up) laidOutFor_[isJericho2(fap)] = true;
  if (start == Start::replaced) letAllGo();
  if (losesRequests(start)) {
    requested_.clear();
    // With requested_ empty, send() returns early for an unwanted slot and would not let its index
    // go, so that happens here.
    std::erase_if(indices_, [this](const auto& held) { return !wanted_.contains(held.first); });
  } else if (start == Start::replaced) {
    // Any slot may hold anything.
    for (Slot slot = 0; slot < slots_; ++slot) requested_[slot] = variants_;
  }
  prepare(start);
  for (const Slot slot : unsent(random)) {
    if (goesBeforeStart(slot, start)) send(slot);
  }
}

void Model::afterStart(Start start, Random& random) {
  started(start);
  for (const Slot slot : unsent(random)) send(slot);
  replayed(start);
}

std::vector<Model::Slot> Model::unsent(Random& random) const {
  Wishes differing;
  // Whole pairs are compared: wanted {3: 1} against requested {3: 0} yields slot 3 twice, and the
  // map keeps it once.
  std::ranges::set_symmetric_difference(wanted_, requested_, std::inserter(differing, differing.end()));
  std::vector<Slot> slots;
  for (const auto& [slot, variant] : differing) slots.push_back(slot);
  random.shuffle(slots);
  return slots;
}

void Model::send(Slot slot) {
  const auto wish = wanted_.find(slot);
  const auto former = requested_.find(slot);
  if (wish == wanted_.end()) {
    if (former == requested_.end()) return;
    withdraw(slot, requested_.extract(former).mapped());
    letGo(slot);
  } else if (former == requested_.end()) {
    requested_.insert(*wish);
    request(slot, wish->second);
  } else if (former->second != wish->second) {
    change(slot, std::exchange(former->second, wish->second), wish->second);
  }
}

void Model::check() {
  newlyPlaced_.clear();
  expectInPlace();
}

void Model::expectSteady(Slot slot, U32 index) {
  // emplace leaves an existing index alone, so a moved slot is compared with its earlier index.
  const auto [held, isNew] = indices_.emplace(slot, index);
  if (isNew) newlyPlaced_.insert(slot);
  EXPECT_EQ(index, held->second) << "slot " << slot << " has moved";
}

bool Model::isJericho2(U8 fap) const { return Churn::isJericho2(stage_.chipTypes[fap]); }

std::vector<U8> Model::present() const {
  std::vector<U8> up;
  for (const U8 fap : faps) {
    if (isPresent(fap)) up.push_back(fap);
  }
  return up;
}

}  // namespace Churn
