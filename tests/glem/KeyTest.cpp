#include <set>

#include "tests/glem/Fixture.h"

namespace GlemTest {
namespace {

// Other processes hash these keys too, so each field goes in as one 32-bit number.
TEST(GlemKeys, HashOneWordPerFieldFromTheSeed) {
  constexpr U64 seed = 7;
  const IntfId sub = subIntf(3), phy = port(2);
  const Gondi::VlanTagEncap tags(Gondi::VlanTag(10), Gondi::VlanTag(20));
  const Gondi::IntfEncap encap(phy, tags);
  const EedbAcFormatPair formats({EedbArrFormat::etpsAc, 1, 2, 3}, {});
  const IntfIdAndVlan intfIdAndVlan(phy, 30);

  const std::pair<U64, U64> cases[] = {
      {GlemRequestL2SubIntf(sub, phy).hash(seed),
       Zel::Hash(seed).add(U32(sub.hash())).add(U32(phy.hash())).result()},
      {GlemRequestPwxSubIntf(sub, encap).hash(seed),
       Zel::Hash(seed).add(U32(sub.hash())).add(U32(encap.hash())).result()},
      {GlemRequestTapAgg(formats, 5).hash(seed),
       Zel::Hash(seed).add(U32(formats.hash())).add(U32{5}).result()},
      {GlemRequestOamPortVlan(intfIdAndVlan, {}).hash(seed),
       Zel::Hash(seed).add(U32(intfIdAndVlan.hash())).add(U32{128}).result()},
      {PwxSubIntfEncap(sub, tags).hash(seed),
       Zel::Hash(seed).add(U32(sub.hash())).add(U32(tags.hash())).result()},
  };
  for (size_t row = 0; row < std::size(cases); ++row) EXPECT_EQ(cases[row].first, cases[row].second) << row;
  EXPECT_EQ(Zel::hashOf(GlemRequestL2SubIntf(sub, phy)), GlemRequestL2SubIntf(sub, phy).hash(0));
}

// An interface id keeps only 32 bits of its hash here, yet the sub-interfaces of one VLAN on many ports stay
// apart.
TEST(GlemKeys, OneVlanOnManyPortsHashesApart) {
  std::set<U32> hashes;
  for (U32 n = 1; n <= 64; ++n) {
    const IntfId phy = port(n), sub(Zel::join({phy, ".100"}));
    hashes.insert(U32(GlemRequestL2SubIntf(sub, phy).hash()));
    hashes.insert(U32(PwxSubIntfEncap(sub, {}).hash()));
  }
  EXPECT_EQ(hashes.size(), 128u);
}

}  // namespace
}  // namespace GlemTest
