// Jericho2's per-port and per-profile tables. These shadows store nothing: each download rebuilds the table
// from the agent's state as it is then, so that a chip put back as it was holds what a fresh one would. The
// per-port ones pass over a FAP that lacks the table or a revision; a port whose default in-LIF or VLAN
// domain the FAP's chip cannot hold is written, with a trace, as a port without one.
#pragma once

#include "base/zel/HashMap2018.h"
#include "platform/agent/PortRecords.h"
#include "tables/HwTableBase.h"
#include "tables/VlanDomainStatus.h"

namespace Hardware::VornTunnel {

// The default in-LIF of every ingress port.
class DefaultPortLifTable : public HwTableBase {
  ZEL_TYPE(DefaultPortLifTable)
  ZEL_CONSTRUCTOR(DefaultPortLifTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties,
                  Ptr<DefaultPortLifMapping> defaultPortLifMapping)
      : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
        defaultPortLifMapping_(std::move(defaultPortLifMapping)) {}
  ZEL_INPUT(defaultPortLifMapping, Ptr<DefaultPortLifMapping>)

  // The port's own entry, else that for any FAP, else index 0 of bank 0, which is not the null index.
  VornLifIndex getLifIndex(const Vorn::PortMap& portMap) const;
  ZEL_FUNCTIONS(getLifIndex)

  TableType type() const override { return TableType::defaultPortLif; }
  // Empties the agent's mapping.
  void clearShadow() override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
};
ZEL_FACTORY(defaultPortLifTableFactory, DefaultPortLifTable)

// The VLAN domain of every ingress port; 0 for one that has none.
class IngressVlanDomainTable : public HwTableBase {
  ZEL_TYPE(IngressVlanDomainTable)
  ZEL_CONSTRUCTOR(IngressVlanDomainTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties,
                  Ptr<const PortMapToVlanDomainStatus> pmToVdStatus)
      : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
        pmToVdStatus_(std::move(pmToVdStatus)) {}
  ZEL_INPUT(pmToVdStatus, Ptr<const PortMapToVlanDomainStatus>)

  TableType type() const override { return TableType::ingressVlanDomain; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  U16 vlanDomainOf(Quillix::FapId fap, U32 ppPort) const;
};
ZEL_FACTORY(ingressVlanDomainTableFactory, IngressVlanDomainTable)

// Leads from a packet's source system port back to its front-panel port. It is downloaded only while the
// toggle J2VxlanBudNode is on; a download clears the entry of each port and core that no interface holds.
class PrtVirtualPortTcamTable : public HwTableBase {
  ZEL_TYPE(PrtVirtualPortTcamTable)
  ZEL_CONSTRUCTOR(PrtVirtualPortTcamTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties)
      : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)) {}

  // Appends the interface's key and action, for its own FAP and core. There are none for an interface that
  // lacks a system port or a place, or whose FAP lacks the table. A port whose entry, twice its number, lies
  // past the table raises the range error, and nothing is appended. An entry that this table last wrote for
  // the system port or for the interface elsewhere, at a place that no interface holds now, is cleared: that
  // of a port that moved, changed its system port or lost its interface.
  void addEntry(Qenet::IntfId intfId, const Ptr<Quillix::SchanCmds>& batch) const;
  ZEL_FUNCTIONS(addEntry)

  TableType type() const override { return TableType::prtVirtualPortTcam; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  // The place written, or the empty port map.
  Vorn::PortMap writeEntry(Qenet::IntfId intfId, Quillix::SchanCmds& batch) const;
  // The system port's entry, unless an interface holds its place now.
  void clearLeftEntry(Vorn::SystemPhyPortId sspa, Quillix::SchanCmds& batch) const;
  void clearEntry(const Vorn::PortMap& place, Quillix::SchanCmds& batch) const;

  // Where this run last wrote each system port's entry, and under which system port each interface's, so
  // that what a port leaves behind is cleared. The operations that write are const to their callers, and so
  // is keeping this record.
  mutable Zel::HashMap2018<Vorn::SystemPhyPortId, Vorn::PortMap> written_;
  mutable Zel::HashMap2018<Qenet::IntfId, Vorn::SystemPhyPortId> writtenUnder_;
};
ZEL_FACTORY(prtVirtualPortTcamTableFactory, PrtVirtualPortTcamTable)

// The rows of LifProfileRows.h. One FAP without the table rejects the whole mask.
class LifProfileAttributesTable : public HwTableBase {
  ZEL_TYPE(LifProfileAttributesTable)
  ZEL_CONSTRUCTOR(LifProfileAttributesTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties)
      : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)) {}

  TableType type() const override { return TableType::lifProfileAttributes; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
};
ZEL_FACTORY(lifProfileAttributesTableFactory, LifProfileAttributesTable)

}  // namespace Hardware::VornTunnel
