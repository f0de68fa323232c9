// Tells the agent whether ISEM-A or ISEM-B holds a kind of entry, and hands out that table's entities. Among
// them are those in which the agent keeps the requests of GRE tunnels and of decap groups apart, to merge the
// two into one entry itself.
#pragma once

#include "base/zel/Entity.h"
#include "sem/SemTableModel.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(ISemEntryType, U8, undefined, decapGroup, vlanToVsi, doubleVlanToVsi, mplsRouting, greKey, greTunnel,
         mplsLabel, myVtep, vtepToFec, vniToVsi, mlagVxlanVd, vxlanMcastSgi, ipsecTunnel)

class GreIsemMergeConfig : public Pilko::Node {
  ZEL_TYPE(GreIsemMergeConfig)
  ZEL_CONSTRUCTOR(GreIsemMergeConfig, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(decapGroupPayload, SemKeyAndFap, SemPayload)
  ZEL_MAP(greTunnelPayload, SemKeyAndFap, SemPayload)

  // Logs that both claim the key's address. Always true.
  bool doDecapIpConflictSyslog(const SemKey& key) const;
  ZEL_FUNCTIONS(doDecapIpConflictSyslog)
};
ZEL_FACTORY(greIsemMergeConfigFactory, GreIsemMergeConfig)

class GreIsemMergeStatus : public Pilko::Node {
  ZEL_TYPE(GreIsemMergeStatus)
  ZEL_CONSTRUCTOR(GreIsemMergeStatus, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(decapGroupStatus, SemKeyAndFap, SemTableStatusEntry)
  ZEL_MAP(greTunnelStatus, SemKeyAndFap, SemTableStatusEntry)
};
ZEL_FACTORY(greIsemMergeStatusFactory, GreIsemMergeStatus)

class SemTableMapper : public Zel::Entity {
  ZEL_TYPE(SemTableMapper)
  ZEL_CONSTRUCTOR(SemTableMapper, Pilko::String name, Ptr<SemTableConfig> iSemATableConfig,
                  Ptr<SemTableConfig> iSemBTableConfig, Ptr<SemTableStatus> iSemATableStatus,
                  Ptr<SemTableStatus> iSemBTableStatus, Ptr<GreIsemMergeConfig> greIsemAMergeConfig,
                  Ptr<GreIsemMergeConfig> greIsemBMergeConfig, Ptr<GreIsemMergeStatus> greIsemAMergeStatus,
                  Ptr<GreIsemMergeStatus> greIsemBMergeStatus);
  ZEL_INPUT(iSemATableConfig, Ptr<SemTableConfig>)
  ZEL_INPUT(iSemBTableConfig, Ptr<SemTableConfig>)
  ZEL_INPUT(iSemATableStatus, Ptr<SemTableStatus>)
  ZEL_INPUT(iSemBTableStatus, Ptr<SemTableStatus>)
  ZEL_INPUT(greIsemAMergeConfig, Ptr<GreIsemMergeConfig>)
  ZEL_INPUT(greIsemBMergeConfig, Ptr<GreIsemMergeConfig>)
  ZEL_INPUT(greIsemAMergeStatus, Ptr<GreIsemMergeStatus>)
  ZEL_INPUT(greIsemBMergeStatus, Ptr<GreIsemMergeStatus>)

  // In all of these, a type that is no real kind of entry raises the range error.
  SemTableType iSemTableType(ISemEntryType type) const;
  Ptr<SemTableConfig> iSemTableConfig(ISemEntryType type) const {
    return inIsemA(type) ? iSemATableConfig_ : iSemBTableConfig_;
  }
  Ptr<SemTableStatus> iSemTableStatus(ISemEntryType type) const {
    return inIsemA(type) ? iSemATableStatus_ : iSemBTableStatus_;
  }
  Ptr<GreIsemMergeConfig> greIsemMergeConfig(ISemEntryType type) const {
    return inIsemA(type) ? greIsemAMergeConfig_ : greIsemBMergeConfig_;
  }
  Ptr<GreIsemMergeStatus> greIsemMergeStatus(ISemEntryType type) const {
    return inIsemA(type) ? greIsemAMergeStatus_ : greIsemBMergeStatus_;
  }
  ZEL_FUNCTIONS(iSemTableType, iSemTableConfig, iSemTableStatus, greIsemMergeConfig, greIsemMergeStatus)

 private:
  bool inIsemA(ISemEntryType type) const { return iSemTableType(type) == SemTableType::isemA; }
};
ZEL_FACTORY(semTableMapperFactory, SemTableMapper)

}  // namespace Hardware::VornTunnel
