// The 42 in-LIF entries at fixed indices, which other agents point their lookups at. They are allocated first
// and in a fixed order, and each must land where it is expected. None is ever freed.
#include <optional>

#include "base/zel/Trace.h"
#include "lif/AradLifSm.h"
#include "platform/agent/AradLifTableReservedEntries.h"
#include "platform/chip/DestinationId.h"

// Both names are the ones that LifStatusSm.cpp uses, so the traces of the two come out under one
// facility.
ZEL_SOURCE("LifMgrSm")
ZEL_TRACE_FACILITY("LifMgrSm")

namespace Hardware::VornTunnel {
namespace {

using Reserved = AradLifTableReservedEntries;
using enum LifType;

// A bit range of one data word.
struct Field {
  // An entry has four data words, 0 to 3. The fields below lie in words 0, 1 and 3.
  size_t word;
  // The offset counts up from the word's lowest bit, as a left shift does: image 15 shifts its
  // destination by vtepDestination's offset to reach the same bits.
  unsigned offset, width;
};

// Bits 7 to 12, so a profile must be 0 to 63. The default image leaves them clear.
constexpr Field cosProfile{.word = 1, .offset = 7, .width = 6};
// The sense is inverted: the images that list the bridging feature carry this bit as 1, and
// switching the feature on writes 0.
constexpr Field noVtepToVtepBridging{.word = 0, .offset = 0, .width = 1};
// Bits 35 to 55. ecnMode begins at bit 56, directly above, so there is no room for a destination
// of more than 21 bits.
constexpr Field vtepDestination{.word = 3, .offset = 35, .width = 21};
constexpr Field ecnMode{.word = 3, .offset = 56, .width = 3};
constexpr Field mplsPipeMode{.word = 0, .offset = 4, .width = 1};
constexpr Field mplsPopMode{.word = 1, .offset = 54, .width = 2};
// The same bit as noVtepToVtepBridging; the entry's type decides which meaning holds. The image
// table lists bridging for vxlanVtep entries and dot1q for an innerEthVlanEditOnly entry, so no
// image has both.
constexpr Field dot1qEnabled{.word = 0, .offset = 0, .width = 1};

constexpr U64 ecnModePipe = 0b101;
// Binary 10 at bit 54 is 0x0080000000000000, which the labelProtocolOrLsp images already hold in
// word 1.
constexpr U64 mplsPopModeReserved = 0b10;

// Replaces the field's bits and keeps the rest of the word. An OR would not do, since writing 0
// has to clear a bit that an image has set.
constexpr void set(AradLifEntry& entry, Field field, U64 value) {
  entry.dataWordIs(field.word, Pilko::withBits(entry.dataWord(field.word), field.offset, field.width, value));
}

// Well-known entries carry the Jericho2 encoding on every system.
constexpr U64 encoded(U32 destination, U32 sns = 0, U32 fws = 0) {
  // The chip type is a constant here, so the result does not depend on the running system and can
  // be worked out at compile time.
  Vorn::DestinationId id;
  id.destinationIs(destination);
  id.snsIs(sns);
  id.fwsIs(fws);
  return id.encodedDestId(Vorn::fapTypeJericho2);
}

constexpr U64 tapAggDropDestination = encoded(0xc30);
// Not yet shifted: image 15 moves it into word 3 itself, while mcastEvpnDestination goes through
// set(), which puts it in place.
constexpr U64 innerEthDestination = encoded(0xe8, /*sns=*/3, /*fws=*/7);
constexpr U64 mcastEvpnDestination = encoded(0x60f5);

// The features that change an image.
enum Feature : U8 { bridging = 1, ecn = 2, mplsPipe = 4, mcastEvpn = 8, dot1q = 16 };

// With all features off.
struct Image {
  LifType type;
  // Word 2 has no member because it is 0 in each image; entry() fills it in.
  U64 word0 = 0, word1 = 0, word3 = 0;
  // The features that may alter this entry. bank1Entry() ignores an enabled feature that the image
  // does not list.
  U8 features = 0;

  // Each image's entry gets the no-hitless flag here. Code that builds an entry from bare data
  // words, as handleMplsPipeMode() does, has to set the flag itself.
  constexpr AradLifEntry entry() const {
    AradLifEntry made(type, {word0, word1, 0, word3});
    made.noHitlessFlagIs(true);
    return made;
  }
};

// Three initialisers share this: the default in-LIF adds bits to it, the traffic classes add a
// profile, and the L3 flood port takes it as it is.
constexpr Image defaultImage{acMp, 0x0000000100000000, 0x0000018000400000, 0x0000000800000000};
// What the default in-LIF itself adds to that.
constexpr U64 defaultLifWord0 = 0x00000000000c0000, defaultLifWord3 = 0x0100000000000000;
// The destination sits at the bottom of word 0 here, not in vtepDestination. 0x200000 is bit 21,
// and the sum equals an OR as long as the encoded destination stays below that bit.
constexpr Image tapAggDropImage{acP2pToAc, 0x200000 + tapAggDropDestination};

// clang-format off
constexpr Image bank1Images[Reserved::numInWellKnownBank()] = {
    //     type                  word 0              word 1              word 3
    /* 0*/ {vxlanVtep,            0x00800180007ffb87, 0x0100000000000000, 0x80000000, bridging | ecn},
    /* 1*/ {ipTt,                 0x10,               0x4000},
    /* 2*/ {ipTt},
    /* 3*/ {labelProtocolOrLsp,   0x0054000000000080, 0x0080000400000000},
    /* 4*/ {labelProtocolOrLsp,   0x00540000000000a0, 0x0080000400000000},
    /* 5*/ {labelProtocolOrLsp,   0x00540000000000c0, 0x0080000400000000},
    /* 6*/ {labelProtocolOrLsp,   0x0054000000000180, 0x0080000400000000},
    /* 7*/ {labelProtocolOrLsp,   0x00540000000001a0, 0x0080000400000000},
    /* 8*/ {labelProtocolOrLsp,   0x00540000000001c0, 0x0080000400000000},
    /* 9*/ {labelProtocolOrLsp,   0x0044000000000060, 0x0080000000000000, 0,          mplsPipe},
    /*10*/ {labelProtocolOrLsp,   0x004c000000000060, 0x0080000000000000, 0,          mplsPipe},
    /*11*/ {ipTt,                 0x1b,               0x000000010000c000},
    /*12*/ {ipTt,                 0x280,              0xc000},
    /*13*/ {ipTt,                 0x80084},
    /*14*/ {vxlanVtep,            0x0080008000000000},
    /*15*/ {vxlanVtep,            0,                  0,                  innerEthDestination << vtepDestination.offset},
    /*16*/ {lsp,                  0x181c},
    /*17*/ {dummyMpls,            0x604},
    /*18*/ {vxlanVtep,            0x00800180207ffb87, 0x0100000000000000, 0x80000000, bridging},
    /*19*/ {vxlanVtep,            0x00800180007ffb87, 0x0100000000000000, 0x80000000, bridging | mcastEvpn},
    /*20*/ {dummyMpls,            0x8000},
    /*21*/ {innerEthVlanEditOnly, 6,                  0,                  0,          dot1q},
    /*22*/ {vxlanVtep,            0x0082008000000000, 0,                  0,          ecn},
    /*23*/ {vxlanVtep,            0x00800080000081f7, 0x0100000000000000, 0x80000000},
    /*24*/ {innerEthVlanEditOnly, 6},
    /*25*/ {vniToVrfDummy,        0x20},
    /*26*/ {innerEthVlanEditOnly, 0x61e},
    /*27*/ {ipTt,                 0x280,              0xc000},
    /*28*/ {vxlanVtep,            0x00800180207ffb87, 0x0100000000000000, 0x80040000, bridging},
    /*29*/ {vxlanVtep,            0x00800180207ffb87, 0x0100000000000000, 0x80000000, bridging},
};
// clang-format on

U8 enabledFeatures(const AradLifSm& sm) {
  // An input may be absent, which counts as its feature being off, hence the null test before each
  // read.
  const auto& mpls = sm.mplsPropagationHwStatus();
  U8 features = 0;
  if (sm.vtepToVtepBridgingInfo() && sm.vtepToVtepBridgingInfo()->vtepToVtepBridging()) features |= bridging;
  if (sm.vxlanEcnConfig() && sm.vxlanEcnConfig()->decapDscpEcnPipeMode()) features |= ecn;
  if (mpls && mpls->propagationMode() == Mpls::Hardware::PropagationMode::pipe) features |= mplsPipe;
  if (sm.routingMcastEvpnStatus() && sm.routingMcastEvpnStatus()->mcastEvpnStateEnabled()) {
    features |= mcastEvpn;
  }
  if (sm.evpnMplsConfig() && sm.evpnMplsConfig()->vlanServiceDot1qEnabled()) features |= dot1q;
  return features;
}

// Any nonzero result converts to true, so a feature whose bit is 8 or 16 is reported like the one
// whose bit is 1.
bool enabled(const AradLifSm& sm, Feature feature) { return enabledFeatures(sm) & feature; }

// What belongs at an index of bank 1 under the present feature settings.
AradLifEntry bank1Entry(const AradLifSm& sm, U32 index) {
  // The index subscripts the table directly, so it must be below numInWellKnownBank().
  AradLifEntry entry = bank1Images[index].entry();
  // A feature counts only if the image lists it and it is enabled. Index 0 lists bridging and ecn,
  // 3; with ecn and dot1q enabled, 18, the result is 2, which is ecn alone.
  const U8 features = bank1Images[index].features & enabledFeatures(sm);
  // Index 0's word 0 goes from 0x00800180007ffb87 to 0x00800180007ffb86.
  if (features & bridging) set(entry, noVtepToVtepBridging, 0);
  // Index 0's word 3 goes from 0x80000000 to 0x0500000080000000.
  if (features & ecn) set(entry, ecnMode, ecnModePipe);
  // Index 9's word 0 goes from 0x0044000000000060 to 0x0044000000000070.
  if (features & mplsPipe) set(entry, mplsPipeMode, 1);
  if (features & mcastEvpn) set(entry, vtepDestination, mcastEvpnDestination);
  // Index 21's word 0 goes from 6 to 7.
  if (features & dot1q) set(entry, dot1qEnabled, 1);
  return entry;
}

// Only forms the index and allocates nothing. The bank is named outright, so this needs no index
// manager.
constexpr VornLifIndex inBank1(U32 index) { return {index, AradLifBank::lifBankWellKnown()}; }

// Asks the index manager in which bank an entry like this one starts. This allocates nothing
// either, and takes the index as the caller gives it.
VornLifIndex inStartingBank(const AradLifSm& sm, const AradLifEntry& entry, U32 index) {
  return {index, sm.lifIndexMgr()->startingBank(entry).bankId()};
}

// Every initialiser takes its indices here, the first one before it changes anything. Only the start may:
// called again by name, an initialiser would find its indices taken.
VornLifIndex takeIndex(AradLifSm& sm, const AradLifEntry& entry, std::optional<U32> unallocated = {}) {
  sm.requireStarting();
  // With an index given, nothing is allocated and the caller answers for the index; the bank still
  // follows from the entry.
  if (unallocated) return inStartingBank(sm, entry, *unallocated);
  // Equal entries must each get an index of their own: initDefaultLif() takes two for one entry,
  // and images 12 and 27 are the same. Hence the allocation does not go by unique key.
  return sm.lifIndexMgr()->alloc(entry, /*byUniqueKey=*/false);
}

VornLifIndex allocWellKnownLifEntry(AradLifSm& sm, const AradLifEntry& entry, U32 expectedLifOffset) {
  const VornLifIndex lifIndex = takeIndex(sm, entry);
  // Checked before the entry is programmed, so a misplaced one ends the process without reaching
  // the map.
  ZEL_SASSERT(lifIndex.index() == expectedLifOffset, __func__, ": in-LIF allocated at incorrect index ",
              lifIndex, ", expected at ", expectedLifOffset);
  return lifIndex;
}

// What is placed or rewritten here reaches the map through this function, with an empty unique
// key. The handlers rely on a second write to an index replacing the first, and two of them read
// the stored entry back.
void programWellKnownLifEntry(AradLifSm& sm, const VornLifIndex& lifIndex, const AradLifEntry& entry) {
  sm.wellKnownLifIndexToEntry()->lifEntryAndUniqueKeyIs(lifIndex, {entry, LifUniqueKey()});
}

// The index has two roles: normally it is what the allocation must return, and with skipAlloc it
// is used as it stands.
void allocAndProgramWellKnownLifEntry(AradLifSm& sm, const AradLifEntry& entry, U32 index,
                                      bool skipAlloc = false) {
  const VornLifIndex lifIndex =
      skipAlloc ? takeIndex(sm, entry, index) : allocWellKnownLifEntry(sm, entry, index);
  programWellKnownLifEntry(sm, lifIndex, entry);
}

// A feature rewrite of what an initialiser placed: bank 1's entry at `index` under the present settings,
// where the start put it.
void reprogram(AradLifSm& sm, const char* initialiser, U32 index) {
  // The trace shows the initialiser's name, though the initialiser does not run: it would take its
  // index again, and requireStarting() guards against that.
  ZEL_TRACE(8, initialiser);
  // Built anew from the image under all the present settings, so a change of one feature does not
  // drop another from the same entry.
  const AradLifEntry entry = bank1Entry(sm, index);
  programWellKnownLifEntry(sm, inStartingBank(sm, entry, index), entry);
}

// One initialiser's work: the indices of bank 1 from `first` to `last`.
void place(AradLifSm& sm, const char* initialiser, U32 first, U32 last, bool skipAlloc = false) {
  ZEL_TRACE(8, initialiser);
  // Ascending, with the last index included. Each allocation must return the index whose turn it
  // is, so the order matters. If first is above last, nothing is placed.
  for (U32 index = first; index <= last; ++index) {
    allocAndProgramWellKnownLifEntry(sm, bank1Entry(sm, index), index, skipAlloc);
  }
}

void placeOne(AradLifSm& sm, const char* initialiser, U32 index, bool skipAlloc = false) {
  place(sm, initialiser, index, index, skipAlloc);
}

}  // namespace

// The order of the calls is the order of allocation, so a call that is moved, added or dropped
// shifts the indices after it and makes their checks fail. The first four place entries that the
// bank 1 table does not hold; the calls after the gap take theirs from that table.
void AradLifSm::initWellKnownEntries() {
  initDefaultLif();
  initTrafficClassLifs();
  initL3FloodPortLif();
  initTapAggVlanMembershipDropLif();

  initVxlanMyVtepLif(/*allocate=*/true);
  initDecapGroupLif();
  initMplsOverGreWorkaroundLif();
  initTapAggMplsLifs();
  initMplsReservedPopLifs();
  initVxlanMyVtepSkipEthLif();
  initVxlanDropLif(Reserved::vxlanDropLifIndex());
  initTapAggVxlanLif();
  initJericho2VxlanBringupLif();
  initJericho2VxlanInnerEthLif();
  initJericho2MplsStaticLifs();
  initVxlanDecapSGILif();
  initVxlanDecapSGIMissLif();
  initVxlanDecapSipMissLif();
  // This flag has the opposite sense to the allocate flags of its neighbours: false here and true
  // there both mean that an index is allocated.
  initJericho2EvpnMplsL2DecapLif(/*skipAlloc=*/false);
  initJericho2VxlanBringupV6Lif(/*allocate=*/true);
  initVxlanDecapFromPeerMlagVtepLif();
  initJericho2PwInnerEthLif();
  initJericho2Vtt5VniToVrfDummyLif();
  initJericho2MplsStaticPwInnerEthLif();
  initVxlanJericho2DummyDropLif();
  initVxlanDecapSGIBudNodeLif();
  initVxlanDecapPeerMlagVtepSGILif();
}

// Returned by value, so each caller can add its own bits to its copy.
AradLifEntry AradLifSm::defaultLifFields() const {
  ZEL_TRACE(8, __func__);
  return defaultImage.entry();
}

void AradLifSm::initDefaultLif() {
  ZEL_TRACE(8, __func__);
  AradLifEntry entry = defaultLifFields();
  // Word 0 becomes 0x00000001000c0000 and word 3 becomes 0x0100000800000000. Adding the bits here
  // and not in defaultImage keeps them out of the traffic class and flood port entries.
  entry.dataWordIs(0, entry.dataWord(0) | defaultLifWord0);
  entry.dataWordIs(3, entry.dataWord(3) | defaultLifWord3);
  // Two indices are taken for the same entry, and the second must be the well-known one. Without
  // the first allocation, the check below would fail.
  const VornLifIndex defaultLifIndex = takeIndex(*this, entry);
  const VornLifIndex defaultLifIndex2 = takeIndex(*this, entry);
  ZEL_SASSERT(defaultLifIndex2.index() == AradLifTableReservedEntries::defaultLifIndex(), __func__,
              ": in-LIF allocated at incorrect index ", defaultLifIndex2);
  // Both are programmed after the check, so a failed check leaves neither in the map.
  programWellKnownLifEntry(*this, defaultLifIndex, entry);
  programWellKnownLifEntry(*this, defaultLifIndex2, entry);
}

// All eight are placed, however many classes the system has, so that the indices after them never move.
void AradLifSm::initTrafficClassLifs() {
  ZEL_TRACE(8, __func__);
  requireStarting();  // before its input is checked, which only the start must find sound
  // The lines below read this input without a further test.
  ZEL_ASSERT(qosHwStatus());
  ZEL_TRACE(8, "Number of traffic classes supported: ", qosHwStatus()->numTcSupported());
  // With more than eight classes, some would have no in-LIF of their own.
  ZEL_SASSERT(qosHwStatus()->numTcSupported() <= 8, __func__, " numTcSupported > 8");
  // One entry serves each round in turn: set() overwrites the profile of the class before, so
  // nothing carries over.
  AradLifEntry entry = defaultLifFields();
  // The end is included, and the first class gets the base profile itself: with a base of 16, the
  // eight get 16 to 23. cosProfile holds at most 63, so the base can be at most 56.
  for (U32 tc = Reserved::trafficClassLifIndexStart(); tc <= Reserved::trafficClassLifIndexEnd(); ++tc) {
    set(entry, cosProfile, qosHwStatus()->tcProfileBase() + tc - Reserved::trafficClassLifIndexStart());
    const VornLifIndex trafficClassLifIndex = takeIndex(*this, entry);
    ZEL_SASSERT(trafficClassLifIndex.index() == tc &&
                    trafficClassLifIndex.index() <= AradLifTableReservedEntries::trafficClassLifIndexEnd(),
                __func__, ": in-LIF allocated at incorrect index ", trafficClassLifIndex);
    programWellKnownLifEntry(*this, trafficClassLifIndex, entry);
  }
}

void AradLifSm::initL3FloodPortLif() {
  ZEL_TRACE(8, __func__);
  allocAndProgramWellKnownLifEntry(*this, defaultLifFields(), Reserved::l3FloodPortLifIndex());
}

void AradLifSm::initTapAggVlanMembershipDropLif() {
  ZEL_TRACE(8, __func__);
  allocAndProgramWellKnownLifEntry(*this, tapAggDropImage.entry(),
                                   Reserved::tapAggVlanMembershipDropLifIndex());
}

// With allocate false the entry goes to its index without an allocation, but still only during the
// start, because takeIndex() checks for that first.
void AradLifSm::initVxlanMyVtepLif(bool allocate) {
  placeOne(*this, __func__, Reserved::vxlanMyVtepLifIndex(), !allocate);
}

void AradLifSm::initDecapGroupLif() { placeOne(*this, __func__, Reserved::decapGroupLifIndex()); }

void AradLifSm::initMplsOverGreWorkaroundLif() {
  placeOne(*this, __func__, Reserved::mplsOverGreWorkaroundLifIndex());
}

void AradLifSm::initTapAggMplsLifs() {
  // Ends just below the first reserved pop, so the two ranges adjoin whatever their sizes. That
  // first index must be above 0, or the unsigned subtraction wraps.
  place(*this, __func__, Reserved::tapAggMplsLifIndexStart(), Reserved::mplsReservedPopLifIndexStart() - 1);
}

void AradLifSm::initMplsReservedPopLifs() {
  place(*this, __func__, Reserved::mplsReservedPopLifIndexStart(), Reserved::mplsReservedPopLifIndexEnd());
}

void AradLifSm::initVxlanMyVtepSkipEthLif() {
  placeOne(*this, __func__, Reserved::vxlanMyVtepSkipEthLifIndex());
}

// The image is the drop in-LIF's in either case, while the index is the caller's:
// initVxlanJericho2DummyDropLif() uses this to place the same entry at a second index.
void AradLifSm::initVxlanDropLif(U32 expectedIndex) {
  ZEL_TRACE(8, __func__);
  allocAndProgramWellKnownLifEntry(*this, bank1Entry(*this, Reserved::vxlanDropLifIndex()), expectedIndex);
}

void AradLifSm::initTapAggVxlanLif() { placeOne(*this, __func__, Reserved::tapAggVxlanLifIndex()); }

void AradLifSm::initJericho2VxlanBringupLif() { placeOne(*this, __func__, Reserved::vxlanBringupLifIndex()); }

void AradLifSm::initJericho2VxlanInnerEthLif() {
  placeOne(*this, __func__, Reserved::vxlanInnerEthLifIndex());
}

void AradLifSm::initJericho2MplsStaticLifs() {
  // Relies on the static LSP index not being above the dummy's, and on each index from one to the
  // other belonging to this call.
  place(*this, __func__, Reserved::mplsStaticLspLifIndex(), Reserved::mplsStaticDummyLifIndex());
}

void AradLifSm::initVxlanDecapSGILif() { placeOne(*this, __func__, Reserved::vxlanDecapSGILifIndex()); }

void AradLifSm::initVxlanDecapSGIMissLif() {
  constexpr U32 index = Reserved::vxlanDecapSGIMissLifIndex();
  ZEL_TRACE(8, __func__);
  ZEL_TRACE(8, __func__, " mcastEvpnStateEnabled : ", enabled(*this, mcastEvpn));
  // handleMcastEvpnStatus() later patches the entry that is stored here and does not rebuild it.
  allocAndProgramWellKnownLifEntry(*this, bank1Entry(*this, index), index);
}

void AradLifSm::initVxlanDecapSipMissLif() {
  constexpr U32 index = Reserved::vxlanDecapSipMissLifIndex();
  allocAndProgramWellKnownLifEntry(*this, bank1Entry(*this, index), index);
}

void AradLifSm::initJericho2EvpnMplsL2DecapLif(bool skipAlloc) {
  placeOne(*this, __func__, Reserved::evpnMplsL2DecapLifIndex(), skipAlloc);
}

void AradLifSm::initJericho2VxlanBringupV6Lif(bool allocate) {
  placeOne(*this, __func__, Reserved::vxlanBringupV6LifIndex(), !allocate);
}

void AradLifSm::initVxlanDecapFromPeerMlagVtepLif() {
  placeOne(*this, __func__, Reserved::vxlanDecapFromPeerMlagVtepLifIndex());
}

void AradLifSm::initJericho2PwInnerEthLif() { placeOne(*this, __func__, Reserved::pwInnerEthLifIndex()); }

void AradLifSm::initJericho2Vtt5VniToVrfDummyLif() {
  placeOne(*this, __func__, Reserved::vtt5VniToVrfDummyLifIndex());
}

void AradLifSm::initJericho2MplsStaticPwInnerEthLif() {
  placeOne(*this, __func__, Reserved::mplsStaticPwInnerEthLifIndex());
}

void AradLifSm::initVxlanJericho2DummyDropLif() {
  ZEL_TRACE(8, __func__);
  initVxlanDropLif(Reserved::vxlanDummyDropLifIndex());
}

void AradLifSm::initVxlanDecapSGIBudNodeLif() {
  placeOne(*this, __func__, Reserved::vxlanDecapSGIBudNodeLifIndex());
}

void AradLifSm::initVxlanDecapPeerMlagVtepSGILif() {
  placeOne(*this, __func__, Reserved::vxlanDecapPeerMlagVtepSGILifIndex());
}

// An absent input is not watched, which agrees with enabledFeatures() counting its feature as off.
// The entries must be in the map before a handler runs, since handleMplsPipeMode() and
// handleMcastEvpnStatus() start from what it holds.
void AradLifSm::watchFeatures() {
  if (const auto& input = mplsPropagationHwStatus_) {
    watch(input->propagationModeAttr(), &AradLifSm::handleMplsPipeMode);
  }
  if (const auto& input = vxlanEcnConfig_) {
    watch(input->decapDscpEcnPipeModeAttr(), &AradLifSm::handleVxlanDecapDscpEcnPipeMode);
  }
  if (const auto& input = vtepToVtepBridgingInfo_) {
    watch(input->vtepToVtepBridgingAttr(), &AradLifSm::handleVtepToVtepBridging);
  }
  if (const auto& input = routingMcastEvpnStatus_) {
    watch(input->mcastEvpnStateEnabledAttr(), &AradLifSm::handleMcastEvpnStatus);
  }
  if (const auto& input = evpnMplsConfig_) {
    watch(input->vlanServiceDot1qEnabledAttr(), &AradLifSm::handleVlanServiceDot1qEnabled);
  }
}

void AradLifSm::handleMplsPipeMode() {
  ZEL_TRACE(8, __func__);
  for (const U32 index : {Reserved::mplsReservedPopLifIndexStart(), Reserved::mplsReservedPopLifIndexEnd()}) {
    // The stored entry is the starting point, not the image, so this handler applies no other
    // feature.
    const AradLifEntry old = wellKnownLifIndexToEntry_->lifEntryAndUniqueKey(inBank1(index)).entry();
    // Takes words 0 to 2 only; word 3 is 0 in the images of this type.
    AradLifLabelProtocolOrLsp entry({old.dataWord(0), old.dataWord(1), old.dataWord(2)});
    set(entry, mplsPipeMode, enabled(*this, mplsPipe));
    set(entry, mplsPopMode, mplsPopModeReserved);
    // The entry was made from data words, so the flag that Image::entry() sets is set again. The
    // pop mode written above is what the images already hold, so for an entry placed from one only
    // the pipe bit can change.
    entry.noHitlessFlagIs(true);
    programWellKnownLifEntry(*this, inBank1(index), entry);
  }
}

void AradLifSm::handleVxlanDecapDscpEcnPipeMode() {
  ZEL_TRACE(8, __func__);
  // Each call rewrites one entry in place, without taking an index.
  reprogram(*this, "initVxlanMyVtepLif", Reserved::vxlanMyVtepLifIndex());
  reprogram(*this, "initJericho2VxlanBringupV6Lif", Reserved::vxlanBringupV6LifIndex());
}

// The (S, G) miss entry keeps the setting that it was placed with.
void AradLifSm::handleVtepToVtepBridging() {
  ZEL_TRACE(8, __func__);
  for (const U32 index :
       {Reserved::vxlanMyVtepLifIndex(), Reserved::vxlanDecapSGILifIndex(),
        Reserved::vxlanDecapSGIBudNodeLifIndex(), Reserved::vxlanDecapPeerMlagVtepSGILifIndex()}) {
    // Where an image lists ecn as well, bank1Entry() applies that setting again, so switching the
    // bridging does not lose it.
    programWellKnownLifEntry(*this, inBank1(index), bank1Entry(*this, index));
  }
}

void AradLifSm::handleMcastEvpnStatus() {
  const bool on = enabled(*this, mcastEvpn);
  ZEL_TRACE(8, __func__, " mcastEvpnStateEnabled : ", on);
  constexpr VornLifIndex lifIndex = inBank1(Reserved::vxlanDecapSGIMissLifIndex());
  // The stored entry is patched, because a rebuild from the image would also apply the present
  // bridging setting, and this entry has to keep the one it was placed with.
  AradLifEntry entry = wellKnownLifIndexToEntry_->lifEntryAndUniqueKey(lifIndex).entry();
  set(entry, vtepDestination, on ? mcastEvpnDestination : 0);
  // With the feature off the destination is 0 again, as in the image, whose word 3 has bits 35 to
  // 55 clear.
  programWellKnownLifEntry(*this, lifIndex, entry);
}

void AradLifSm::handleVlanServiceDot1qEnabled() {
  // Switching the feature off needs no clearing step: the entry is rebuilt from its image, in
  // which the bit is 0.
  reprogram(*this, "initJericho2EvpnMplsL2DecapLif", Reserved::evpnMplsL2DecapLifIndex());
}

}  // namespace Hardware::VornTunnel
