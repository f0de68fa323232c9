/*
 * Sorts the writes that land on the chips into one tally per hardware table. The constructor turns
 * the schemas into address ranges for one chip type and then sets the chips' write hook, so each
 * write passes through `tableOf` to its tally. `take` adds what it reads from the current image,
 * the entries and a digest, and hands the tallies out. The hook is a single slot that the
 * destructor empties, so a set of chips can serve one Meter at a time.
 */
#include "sim/run/Meter.h"

#include "accessors/EgressPerPortTable.h"
#include "accessors/EpniIsidTable.h"
#include "accessors/EvecEncapTable.h"
#include "accessors/EvecFormatTable.h"
#include "accessors/EvecMappingTable.h"
#include "accessors/EvecTable.h"
#include "accessors/FheiIveSizeReg.h"
#include "accessors/FwdActProfileTable.h"
#include "accessors/GlobalTpid.h"
#include "accessors/IngressPpPortToVd.h"
#include "accessors/IppePinfoLlr.h"
#include "accessors/IvecTable.h"
#include "accessors/IvectTable.h"
#include "accessors/LifProfileAttributes.h"
#include "accessors/LifTable.h"
#include "accessors/OutAcBank.h"
#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "accessors/SnifActionTable.h"
#include "accessors/SnoopActProbabilityTable.h"
#include "accessors/SnoopCodeToCmd.h"
#include "accessors/TcamActionTable.h"
#include "accessors/TcamBankTable.h"
#include "accessors/VttInPpPortConfig0.h"

namespace Sim::Run {
namespace {

using namespace Hardware;

// Schemas that share a `Table` add up in one tally. Exact-match tables need no row, as `tableOf`
// resolves them by id; any other memory or register table without one makes `tableOf` raise.
constexpr std::pair<Table, const Accessors::Schema*> schemas[] = {
    {inLif, &LifTable::schema},
    {outAc, &OutAcBank::schema},
    {tcam, &TcamBankTable::schema},
    {tcamAction, &TcamActionTable::schema},
    {evec, &EvecTable::schema},
    {evec, &EvecMappingTable::schema},
    {evec, &EvecFormatTable::schema},
    {evec, &EvecEncapTable::schema},
    {ivec, &IvecTable::schema},
    {ivec, &IvectTable::schema},
    {ivecSizes, &FheiIveSizeReg::schema},
    {isid, &EpniIsidTable::schema},
    {tpid, &GlobalTpid_0_1::schema},
    {tpid, &GlobalTpid_2_3::schema},
    {tpid, &GlobalTpid_4_5::schema},
    {port, &EgressPerPortTable::schema},
    {port, &IngressPpPortToVd::schema},
    {port, &IppePinfoLlr::schema},
    {port, &VttInPpPortConfig0::schema},
    {port, &LifProfileAttributes::schema},
    {port, &PrtVirtualPortAd::schema},
    {port, &PrtVirtualPortTcam::schema},
    {snoop, &SnoopCodeToCmd::schema},
    {snoop, &SnifActionTable::schema},
    {snoop, &SnoopActProbabilityTable::schema},
    {snoop, &FwdActProfileTable::schema},
};

Table exactMatchTable(VornMdb::PhysicalTableId id) {
  using enum VornMdb::PhysicalTableId;
  if (id == physicalTableEsem) return Table::esem;
  if (id == physicalTableLem) return lem;
  return id == physicalTableGlem0 || id == physicalTableGlem1 ? glem : isem;
}

// What was never written counts as zeros.
U32 wordsThatDiffer(Words left, Words right) {
  // The shorter side is padded: {5, 0, 7} against {5, 1} becomes {5, 1, 0}, and 2 words differ.
  const size_t size = std::max(left.size(), right.size());
  left.resize(size);
  right.resize(size);
  U32 count = 0;
  for (size_t i = 0; i < size; ++i) count += left[i] != right[i];
  return count;
}

}  // namespace

Meter::Meter(Chips& chips, ChipType chipType) : chips_(chips) {
  for (const auto& [table, schema] : schemas) addRanges(*schema, chipType, table);
  chips_.onWrite = [this](const Place& place, const Words& before, const Words& after) {
    // The lookup comes before any counting, so a write that raises leaves the tallies as they
    // were.
    Tally& tally = tallies_[tableOf(place)];
    ++tally.writes;
    tally.wordsChanged += wordsThatDiffer(before, after);
  };
}

void Meter::addRanges(const Accessors::Schema& schema, ChipType chipType, Table table) {
  const Space space = schema.isTable ? Space::memory : Space::registers;
  for (U8 variant = 0; const Accessors::Pair* layout = schema.find(chipType, variant); ++variant) {
    for (const Accessors::Core& core : std::span(layout->cores, layout->coreCount)) {
      for (U32 element = 0; element < layout->arrayElements; ++element) {
        const U32 first = layout->base + element * layout->stride;
        // The range is half-open and covers at least one index. `EgressPerPortTable` on the
        // BCM88690 has 256 entries from 0x2210000, so element 0 ends before 0x2210100, once for
        // block 2 and once for block 10.
        ranges_.push_back({space, core.dstBlk, first, first + std::max(layout->entries, 1u), table});
      }
    }
    // A table that accepts any variant, such as `EpniIsidTable`, yields a layout every time, so
    // this break is what ends its walk. The repeated ranges name the same table and change no
    // result.
    if (variant == Accessors::Schema::lastVariant) break;
  }
}

Table Meter::tableOf(const Place& place) const {
  // `place.table` is a physical table id here, a managed table id in the next case and a block in
  // the search below.
  if (place.space == Space::exactMatch) return exactMatchTable(VornMdb::PhysicalTableId(place.table));
  if (place.space == Space::managed) {
    return place.table == Zel::valueOf(VornMdb::ManagedTableId::managedTableEedb) ? outAc : inLif;
  }
  for (const auto& [space, block, first, end, table] : ranges_) {
    if (place.space == space && place.table == block && place.index >= first && place.index < end) {
      return table;
    }
  }
  Zel::raise<Zel::RangeError>(place, " lies in no table");
}

Tallies Meter::take() {
  for (const auto& [place, words] : chips_.image()) {
    const Table table = tableOf(place);
    // A sum does not depend on the order in which the image lists its places.
    tallies_[table].digest += Zel::hashOf(place, words);
    // A TCAM row is deleted by its valid bits, any other entry by zeros.
    tallies_[table].entries +=
        table == tcam ? Decoded<TcamBankTable>(chips_.chipType(place.fap), words).tcamCpuCmdValid() != 0
                      : wordsThatDiffer(words, {}) != 0;
  }
  // Without the reset the next call would add the whole image on top of this one's entries and
  // digest.
  return std::exchange(tallies_, {});
}

}  // namespace Sim::Run
