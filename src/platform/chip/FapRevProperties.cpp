#include "platform/chip/FapRevProperties.h"

#include <algorithm>
#include <vector>

#include "base/zel/Reactor.h"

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

// It hears the type records and their tables before any other reactor, so that none finds the copy behind
// them.
class FapRevProperties::Follower : public Zel::Reactor {
 public:
  explicit Follower(FapRevProperties& owner) : owner_(owner) {
    watch(owner.typeProperties(), &Follower::handleType);
    handleType(Vorn::fapTypeUnknown);
  }

 private:
  // A record's tables are heard for as long as some type has the record.
  void handleType(Vorn::FapType) {
    std::vector<Ptr<const Properties>> records;
    for (const auto& [fapType, record] : owner_.typeProperties()) {
      if (record && std::ranges::find(records, record) == records.end()) records.emplace_back(record);
    }
    for (const Ptr<const Properties>& record : records_) {
      if (std::ranges::find(records, record) == records.end()) unwatch(record->supportedTable());
    }
    for (const Ptr<const Properties>& record : records) {
      if (std::ranges::find(records_, record) == records_.end()) {
        watch(record->supportedTable(), &Follower::handleTable);
      }
    }
    records_ = std::move(records);
    owner_.doCopy();
  }
  void handleTable(TableType) { owner_.doCopy(); }

  FapRevProperties& owner_;
  std::vector<Ptr<const Properties>> records_;
};

FapRevProperties::FapRevProperties() {
  for (const Vorn::FapRevMajor major : describedMajors) {
    const Ptr<Gen3Properties> record = Gen3Properties::Gen3PropertiesIs(major);
    propertiesIs(major, record);
    const Vorn::FapType fapType = Vorn::fapRevMajorToFapType(major);
    if (!typePropertiesHas(fapType)) typePropertiesIs(fapType, record);
  }
  follower_ = Zel::create<Follower>(*this);
}

FapRevProperties::~FapRevProperties() = default;

void FapRevProperties::doCopy() {
  std::ranges::fill(copies_, Copy());
  for (const auto& [fapType, record] : typeProperties()) {
    const U32 type = Zel::valueOf(fapType);
    if (!record || type >= std::size(copies_)) continue;
    copies_[type].described = true;
    for (const TableType table : record->supportedTable()) {
      const U32 code = Zel::valueOf(table);
      if (code < std::numeric_limits<U32>::digits) copies_[type].tables |= U32{1} << code;
    }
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
