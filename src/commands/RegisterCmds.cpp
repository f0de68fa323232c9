#include "commands/RegisterCmds.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

namespace {

constexpr U8 perChipVariant = 0;

template <class T>
Pilko::String bytesOf(const T& value) {
  const auto bytes = std::bit_cast<std::array<char, sizeof value>>(value);
  return {bytes.begin(), bytes.end()};
}

// The three registers have the same copies.
bool anyChipHasCopy(U8 variant) {
  for (U32 number = 0; number < Accessors::Schema::chipLimit; ++number) {
    if (GlobalTpid_0_1::chipTypeVariantValid(static_cast<ChipType>(number), variant)) return true;
  }
  return false;
}

}  // namespace

TpidRegWriteCmd::TpidRegWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                 TpidRegIndex regIndex, TpidRegValue regVal, U8 variant)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo{}, variant),
      regIndex_(regIndex),
      regVal_(regVal) {
  if (regIndex >= TpidRegIndex::count) {
    Zel::raise<Zel::RangeError>("regIndex ", regIndex, " >= ", U32{TpidRegIndex::count}, " not allowed");
  }
  if (!anyChipHasCopy(variant)) {
    Zel::raise<Zel::RangeError>("variant ", U32{variant}, " not allowed on any chip");
  }
  setCoreInfo();
}

void TpidRegWriteCmd::setCoreInfo() {
  if (variant() != perChipVariant) coreInfoIs(Vorn::CoreInfo::allCores);
}

Pilko::String TpidRegWriteCmd::tpidRegData_py() const { return bytesOf(regVal_.value()); }

template <class Register>
void TpidRegWriteCmd::fillRegister(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                                   void (Register::*evenTpidIs)(U16),
                                   void (Register::*oddTpidIs)(U16)) const {
  auto reg = beginWrite<Register>(buf, fapRevision, coreId);
  (reg.*(variant() == perChipVariant ? evenTpidIs : &Register::field015Is))(regVal_.even().value());
  (reg.*(variant() == perChipVariant ? oddTpidIs : &Register::field1631Is))(regVal_.odd().value());
}

void TpidRegWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                      U8 coreId) const {
  switch (regIndex_.value()) {
    case 0: fillRegister(buf, fapRevision, coreId, &GlobalTpid_0_1::tpid0Is, &GlobalTpid_0_1::tpid1Is); break;
    case 1: fillRegister(buf, fapRevision, coreId, &GlobalTpid_2_3::tpid2Is, &GlobalTpid_2_3::tpid3Is); break;
    case 2: fillRegister(buf, fapRevision, coreId, &GlobalTpid_4_5::tpid4Is, &GlobalTpid_4_5::tpid5Is); break;
    default: ZEL_FAIL("0 && \"bad TPID register ID\"");
  }
  ZEL_TRACE(5, "TpidRegWriteCmd::fillSchanCmdlet: chipType:", fapRevision.chipType(), " coreId:", coreId,
            " regIndex:", regIndex_, " regVal:", regVal_, " variant:", variant(),
            " dataLen:", buf->header().dataLen, " data: ", Zel::Hex{buf->words[SchanCmdletBuf::dataWord]});
}

FheiIveSizeWriteCmd::FheiIveSizeWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                         const Raw256& image)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores), image_(image) {}

Pilko::String FheiIveSizeWriteCmd::fheiIveSizeData_py() const { return bytesOf(image_); }

void FheiIveSizeWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                          U8 coreId) const {
  beginWrite(buf, fapRevision, coreId).pphFheiIveSizeIs(image_);
}

}  // namespace Hardware::VornTunnel
