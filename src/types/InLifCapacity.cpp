#include "types/InLifCapacity.h"

ZEL_SOURCE("InLifCapacity")

namespace Hardware::VornTunnel {
namespace {

using enum VornMdb::PhysicalTableId;

constexpr U32 jerichoBankRows = 32768;
constexpr U32 smallJerichoBankRows = 16384;
constexpr U32 mdbEntriesPerInLif = 3;

// The table manager's tables that hold the extended banks. An in-LIF lies in every table of its bank.
constexpr std::pair<VornMdb::PhysicalTableId, AradLifBank> mdbTables[] = {
    {physicalTableInLif1, AradLifBank::lifBankAc()},
    {physicalTableInLif2, AradLifBank::lifBankTunnel()},
    {physicalTableInLif3, AradLifBank::lifBankTunnel()}};

// An entry among the positions that the bank leaves out wraps around, to far beyond any index.
constexpr U32 inLifIndexOf(U32 mdbEntry) {
  return mdbEntry / mdbEntriesPerInLif - InLifCapacity::mdbInLifReservedEntries();
}

}  // namespace

InLifCapacity::InLifCapacity(Ptr<const Vorn::Status> vornStatus,
                             Ptr<const VornMdb::CapabilitiesStatus> mdbCapabilitiesStatus, bool inSimulation,
                             U32 simulationBankSize)
    : vornStatus_(std::move(vornStatus)),
      mdbCapabilitiesStatus_(std::move(mdbCapabilitiesStatus)),
      inSimulation_(inSimulation),
      simulationBankSize_(simulationBankSize) {
  layout();  // decided now, where FAPs are known, even without chips
  handleInitialized();
}

const Vorn::SwitchLayout& InLifCapacity::layout() const {
  if (layout_.oldest() == Vorn::fapTypeUnknown) layout_ = vornStatus_->layoutInForce();
  return layout_;
}

U32 InLifCapacity::sizeBank(AradLifBank bank) const {
  const U32 size = bankSizeInLayout(bank);
  bankSizes_[bank.value()] = size;
  sized_ |= 1u << bank.value();
  return size;
}

U32 InLifCapacity::bankSizeInLayout(AradLifBank bank) const {
  if (inSimulation_) return simulationBankSize_;
  const Vorn::FapType oldest = layoutFapType();
  if (oldest == Vorn::fapTypeJericho) {
    const U32 rows = layout().serves(Vorn::majorBcm88470) ? smallJerichoBankRows : jerichoBankRows;
    // Two extended in-LIFs share a third row for their additional data.
    return bank.useExtendedLif() ? 2 * rows / 3 : rows;
  }
  ZEL_SASSERT_AS(oldest == Vorn::fapTypeJericho2, "false", "Unsupported oldestFapInSystem: ", oldest);
  if (!bank.useExtendedLif()) return mdbInLifReservedEntries();

  U32 entries = std::numeric_limits<U32>::max();
  for (const auto& [table, tableBank] : mdbTables) {
    if (tableBank != bank) continue;
    const auto capabilities = capabilitiesOf(table);
    ZEL_ASSERT_AS(capabilities->startEntryIndex() == 0,
                  Zel::join({"mdbCapabilitiesStatus()->tableCapabilities( VornMdb::", table,
                             "_ )->startEntryIndex() == 0"}));
    entries = std::min(entries, capabilities->entryCount());
  }
  return inLifIndexOf(entries);
}

bool InLifCapacity::canHold(const VornLifIndex& lifIndex, const AradLifEntry& entry) const {
  const AradLifBank bank = lifIndex.startingBank();
  return bank == entry.startingBank(layoutFapType()) && lifIndex.index() < logicalBankSize(bank) &&
         !unusableEntryHas(lifIndex);
}

void InLifCapacity::handleInitialized() {
  sized_ = 0;
  unusableEntryDelAll();
  for (U8 bank = 0; bank < AradLifBank::count; ++bank) numUnusableEntryIs(bank, 0);
  if (inSimulation_ || layoutFapType() != Vorn::fapTypeJericho2) return;
  for (const auto& [table, bank] : mdbTables) doMarkReserved(table, bank);
}

void InLifCapacity::doMarkReserved(VornMdb::PhysicalTableId table, AradLifBank bank) {
  const auto reserved = capabilitiesOf(table)->reservedEntryByEntryWidth(VornMdb::inLifEntryWidth);
  if (!reserved) return;
  for (const U32 entry : reserved->entryIndex()) {
    const VornLifIndex index(inLifIndexOf(entry), bank);
    // Several reserved entries, of one table or of two, can belong to the same in-LIF.
    if (index.index() >= logicalBankSize(bank) || unusableEntryHas(index)) continue;
    unusableEntryIs(index);
    numUnusableEntryInc(bank);
  }
}

Ptr<const VornMdb::TableCapabilities> InLifCapacity::capabilitiesOf(VornMdb::PhysicalTableId table) const {
  const auto capabilities =
      mdbCapabilitiesStatus_ ? mdbCapabilitiesStatus_->tableCapabilities(table) : nullptr;
  ZEL_SASSERT(capabilities, "The table manager does not report ", table);
  return capabilities;
}

}  // namespace Hardware::VornTunnel
