/*
 * Checks the map that gathers EVPN data of a sub-interface in one record, with a reference count
 * for each of four contexts. An add sets the context's field and raises its count, and a deletion
 * lowers the count and clears the field when it reaches zero. The record and its counts go once no
 * context holds a reference.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "features/SubIntfToEvpnInfoMap.h"

namespace {

using namespace Hardware::VornTunnel;
using enum EvpnSubIntfContext;

struct EvpnInfo : testing::Test {
  void addAll() {
    map->addDot1q(subIntf, 100);
    map->addEsiData(subIntf, 0x1234567890);
    map->addNonDfPort(subIntf, 5);
    map->addInLifProfileRequirement(subIntf);
  }
  void del(EvpnSubIntfContext context) { map->deleteSubIntfToEvpnInfoMapping(subIntf, context); }

  const Qenet::IntfId subIntf{"Ethernet1.10"};
  const Ptr<SubIntfToEvpnInfoMap> map = subIntfToEvpnInfoMapFactory();
};

TEST_F(EvpnInfo, InAnyOrderAContextTakesOnlyItsOwnFieldsWithItsLastReference) {
  // The array must start in ascending order, or next_permutation would end before it has tried all
  // 24 orders. The enumerators also serve as indexes into held, 0 to 3.
  std::array order{contextVlanToDot1Q, contextEsiData, contextNonDfPort, contextInLifProfile};
  do {
    addAll();
    addAll();
    std::array held{true, true, true, true};
    const auto expectFields = [&] {
      const SubIntfToEvpnInfo info = map->config(subIntf);
      EXPECT_EQ(info.evpnPayloadVlanTag(), held[0] ? 100 : 0);
      EXPECT_EQ(info.additionalData(), held[1] ? 0x1234567890 : 0);
      EXPECT_EQ(info.hasExternalInLifData(), held[1]);
      EXPECT_EQ(info.outLifProfileOrOrientation(), held[2] ? 5 : 0);
      EXPECT_EQ(info.inLifProfileRequired(), held[3]);
    };
    for (const EvpnSubIntfContext context : order) {
      del(context);
      expectFields();
      del(context);
      held[Zel::valueOf(context)] = false;
      expectFields();
    }
    EXPECT_TRUE(map->config().empty());
    EXPECT_TRUE(map->subIntfToRefCount().empty());
  } while (std::ranges::next_permutation(order).found);
}

TEST_F(EvpnInfo, TheRecordIsPublishedBeforeItsFirstCountAndAfterItsLast) {
  struct Log : Zel::Reactor {
    explicit Log(const SubIntfToEvpnInfoMap& map) {
      watch(map.config(),
            [this, &map](Qenet::IntfId id) { text += map.configHas(id) ? "record " : "gone "; });
      watch(map.subIntfToRefCount(), [this, &map](Qenet::IntfId id) {
        text +=
            map.subIntfToRefCountHas(id) ? Zel::join({map.subIntfToRefCount(id).nonDfPort(), " "}) : "end";
      });
    }
    std::string text;
  };
  const auto log = Zel::create<Log>(*map);
  map->addNonDfPort(subIntf, 0);
  map->addNonDfPort(subIntf, 0);
  // The count falls to 0 and is published before the record goes, and the count's own entry goes
  // last.
  del(contextNonDfPort);
  del(contextNonDfPort);
  EXPECT_EQ(log->text, "record 1 2 1 0 gone end");
}

TEST_F(EvpnInfo, BrokenPairingsEndTheProcess) {
  EXPECT_DEATH(del(contextEsiData), "esiData.. > 0");
  addAll();
  EXPECT_DEATH(map->addDot1q(subIntf, 200), "== dot1qTag.value");
  EXPECT_DEATH(map->addEsiData(subIntf, 1), "== inLifId.value");
  EXPECT_DEATH(map->addNonDfPort(subIntf, 6), "outLifProfileOrOrientation.. == value");
  EXPECT_DEATH(del(EvpnSubIntfContext{4}), "Unhandled context 4");
  // addAll made the first reference and the loop adds 65534, which fills the 16-bit count at
  // 65535. The death tests run in a child process, so they leave this map as it was.
  for (int count = 1; count < 65535; ++count) map->addInLifProfileRequirement(subIntf);
  EXPECT_DEATH(map->addInLifProfileRequirement(subIntf), "Too many references");
}

}  // namespace
