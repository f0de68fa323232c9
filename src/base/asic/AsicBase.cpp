#include "base/asic/AsicBase.h"

#include "base/zel/Assert.h"

namespace AsicUtils {

U32 AsicBase::entries() const { ZEL_FAIL("false && \"entries invalid for this class\""); }
U32 AsicBase::maxIdentifier() const { ZEL_FAIL("false && \"maxIdentifier invalid for this class\""); }
S32 AsicBase::sdkDefinedId() const { ZEL_FAIL("false"); }
bool AsicBase::hasInstance(U32) const { ZEL_FAIL("false"); }
U32 AsicBase::tableVariantCount() const { ZEL_FAIL("false"); }
EntrySpans AsicBase::entrySpans() const { ZEL_FAIL("false"); }
bool AsicBase::compareTo(const void*, U16) const { ZEL_FAIL("0"); }

bool BcmAsicBase::hasMultipleMem() const { ZEL_FAIL("0"); }
U32 BcmAsicBase::groupId(U32) const { ZEL_FAIL("0"); }
U32 BcmAsicBase::numGroups() const { ZEL_FAIL("0"); }
bool BcmAsicBase::groupInfo(U32, U32&, U32&, U8&) const { ZEL_FAIL("0"); }
bool BcmAsicBase::memInfo(U32, U32, U32&, U32&, U32&, U32&, U32&) const { ZEL_FAIL("0"); }

}  // namespace AsicUtils

std::ostream& Hardware::operator<<(std::ostream& out, const AsicUtils::ChipAndVariant& pair) {
  return out << " chipType: " << pair.chipType << " variant: " << unsigned{pair.variant};
}
