/*
 * Maps a class name to the schema of that class and to a function that builds its accessor.
 * `makers` is a compile-time list, `makerOf` searches it, and both public functions start with
 * that search: `stringObj` then calls the builder, while `chipTypeVariantValid` asks only the
 * schema. `stringObj` passes the chip type and variant on unchecked, so a caller unsure of the
 * pair asks `chipTypeVariantValid` first.
 */
#include "accessors/AccessorFactory.h"

// In-LIFs.
#include "accessors/LifProfileAttributes.h"
#include "accessors/LifTable.h"

// Out-ACs and forwarding actions.
#include "accessors/EgressTrapCtxProfile.h"
#include "accessors/FwdActProfileTable.h"
#include "accessors/OutAcBank.h"

// VLAN editing, TPIDs and ports.
#include "accessors/EgressPerPortTable.h"
#include "accessors/EpniIsidTable.h"
#include "accessors/EvecEncapTable.h"
#include "accessors/EvecFormatTable.h"
#include "accessors/EvecMappingTable.h"
#include "accessors/EvecTable.h"
#include "accessors/FheiIveSizeReg.h"
#include "accessors/GlobalTpid.h"
#include "accessors/IngressPpPortToVd.h"
#include "accessors/IppePinfoLlr.h"
#include "accessors/IvecTable.h"
#include "accessors/IvectTable.h"
#include "accessors/VttInPpPortConfig0.h"

// Exact-match requests and snooping.
#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "accessors/SnifActionTable.h"
#include "accessors/SnoopActProbabilityTable.h"
#include "accessors/SnoopCodeToCmd.h"

// TCAMs and port termination.
#include "accessors/Ip6VrfSelectionTcamAction.h"
#include "accessors/Ipv4TtTcamAction.h"
#include "accessors/IrppCrossStageVar2.h"
#include "accessors/PortTerminationPtcProfile.h"
#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "accessors/TcamActionTable.h"
#include "accessors/TcamBankIp6VrfSelection.h"
#include "accessors/TcamBankIpv4Tt.h"
#include "accessors/TcamBankTable.h"
#include "accessors/TcamBankTableFormatter.h"

namespace Hardware {
namespace {

ZEL_SOURCE("VornTunnelMetaInfo")

struct Maker {
  // A reference, so the name and the layouts are those of the class itself and cannot drift from
  // it.
  const Accessors::Schema& schema;
  // A plain function pointer gives the entries of different classes one type, so that they fit in
  // one array.
  std::shared_ptr<AsicUtils::AsicBase> (*make)(ChipType, U8);
};

// The lambda captures nothing, which is what lets it convert to the pointer in `make`.
template <class Class>
constexpr Maker maker{Class::schema,
                      [](ChipType chipType, U8 variant) -> std::shared_ptr<AsicUtils::AsicBase> {
                        // `WithStorage` holds the entry itself, so the caller supplies no buffer.
                        return std::make_shared<typename Class::WithStorage>(chipType, variant);
                      }};

// A class can be reached by name only while it is listed here. The order does not matter as long
// as the schema names differ, since `makerOf` takes the first match.
constexpr Maker makers[] = {
    // In-LIFs.
    maker<LifProfileAttributes>,
    maker<LifTable>,

    // Out-ACs and forwarding actions.
    maker<EgressTrapCtxProfile>,
    maker<FwdActProfileTable>,
    maker<OutAcBank>,

    // VLAN editing, TPIDs and ports.
    maker<EgressPerPortTable>,
    maker<EpniIsidTable>,
    maker<EvecEncapTable>,
    maker<EvecFormatTable>,
    maker<EvecMappingTable>,
    maker<EvecTable>,
    maker<FheiIveSizeReg>,
    maker<GlobalTpid_0_1>,
    maker<GlobalTpid_2_3>,
    maker<GlobalTpid_4_5>,
    maker<IngressPpPortToVd>,
    maker<IppePinfoLlr>,
    maker<IvecTable>,
    maker<IvectTable>,
    maker<VttInPpPortConfig0>,

    // Exact-match requests and snooping.
    maker<EsemMgmtReq>,
    maker<IsemMgmtReq>,
    maker<SnifActionTable>,
    maker<SnoopActProbabilityTable>,
    maker<SnoopCodeToCmd>,

    // TCAMs and port termination.
    maker<Ip6VrfSelectionTcamAction>,
    maker<Ipv4TtTcamAction>,
    maker<IrppCrossStageVar2>,
    maker<PortTerminationPtcProfile>,
    maker<PrtVirtualPortAd>,
    maker<PrtVirtualPortTcam>,
    maker<TcamActionTable>,
    maker<TcamBankIp6VrfSelection>,
    maker<TcamBankIpv4Tt>,
    maker<TcamBankTable>,
    maker<TcamBankTableFormatter>,
};

const Maker& makerOf(const Pilko::String& name) {
  for (const Maker& each : makers) {
    if (name == each.schema.name) return each;
  }
  ZEL_FAIL("objMapIter != objMap.end()", "invalid name given: ", name);
}

}  // namespace

std::shared_ptr<AsicUtils::AsicBase> stringObj(const Pilko::String& name, ChipType chipType, U8 variant) {
  return makerOf(name).make(chipType, variant);
}

// False means that the class exists but has no layout for the pair: `EsemMgmtReq` with variant 6
// is valid on the BCM88850 and not on the BCM88690. An unknown name gives no false; it ends the
// process in `makerOf`.
bool chipTypeVariantValid(const Pilko::String& name, ChipType chipType, U8 variant) {
  return makerOf(name).schema.find(chipType, variant) != nullptr;
}

}  // namespace Hardware
