#include "tests/sim/Model.h"

namespace Churn {
namespace {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;
using enum VornMdb::PhysicalTableId;

// Each identity has three slots: two ports of FAP 0 and one of FAP 1, or for the kinds that go by FAP just
// the first and the last. A variant is the local out-LIF, on which the two ports of FAP 0 mostly agree. One
// variant of a sub-interface or a pseudowire has its local out-LIF on the other FAP.
class GlemModel : public Model {
 public:
  explicit GlemModel(const Stage& stage) : Model(stage, identities * ports, /*variants=*/5) {
    if (stage.ballast) addBallast(globalOutlifCount(outlifAppL2SubIntf) - 4);
  }

 private:
  enum class Kind { l2, pseudowire, tapAgg, oam };
  static constexpr U32 identities = 32, ports = 3, slots = identities * ports;
  using Entries = Sim::GlemSection::Entries;

  static U32 identityOf(Slot slot) { return slot < slots ? slot / ports : slot; }
  static Kind kindOf(Slot slot) { return slot < slots ? Kind(identityOf(slot) % 4) : Kind::l2; }
  static U8 fapOf(Slot slot) { return slot % ports == 2; }
  static EmLocalOutlif localOutlifOf(Slot slot, Variant variant) {
    const U16 fap = fapOf(slot) ^ (variant == 3 && kindOf(slot) < Kind::tapAgg);
    return {fap, 2 * identityOf(slot) + (variant == 4)};
  }
  // Only Jericho2 has OAM entries.
  bool exists(Slot slot) const {
    if (kindOf(slot) < Kind::tapAgg) return true;
    return slot % ports != 1 && (kindOf(slot) == Kind::tapAgg || isJericho2(fapOf(slot)));
  }

  static Qenet::IntfId portOf(Slot slot) { return Qenet::IntfId(Zel::join({"Ethernet", 1 + slot % ports})); }
  static Qenet::IntfId subIntfOf(Slot slot) {
    return Qenet::IntfId(Zel::join({"Port-Channel1.", 1 + identityOf(slot)}));
  }
  static GlemRequestL2SubIntf l2(Slot slot) { return {subIntfOf(slot), portOf(slot)}; }
  static GlemRequestPwxSubIntf pseudowire(Slot slot) {
    const Gondi::VlanTagEncap tags(Gondi::VlanTag(10), Gondi::VlanTag(20));
    return {subIntfOf(slot), Gondi::IntfEncap(portOf(slot), tags)};
  }
  static GlemRequestTapAgg tapAgg(Slot slot) {
    return {{{EedbArrFormat::etpsAc, identityOf(slot), 0, 0}, {}}, fapOf(slot)};
  }
  static GlemRequestOamPortVlan oam(Slot slot) { return {{portOf(0), U16(identityOf(slot))}, fapOf(slot)}; }

  Sim::GlemSection& glem() const { return agent().glem; }

  void request(Slot slot, Variant variant) override {
    if (!exists(slot)) return;
    // A request set again to the local out-LIF that it has is not handled again. One that changes to a FAP
    // that is not up gives up the entry that it had, and with its identity's last request the global
    // out-LIF, and waits for the FAP.
    const EmLocalOutlif local = localOutlifOf(slot, variant);
    const auto [held, isNew] = configured_.try_emplace(slot, local);
    if (isNew || std::exchange(held->second, local) != local) waitsFor(slot, local.fapId().value());
    GlemConfig& config = *glem().config;
    switch (kindOf(slot)) {
      case Kind::l2: config.localOutlifL2SubIntfIs(l2(slot), local); break;
      case Kind::pseudowire: config.localOutlifPwxSubIntfIs(pseudowire(slot), local); break;
      case Kind::tapAgg: config.localOutlifTapAggIs(tapAgg(slot), local); break;
      case Kind::oam: config.localOutlifOamPortVlanIntfIs(oam(slot), local); break;
    }
    if (glem().sm) noteUnanswered(slot);
  }

  // In startup mode a request whose class is full may wait for its end, which answers it as the room allows.
  void noteUnanswered(Slot slot) {
    if (glem().sm->globalOutlifAllocSm()->startupMode() && !waiting_.contains(slot) &&
        !answerTo(slot).key().valid()) {
      unanswered_.insert(slot);
    }
  }

  void withdraw(Slot slot, Variant) override {
    if (!exists(slot)) return;
    waiting_.erase(slot);
    unanswered_.erase(slot);
    configured_.erase(slot);
    GlemConfig& config = *glem().config;
    switch (kindOf(slot)) {
      case Kind::l2: config.localOutlifL2SubIntfDel(l2(slot)); break;
      case Kind::pseudowire: config.localOutlifPwxSubIntfDel(pseudowire(slot)); break;
      case Kind::tapAgg: config.localOutlifTapAggDel(tapAgg(slot)); break;
      case Kind::oam: config.localOutlifOamPortVlanIntfDel(oam(slot)); break;
    }
  }

  GlemEntry answerTo(Slot slot) const {
    const GlemStatus& status = *glem().status;
    switch (kindOf(slot)) {
      case Kind::l2: return status.glemEntryL2SubIntf(l2(slot));
      case Kind::pseudowire: return status.glemEntryPwxSubIntf(pseudowire(slot));
      case Kind::tapAgg: return status.glemEntryTapAgg(tapAgg(slot));
      default: return status.glemEntryOamPortVlanIntf(oam(slot));
    }
  }

  void waitsFor(Slot slot, U8 fap) {
    if (isPresent(fap)) return void(waiting_.erase(slot));
    waiting_.insert(slot);
    letGo(slot);
  }

  // A start serves no request of a FAP that is not up. After a kill the requests come again, and each gets
  // the global out-LIF that it had; the audit deletes what none of them writes again.
  void prepare(Start start) override {
    if (start == Start::restarted) {
      for (const auto& [slot, local] : configured_) waitsFor(slot, local.fapId().value());
      return;
    }
    waiting_.clear();
    unanswered_.clear();
    configured_.clear();
  }

  // A FAP that comes holds what its status says and nothing else, and its requests are served.
  void cameUp(U8 fap) override {
    std::erase_if(waiting_, [&](Slot slot) { return configured_.at(slot).fapId() == fap; });
  }

  // A class that runs out costs no survivor its claim: only the agent ends startup mode.
  void replayed(Start) override {
    EXPECT_TRUE(glem().sm->globalOutlifAllocSm()->startupMode())
        << "startup mode has ended before the agent ended it";
    for (const auto& [slot, variant] : wanted()) {
      if (exists(slot)) noteUnanswered(slot);
    }
  }

  using Memory = std::pair<U8, VornMdb::PhysicalTableId>;
  std::vector<Memory> memories() const {
    std::vector<Memory> all;
    for (const U8 fap : present()) {
      all.emplace_back(fap, physicalTableGlem0);
      if (isJericho2(fap)) all.emplace_back(fap, physicalTableGlem1);
    }
    return all;
  }

  void expectInPlace() override {
    std::map<U32, U32> owners, globals;
    std::set<U32> requesting;
    size_t served = 0;
    for (auto& locals : locals_) locals.clear();
    for (const auto& [slot, variant] : wanted()) {
      if (!exists(slot)) continue;
      requesting.insert(identityOf(slot));
      const GlemEntry entry = answerTo(slot);
      if (waiting_.contains(slot)) {
        EXPECT_FALSE(entry.key().valid()) << "slot " << slot << " is served on a FAP that is not up";
        continue;
      }
      if (!entry.key().valid() && unanswered_.contains(slot)) {
        EXPECT_TRUE(isFull(appOf(slot))) << "slot " << slot << " was refused at the end of startup mode";
        continue;
      }
      if (!entry.key().valid()) {
        EXPECT_TRUE(kindOf(slot) == Kind::l2 && wanted().size() > slots && !holdsIndex(slot))
            << "slot " << slot << " was refused";
        continue;
      }
      ++served;
      const U32 global = entry.key().globalOutlif();
      expectSteady(slot, global);
      EXPECT_EQ(owners.emplace(global, identityOf(slot)).first->second, identityOf(slot));
      EXPECT_EQ(globals.emplace(identityOf(slot), global).first->second, global);
      const EmLocalOutlif local(entry.key().fapId(), GlemPayloadLif(entry.payload()).localOutlif());
      EXPECT_EQ(local, localOutlifOf(slot, variant)) << "slot " << slot;
      locals_[local.fapId().value()][global].insert(local.localOutlif().value());
    }
    const GlemStatus& status = *glem().status;
    EXPECT_EQ(status.glemEntryL2SubIntf().size() + status.glemEntryPwxSubIntf().size() +
                  status.glemEntryTapAgg().size() + status.glemEntryOamPortVlanIntf().size(),
              served);
    EXPECT_LE(glem().allocStatus->response().size(), requesting.size());
    size_t given = 0;
    for (const auto& [reqKey, global] : glem().allocStatus->response()) given += global.valid();
    EXPECT_EQ(given, globals.size());
    EXPECT_EQ(glem().table->entryCount(), locals_[0].size() + locals_[1].size());
    EXPECT_EQ(takenOutlifs(), owners.size());
    for (const Memory& memory : memories()) expectOnChip(memory);
    // Startup mode has ended, and answered them all.
    unanswered_.clear();
  }

  static OutlifAppId appOf(Slot slot) {
    constexpr OutlifAppId apps[] = {outlifAppL2SubIntf, outlifAppPwxSubIntf, outlifAppTapAgg,
                                    outlifAppOamPortVlan};
    return apps[U32(kindOf(slot))];
  }

  bool isFull(OutlifAppId app) const {
    const auto* bitmap = glem().sm->globalOutlifAllocSm()->globalOutlifBmp().find(app);
    return bitmap &&
           (*bitmap)->freeBmp()->findBitInSetState(Ulo::IndexPreference::highest) == Ulo::HBitmap::null();
  }

  size_t takenOutlifs() const {
    size_t taken = 0;
    for (const auto& [app, bitmap] : glem().sm->globalOutlifAllocSm()->globalOutlifBmp()) {
      const Ulo::HBitmap& free = *bitmap->freeBmp();
      for (U32 offset = 0; offset < free.size(); ++offset) taken += !free.isBitSet(offset);
    }
    return taken;
  }

  void expectOnChip(const Memory& memory) const {
    SCOPED_TRACE(testing::Message() << memory.second << " of FAP " << +memory.first);
    Entries rest = glem().onChip(memory.first, memory.second);
    for (const auto& [global, locals] : locals_[memory.first]) {
      const auto entry = rest.extract(global);
      EXPECT_TRUE(entry && locals.contains(entry.mapped())) << "global out-LIF " << global;
    }
    EXPECT_TRUE(rest.empty()) << testing::PrintToString(rest);
  }

  bool isInGlem(const Sim::Place& place) const {
    return std::ranges::any_of(memories(), [&](const Memory& memory) {
      return place.inTableOf(Sim::Place::exactMatch(memory.first, memory.second));
    });
  }

  static U32 globalOutlifAt(const Sim::Place& place) {
    GlemKey key;
    key.word0Is(place.index);
    return key.globalOutlif();
  }

  // Any restart serves refused requests again.
  bool excuses(const Change& change, Start start) const override {
    if (!isInGlem(change.place)) return false;
    return start == Start::replaced || excusesInDownload(change) ||
           std::ranges::any_of(newlyPlaced(), [&](Slot slot) {
             return answerTo(slot).key().globalOutlif() == globalOutlifAt(change.place);
           });
  }

  // An identity with two local out-LIFs on one FAP has both written, one after the other.
  bool excusesInDownload(const Change& change) const override {
    const auto& locals = locals_[change.place.fap];
    const U32 global = globalOutlifAt(change.place);
    return isInGlem(change.place) && locals.contains(global) && locals.at(global).size() > 1;
  }

  // Asked for on a FAP that is not up, or not since the last start: they wait for it to come.
  std::set<Slot> waiting_;
  // Left without status in startup mode: served at its end, or their class is full.
  std::set<Slot> unanswered_;
  // The local out-LIF that each request was last set to.
  std::map<Slot, EmLocalOutlif> configured_;
  // For each FAP, the local out-LIFs that each global one may lead to.
  std::map<U32, std::set<U32>> locals_[std::size(faps)];
};

}  // namespace

void addGlemModels(Models& models, const Stage& stage) {
  models.push_back(std::make_unique<GlemModel>(stage));
}

}  // namespace Churn
