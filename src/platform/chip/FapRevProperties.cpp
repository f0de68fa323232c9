#include "platform/chip/FapRevProperties.h"

namespace Hardware::VornTunnel {
namespace {

using enum TableType;

constexpr TableType commonTables[] = {
    inLif, ivec, evec, ivect, glem, tunnelTerminationTcam, tunnelTerminationAction};
constexpr TableType jerichoTables[] = {epniIsid, jerichoEedbAc, fheiIveSize};
constexpr TableType jericho2Tables[] = {
    tpid,     ingressVlanDomain,   defaultPortLif,        lifProfileAttributes,
    j2EedbAc, ip6VrfSelectionTcam, ip6VrfSelectionAction, prtVirtualPortTcam,
    snoop};

constexpr U32 jericho2EedbEntryWidth = 640;
constexpr U32 jericho2LifEntrySize = 180;

// Oldest first within each type.
constexpr Vorn::FapRevMajor describedMajors[] = {
    Vorn::majorBcm88375, Vorn::majorBcm88680, Vorn::majorBcm88470, Vorn::majorBcm88690,
    Vorn::majorBcm88800, Vorn::majorBcm88850, Vorn::majorBcm88859, Vorn::majorBcm88480};

}  // namespace

FapRevProperties::Properties::Properties(Vorn::FapRevMajor major) {
  for (const TableType table : commonTables) supportedTableIs(table);
  if (Vorn::fapRevMajorToFapType(major) == Vorn::fapTypeJericho) {
    for (const TableType table : jerichoTables) supportedTableIs(table);
  } else {
    for (const TableType table : jericho2Tables) supportedTableIs(table);
    eedbEntryWidthIs(jericho2EedbEntryWidth);
    lifEntrySizeIs(jericho2LifEntrySize);
  }
  // Each generation has one small chip.
  if (major == Vorn::majorBcm88470 || major == Vorn::majorBcm88480) {
    tcamEntriesPerBankIs(tcamEntriesPerBank() / 2);
  }
}

FapRevProperties::Gen3Properties::Gen3Properties(Vorn::FapRevMajor major) : Properties(major) {
  if (major == Vorn::majorBcm88470) lifEntriesPerBankIs(lifEntriesPerBank() / 2);
}

FapRevProperties::FapRevProperties() {
  for (const Vorn::FapRevMajor major : describedMajors) {
    const Ptr<Gen3Properties> record = Gen3Properties::Gen3PropertiesIs(major);
    propertiesIs(major, record);
    const Vorn::FapType fapType = Vorn::fapRevMajorToFapType(major);
    if (!typePropertiesHas(fapType)) typePropertiesIs(fapType, record);
  }
}

[[gnu::hot]] const FapRevProperties::Gen3Properties& FapRevProperties::of(Vorn::FapRevMajor major) const {
  const auto* fapProperty = properties_.find(major);
  ZEL_SASSERT_AS(fapProperty && *fapProperty, "fapProperty", "No properties for ", major);
  return **fapProperty;
}

const FapRevProperties::Properties& FapRevProperties::of(Vorn::FapType fapType) const {
  const auto* fapProperty = typeProperties_.find(fapType);
  ZEL_SASSERT_AS(fapProperty && *fapProperty, "fapProperty", "No properties for ", fapType);
  return **fapProperty;
}

}  // namespace Hardware::VornTunnel
