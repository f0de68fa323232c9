// The result of an exact-match entry: twelve bytes, of which the lowest four bits tell how to read the rest.
// Each payload type has a view that names its fields, all within the bytes that the shadow keeps for its key
// types.
#pragma once

#include <cstring>

#include "base/zel/Enum.h"
#include "base/zel/Value.h"
#include "platform/agent/VornLifIndex.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(SemPayloadType, U8, none, payloadBasic, esemPayloadEtpsAcStat, esemPayloadEtpsTcpMss,
         isemPayloadFecAndLif, esemPayloadEtpsDualHome, esemPayloadEtpsAcStatNoMacSec,
         esemPayloadEtpsL2FodoVlans, esemPayloadEtpsSvtag)

// A payload as the shadow stores it: the data, then the extra word, least significant byte first.
using SemPayloadStruct = std::array<U8, sizeof(U64) + sizeof(U32)>;

class SemPayload {
  ZEL_VALUE(SemPayload)
  ZEL_FIELD(data, U64)
  ZEL_FIELD(extra, U32)
  ZEL_BITS(payloadType, SemPayloadType, data, 0, 4)

  constexpr explicit SemPayload(U64 data, U32 extra = 0) : data_(data), extra_(extra) {}
  constexpr explicit SemPayload(SemPayloadType type) { payloadTypeIs(type); }
  explicit SemPayload(const SemPayloadStruct& bytes) {
    std::memcpy(&data_, bytes.data(), sizeof(data_));
    std::memcpy(&extra_, bytes.data() + sizeof(data_), sizeof(extra_));
  }

  SemPayloadStruct bytes() const {
    SemPayloadStruct bytes;
    std::memcpy(bytes.data(), &data_, sizeof(data_));
    std::memcpy(bytes.data() + sizeof(data_), &extra_, sizeof(extra_));
    return bytes;
  }
};

// A view is either an empty payload of its type, or another payload's bits as they stand.
#define SEM_PAYLOAD_VIEW(View, type)                     \
  constexpr View() : SemPayload(SemPayloadType::type) {} \
  constexpr explicit View(const SemPayload& other) : SemPayload(other) {}

// One number: an in-LIF, or whatever else the key type resolves to.
struct SemPayloadBasic : SemPayload {
  SEM_PAYLOAD_VIEW(SemPayloadBasic, payloadBasic)
  ZEL_BITS(value, U32, data, 4, 17)
  ZEL_BITS(indexInBank, U32, data, 4, 15)
  ZEL_BITS(bank, U8, data, 19, 2)

  constexpr VornLifIndex lifIndex() const { return {indexInBank(), bank()}; }
  constexpr void lifIndexIs(VornLifIndex index) {
    indexInBankIs(index.index());
    bankIs(index.startingBank().value());
    ZEL_SASSERT(lifIndex() == index, index, " does not fit a payload");
  }
};

// A remote VTEP resolves to a FEC on the first generation and to an in-LIF on the second.
struct ISemPayloadFecAndLif : SemPayloadBasic {
  constexpr ISemPayloadFecAndLif() { payloadTypeIs(SemPayloadType::isemPayloadFecAndLif); }
  using SemPayloadBasic::SemPayloadBasic;
  ZEL_BITS(fec, U32, data, 21, 17)
};

// Also the view of esemPayloadEtpsAcStatNoMacSec. A request has either the two VLAN ids or the destination.
struct EsemPayloadEtpsAcStat : SemPayload {
  SEM_PAYLOAD_VIEW(EsemPayloadEtpsAcStat, esemPayloadEtpsAcStat)
  ZEL_BITS(egressLastLayer, bool, data, 4, 1)
  ZEL_BITS(statObjectId, U32, data, 5, 17)
  ZEL_BITS(statObjectCmd, U8, data, 22, 5)
  ZEL_BITS(outLifProfile, U8, data, 27, 6)
  ZEL_BITS(encapQosModel, U8, data, 33, 3)
  ZEL_BITS(remarkProfile, U8, data, 36, 5)
  ZEL_BITS(nwkQosIdx, U16, data, 41, 11)
  ZEL_BITS(vlanEditProfile, U8, data, 52, 6)
  ZEL_BITS(actionProfile, U8, data, 58, 2)
  ZEL_BITS(vlanEditVid1, U16, extra, 0, 12)
  ZEL_BITS(vlanEditVid2, U16, extra, 12, 12)
  ZEL_BITS(encapDestination, U32, extra, 0, 24)
};

struct EsemPayloadEtpsTcpMss : SemPayload {
  SEM_PAYLOAD_VIEW(EsemPayloadEtpsTcpMss, esemPayloadEtpsTcpMss)
  ZEL_BITS(tcpSynMss, U16, data, 4, 16)
  ZEL_BITS(tcpSynMssV6, U16, data, 20, 16)
};

struct EsemPayloadEtpsDualHome : SemPayload {
  SEM_PAYLOAD_VIEW(EsemPayloadEtpsDualHome, esemPayloadEtpsDualHome)
  ZEL_BITS(dualHoming, U32, data, 4, 20)
};

struct EsemPayloadEtpsL2FodoVlans : SemPayload {
  SEM_PAYLOAD_VIEW(EsemPayloadEtpsL2FodoVlans, esemPayloadEtpsL2FodoVlans)
  ZEL_BITS(fwdDomainNwkName, U32, data, 4, 24)
  ZEL_BITS(vlanEditProfile, U8, data, 28, 6)
  ZEL_BITS(outLifProfile, U8, data, 34, 3)
  ZEL_BITS(statObjectCmd, U8, data, 37, 5)
  ZEL_BITS(statObjectId, U32, data, 42, 15)
};

struct EsemPayloadEtpsSvtag : SemPayload {
  SEM_PAYLOAD_VIEW(EsemPayloadEtpsSvtag, esemPayloadEtpsSvtag)
  ZEL_BITS(encapDestination, U64, data, 4, 33)
};

#undef SEM_PAYLOAD_VIEW

}  // namespace Hardware::VornTunnel
