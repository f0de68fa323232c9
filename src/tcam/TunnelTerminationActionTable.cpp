/*
 * Holds shadow images of tunnel-termination actions, in a section for each FAP type, and turns
 * them into commands for the chips. An image names an in-LIF by an offset whose meaning depends on
 * how many LIF entries a bank has on the chip revision, so lifOffsetOn restates offsets wherever
 * images cross revisions. An image of zeros stands for no action. Write commands fill the shadow,
 * carry and rebuildImagesOf adapt images that were made for another revision or type, and download
 * hands the shadow to TcamDownload with callbacks for chips that cannot take the images as they
 * are. The second generation's format also depends on the bank's database, which is looked up in
 * the shared AradTcamHwStatus.
 */
#include "tcam/TunnelTerminationActionTable.h"

#include <algorithm>
#include <ranges>
#include <vector>

#include "accessors/TcamActionTable.h"
#include "commands/TcamActions.h"
#include "commands/TcamCmds.h"
#include "commands/TcamUtils.h"
#include "tcam/TcamActionWordCmd.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {

using VornTcam::Database;
using VxlanType = TunnelTerminationVxlanTunnelType;

namespace {

// The second generation's action that names the in-LIF at `lifOffset` in the format of a database that
// terminates tunnels.
U32 actionWordOn(ChipType chipType, Database db, U32 lifOffset, VxlanType vxlanType) {
  U32 word;
  // Every database but IPv4 gets the IPv6 format here, so rebuiltAction and actionOn turn away
  // banks of other databases before they call.
  const U32 width =
      db == Database::ip4TunnelTermination
          ? formatIpv4TtBasicEntry(chipType, lifOffset, &word)
          : formatIpv6MpTtBasicEntry(chipType, lifOffset, vxlanType != VxlanType::v6VxlanTunnelNone,
                                     vxlanType, &word);
  // The formatter returns the width it used, and the shift moves those bits to the top of the
  // action. With an action of 30 bits and a format of 22, say, the word moves left by 8.
  return word << (TcamActionTable::WithStorage(chipType, defaultVariant).actionLen() - width);
}

}  // namespace

TunnelTerminationActionTable::TunnelTerminationActionTable(Pilko::String name,
                                                           Ptr<const Vorn::Status> vornStatus,
                                                           Ptr<const FapRevProperties> fapRevProperties,
                                                           Ptr<AradTcamHwStatus> aradTcamHwStatus)
    : TcamTableBase(std::move(name), std::move(vornStatus), std::move(fapRevProperties)),
      aradTcamHwStatus_(std::move(aradTcamHwStatus)) {}

// The largest action size among the majors that the shadow is cut for, so that one entry size does
// for all of them. There must be at least one such major, since std::ranges::max needs a range
// that is not empty.
U32 TunnelTerminationActionTable::actionSizeNow() const {
  return std::ranges::max(majorsCutFor() | std::views::transform(actionSizeOf));
}

U32 TunnelTerminationActionTable::entrySizeForFapType(Vorn::FapType fapType) const {
  checkKeeps(fapType);
  return actionSizeOf(fapRevOf(fapType).major());
}

// Counts every entry at the common entry size, the same factor by which entryByteOffset places the
// sections of the types.
U32 TunnelTerminationActionTable::size() const {
  ZEL_TRACE(8, "TunnelTerminationActionTable::", __func__);
  return numTcamShadowEntries() * numActionBanks * entrySize();
}

// A type's section starts at a multiple of the common entry size, but inside it the images are
// packed at the type's own size, one action bank after another. For a first section with 100
// entries a bank and images of 4 bytes, entry 5 of action bank 2 lies at (2 * 100 + 5) * 4 = 820.
// An index past the type's bank would land in the next action bank.
U32 TunnelTerminationActionTable::entryByteOffset(U8 actionBank, U32 entryIndex,
                                                  Vorn::FapType fapType) const {
  checkKeeps(fapType);
  const U32 offset = entriesBefore(fapType) * numActionBanks * entrySize() +
                     (actionBank * entriesOf(fapType) + entryIndex) * imageSizeOf(fapType);
  ZEL_TRACE(9, "TunnelTerminationActionTable::", __func__, " byteOffset ", Zel::Hex{offset});
  return offset;
}

void TunnelTerminationActionTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void TunnelTerminationActionTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<TunnelTerminationActionWriteCmd>(*cmd);
  ZEL_TRACE(8, "TunnelTerminationActionTable::", __func__, " bank ", write.bankId(), " isAction0 ",
            write.isAction0(), " index ", write.entryIndex(), " valid: ", write.valid());
  write.checkAction(fapRevProperties());
  const U8 actionBank = getActionBankId(write.bankId(), write.isAction0());
  // Only the first action of a valid entry names an in-LIF; the others are zeros.
  const bool named = write.valid() && write.isAction0();
  // The same entry is encoded once for each type that holds it, as the types differ in format,
  // image size and offset.
  for (const Vorn::FapType fapType : fapTypesHolding(write.bankId(), write.entryIndex())) {
    const Vorn::FapRevision fapRev = fapRevOf(fapType);
    // Stays zero for an invalid entry, for a second action and for an in-LIF that does not pass
    // the check for this type. A failed check therefore affects this type's image alone, and the
    // loop goes on to the others.
    Image action{};
    if (named && passes([&] {
          checkTcamAction(fapRev.chipType(), write.lifIndex(), vornStatus(), write.db(), fapRevProperties());
        })) {
      tcamActionWriteEntryToBuf(fapRev, action.data(), write.lifIndex(), vornStatus(), fapRevProperties(),
                                write.db(), write.v6VxlanTunnel(), write.vxlanTunnelType(), write.valid(),
                                write.isAction0());
    }
    // Written even when it is all zeros, so that an earlier action of the entry does not survive.
    doWriteTolvane(entryByteOffset(actionBank, write.entryIndex(), fapType), action.data(),
                   imageSizeOf(fapType));
  }
}

// The base class goes first, because the renumbering works on the images that it leaves in the
// shadow. With a nonzero old tag, or with no first-generation images kept, nothing is renumbered.
void TunnelTerminationActionTable::carry(std::span<const U8> old, U32 oldTag) {
  TcamTableBase::carry(old, oldTag);
  if (oldTag != 0 || !keepsImagesOf(Vorn::fapTypeJericho)) return;
  renumberFirstGeneration(fapTypeToFapRevForTcamEntries(Vorn::fapTypeJericho, vornStatus()).major());
}

// Restates the in-LIF offsets of the whole first-generation section from the numbering of `from`
// to that of the revision the shadow encodes. With equally large LIF banks both numberings agree
// and the section is left alone.
void TunnelTerminationActionTable::renumberFirstGeneration(Vorn::FapRevMajor from) {
  const Vorn::FapRevision fapRev = fapRevOf(Vorn::fapTypeJericho);
  if (fapRevProperties()->of(from).lifEntriesPerBank() ==
      fapRevProperties()->of(fapRev.major()).lifEntriesPerBank()) {
    return;
  }
  const U32 length = imageSizeOf(Vorn::fapTypeJericho);
  const U32 entries = entriesOf(Vorn::fapTypeJericho);
  const U32 start = entryByteOffset(0, 0, Vorn::fapTypeJericho);
  // One read covers every action bank, since a type's images lie back to back from action bank 0,
  // entry 0. The product is widened to 64 bits before it is multiplied out.
  std::vector<U8> section(U64{numActionBanks} * entries * length);
  doReadTolvane(start, section.data(), section.size());
  for (U32 at = 0; at < section.size(); at += length) {
    U8* const image = &section[at];
    // Zeros name no in-LIF and must stay zeros, as other methods take them for an empty action.
    if (std::all_of(image, image + length, [](U8 byte) { return byte == 0; })) continue;
    const U32 lifOffset = tcamActionDecodeFromBuf(fapRev, image, length, Database::none).lifOffset();
    const std::optional<U32> renumbered = lifOffsetOn(lifOffset, from, fapRev.major());
    if (!renumbered) {
      // Undoes the layout of entryByteOffset: with 100 entries a bank, action 205 is entry 5 of
      // action bank 2.
      const U32 action = at / length;
      ZEL_TRACE(0, name(), ": the action of entry ", action % entries, " of action bank ", action / entries,
                " names in-LIF offset ", lifOffset, ", which ", from, " lacks; it is dropped");
      // Better no action than an offset that would mean a different in-LIF in the new numbering.
      std::fill_n(image, length, 0);
      continue;
    }
    TcamActionTable(fapRev.chipType(), image, length, /*existing=*/true, defaultVariant)
        .actionIs(*renumbered);
  }
  // The images are changed in a local copy, so the shadow sees none of the new numbers until the
  // whole section is done.
  doWriteTolvane(start, section.data(), section.size());
}

// Makes the first actions of `fapType` from those that the shadow holds for `from`. Second actions
// are not rebuilt, as processWriteCmd leaves them zero. Where `from` holds no image, the entry of
// `fapType` is not touched.
void TunnelTerminationActionTable::rebuildImagesOf(Vorn::FapType fapType, Vorn::FapType from) {
  const ChipType chipType = fapRevOf(fapType).chipType();
  const U32 length = imageSizeOf(fapType);
  for (U8 bank = 0; bank < VornTcam::numTcamBanks; ++bank) {
    const U8 actionBank = getActionBankId(bank, /*isAction0=*/true);
    for (U32 entryIndex = 0; entryIndex < entriesOf(from); ++entryIndex) {
      if (!holdsImage(entryByteOffset(actionBank, entryIndex, from), imageSizeOf(from))) continue;
      // The bound is tested before an offset is computed for `fapType`. If its banks had 100
      // entries, entry 100 would otherwise overwrite entry 0 of the next action bank.
      const std::optional<U32> action = entryIndex < entriesOf(fapType)
                                            ? rebuiltAction(bank, entryIndex, fapRevOf(fapType), from)
                                            : std::nullopt;
      if (!action) {
        ZEL_TRACE(0, name(), ": the action of entry ", entryIndex, " of bank ", bank, " that ", from,
                  " holds is not made for ", fapType, ", which cannot hold it; it is dropped there");
        continue;
      }
      Image image{};
      TcamActionTable(chipType, image.data(), length, /*existing=*/false, defaultVariant).actionIs(*action);
      doWriteTolvane(entryByteOffset(actionBank, entryIndex, fapType), image.data(), length);
    }
  }
}

// Decodes the first action held for `from` and gives the action value for `fapRev`, or nothing if
// the bank's database does not terminate tunnels or `fapRev` lacks the in-LIF. The caller must
// have checked that `entryIndex` is within the banks of `from`.
std::optional<U32> TunnelTerminationActionTable::rebuiltAction(U8 bank, U32 entryIndex,
                                                               const Vorn::FapRevision& fapRev,
                                                               Vorn::FapType from) const {
  const Database db = dbOf(bank);
  const bool known = db == Database::ip4TunnelTermination || db == Database::ip6TunnelTermination;
  if (!known) return std::nullopt;
  const Vorn::FapRevision fromRev = fapRevOf(from);
  const U32 length = imageSizeOf(from);
  const Image image = readImage(entryByteOffset(getActionBankId(bank, true), entryIndex, from), length);
  const TcamActionInfo action = tcamActionDecodeFromBuf(fromRev, image.data(), length, db);
  const std::optional<U32> lifOffset = lifOffsetOn(action.lifOffset(), fromRev.major(), fapRev.major());
  // Outside the second generation the action value is the bare in-LIF offset. The second
  // generation needs it formatted for the database, with the VXLAN type kept.
  if (!lifOffset || fapRev.fapType() != Vorn::fapTypeJericho2) return lifOffset;
  return actionWordOn(fapRev.chipType(), db, *lifOffset, action.vxlanTunnelType());
}

// The first action as the next start will make it from the images of the type kept, in the chip's own
// numbering; zeros where they hold none, or where the chip cannot hold it, and for the second action.
Ptr<Quillix::SchanCmd> TunnelTerminationActionTable::carriedWrite(Quillix::FapId fap, U8 bank, U32 entryIndex,
                                                                  bool isAction0) const {
  // The chip's own revision, not the one that the shadow encodes for its type, so the word needs
  // no further renumbering.
  const Vorn::FapRevision fapRev = vornStatus()->fapRevision(fap);
  const std::optional<Vorn::FapType> from = typeKeptBeside(fapRev.fapType());
  std::optional<U32> action;
  // The order matters: there must be a kept type, and the entry must lie within its banks, before
  // an offset into its section can be computed.
  if (isAction0 && from && entryIndex < entriesOf(*from) &&
      holdsImage(entryByteOffset(getActionBankId(bank, true), entryIndex, *from), imageSizeOf(*from))) {
    action = rebuiltAction(bank, entryIndex, fapRev, *from);
  }
  if (!action) {
    return tunnelTerminationActionWriteCmdFactory(nullptr, Quillix::Fapmask{fap}, vornStatus(),
                                                  /*valid=*/false, bank, entryIndex, isAction0);
  }
  return tcamActionWordCmdFactory(Quillix::Fapmask{fap}, vornStatus(), fapRev.major(), bank, entryIndex,
                                  isAction0, *action);
}

// A bank without a record counts as Database::none, which rebuiltAction refuses, and which
// actionOn refuses for the second generation.
Database TunnelTerminationActionTable::dbOf(U8 bank) const {
  const Database* const db = aradTcamHwStatus_->bankDb().find(bank);
  return db ? *db : Database::none;
}

// Reads one action from the shadow and decodes it as `db`, which the caller chooses; the bank's
// recorded database is not consulted.
TcamActionInfo TunnelTerminationActionTable::readAction(U8 bank, U32 entryIndex, bool isAction0,
                                                        Vorn::FapType fapType, Database db) const {
  checkKept(bank, entryIndex, fapType);
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  const U32 length = imageSizeOf(fapType);
  const Image action =
      readImage(entryByteOffset(getActionBankId(bank, isAction0), entryIndex, fapType), length);
  TcamActionInfo info = tcamActionDecodeFromBuf(fapRev, action.data(), length, db);
  // As the chips number the in-LIF whose revision the status names for the type's entries.
  const Vorn::FapRevMajor readFor = fapTypeToFapRevForTcamEntries(fapType, vornStatus()).major();
  if (readFor != fapRev.major()) {
    // An in-LIF that the other revision lacks reads as offset 0.
    info.lifOffsetIs(lifOffsetOn(info.lifOffset(), fapRev.major(), readFor).value_or(0));
  }
  return info;
}

U32 TunnelTerminationActionTable::readShadow(U8 bank, U32 entryIndex, bool isAction0,
                                             Vorn::FapType fapType) const {
  return readLifOffset(__func__, bank, entryIndex, isAction0, fapType, Database::ip6TunnelTermination);
}

U32 TunnelTerminationActionTable::readV4ShadowEntry(U8 bank, U32 entryIndex, bool isAction0,
                                                    Vorn::FapType fapType) const {
  return readLifOffset(__func__, bank, entryIndex, isAction0, fapType, Database::ip4TunnelTermination);
}

U32 TunnelTerminationActionTable::readLifOffset(const char* reader, U8 bank, U32 entryIndex, bool isAction0,
                                                Vorn::FapType fapType, Database db) const {
  const U32 lifOffset = readAction(bank, entryIndex, isAction0, fapType, db).lifOffset();
  ZEL_TRACE(0, reader, ": bankId=", bank, " entryIndex=", entryIndex, " fapType = ", fapType,
            "actionVal=", lifOffset);
  return lifOffset;
}

// Raises RangeError for types other than the second generation, and reads the entry as an IPv6
// one, whatever the bank holds.
bool TunnelTerminationActionTable::isVxlanEntry(U8 bank, U32 entryIndex, Vorn::FapType fapType) const {
  if (fapType != Vorn::fapTypeJericho2)
    Zel::raise<Zel::RangeError>("a VXLAN entry of ", fapType, " not allowed");
  const TcamActionInfo action =
      readAction(bank, entryIndex, /*isAction0=*/true, fapType, Database::ip6TunnelTermination);
  return action.vxlanTunnelType() != TunnelTerminationVxlanTunnelType::v6VxlanTunnelNone;
}

Ptr<Quillix::SchanCmds> TunnelTerminationActionTable::download(const Pilko::String&,
                                                               const Quillix::Fapmask& fapmask) const {
  // Lets the download ask whether a revision takes the images unchanged and, if not, what a single
  // action must become. It is a local passed by address, so the pointer is good only until this
  // method returns.
  const TcamDownload::Recoder recoder{
      [this](Vorn::FapRevMajor major) { return takesImages(major); },
      [this](Vorn::FapRevMajor major, Vorn::FapType fapType, U8 bank, bool isAction0, U32 entry) {
        return actionOn(major, fapType, bank, isAction0, entry);
      }};
  const auto carried = [this](Quillix::FapId fap, U8 bank, U32 entry, bool isAction0) {
    return carriedWrite(fap, bank, entry, isAction0);
  };
  return TcamDownload(*this, fapmask, aradTcamHwStatus_->inuseTcamBankMap())
      .ofActions(
          {"TunnelTerminationActionTable", "TunnelTerminationActionTable::", "TunnelTerminationAction::"},
          [this](U8 actionBank, Vorn::FapType fapType) { return entryByteOffset(actionBank, 0, fapType); },
          carried, &recoder);
}

// An offset is the LIF bank times the entries per bank, plus the row. Going from 1000 to 2000
// entries a bank, offset 1500 is bank 1, row 500, and becomes 2500. Going to 400 entries a bank
// there is no row 500, and the result is empty.
std::optional<U32> TunnelTerminationActionTable::lifOffsetOn(U32 lifOffset, Vorn::FapRevMajor from,
                                                             Vorn::FapRevMajor to) const {
  const U32 fromRows = fapRevProperties()->of(from).lifEntriesPerBank();
  const U32 toRows = fapRevProperties()->of(to).lifEntriesPerBank();
  const U32 bank = lifOffset / fromRows;
  const U32 row = lifOffset % fromRows;
  // An image that came back from local memory may name no in-LIF.
  if (bank >= AradLifBank::count || row >= toRows) return std::nullopt;
  return bank * toRows + row;
}

// Images are encoded for one revision of each type. Another revision can take them as they are if
// its LIF banks are as large, so that offsets mean the same, and its actions have the same size.
bool TunnelTerminationActionTable::takesImages(Vorn::FapRevMajor major) const {
  const Vorn::FapRevMajor encoding = fapRevOf(Vorn::fapRevMajorToFapType(major)).major();
  return fapRevProperties()->of(major).lifEntriesPerBank() ==
             fapRevProperties()->of(encoding).lifEntriesPerBank() &&
         actionSizeOf(major) == actionSizeOf(encoding);
}

// Tells the download what one action must be on a chip of revision `major`: the image as it
// stands, a word to use in its place, or neither, when the action cannot be expressed there.
TcamDownload::ActionOn TunnelTerminationActionTable::actionOn(Vorn::FapRevMajor major, Vorn::FapType fapType,
                                                              U8 bank, bool isAction0, U32 entry) const {
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  const U32 length = imageSizeOf(fapType);
  const Image image = readImage(entryByteOffset(getActionBankId(bank, isAction0), entry, fapType), length);
  if (std::ranges::all_of(image, [](U8 byte) { return byte == 0; })) return {};  // no action, on any chip

  const Database db = dbOf(bank);
  const bool jericho2 = fapType == Vorn::fapTypeJericho2;
  // A second-generation image can be reformatted only as one of the two tunnel databases, so for
  // others no word is given.
  if (jericho2 && db != Database::ip4TunnelTermination && db != Database::ip6TunnelTermination) {
    return {.asImaged = false};
  }
  const TcamActionInfo action = tcamActionDecodeFromBuf(fapRev, image.data(), length, db);
  const std::optional<U32> lifOffset = lifOffsetOn(action.lifOffset(), fapRev.major(), major);
  // Offsets in LIF bank 0 keep their number whatever the bank size: 300 stays 300 between 1000 and
  // 2000 entries. An empty result never equals a number, so a missing in-LIF falls through to the
  // next line.
  if (lifOffset == action.lifOffset()) return {};
  if (!lifOffset) return {.asImaged = false};
  if (!jericho2) return {.asImaged = false, .word = *lifOffset};

  // Formatted for the target major rather than the shadow's revision. Just the major is known
  // here, so the chip type is taken from its minor 0.
  return {.asImaged = false,
          .word = actionWordOn(Vorn::FapRevision(major, /*minor=*/0).chipType(), db, *lifOffset,
                               action.vxlanTunnelType())};
}

}  // namespace Hardware::VornTunnel
