// What can be asked of any table entry or register without knowing its class. The object is a view, bound to
// one chip type and variant, over a buffer that must outlive it. An operation that a class does not override
// ends the process.
#pragma once

#include "base/asic/ChipType.h"
#include "base/asic/Raw.h"

namespace AsicUtils {

struct ChipAndVariant {
  Hardware::ChipType chipType;
  U8 variant;
};

struct EntrySpan {
  U32 first;
  U32 count;
};

struct EntrySpans {
  const EntrySpan* spans;
  U32 count;
};

class AsicBase {
 public:
  virtual ~AsicBase() = default;

  virtual void setField64(U32 fieldId, U64 value) = 0;
  // `part` selects a 64-bit word of a field whose value is a bit array.
  virtual U64 stringField(const Pilko::String& name, U16 part) const = 0;
  virtual void stringFieldIs(const Pilko::String& name, const U64& value) = 0;
  virtual U16 fieldWidth(U32 fieldId) const = 0;
  virtual U16 fieldOffset(U32 fieldId) const = 0;
  virtual bool isFieldValid(U32 fieldId) const = 0;

  virtual U16 width() const = 0;  // in 32-bit words
  virtual U32 entries() const;
  virtual U32 maxIdentifier() const;
  virtual U16 fieldCount() const = 0;
  virtual bool isTable() const = 0;
  virtual Raw8192 allFieldsMask() const = 0;
  virtual S32 sdkDefinedId() const;
  virtual U16 instanceCount() const = 0;
  virtual bool hasInstance(U32 instance) const;
  virtual bool hasIdentifier(U32 identifier) const = 0;
  virtual U32 arrayElements() const = 0;
  virtual U32 tableVariantCount() const;
  virtual EntrySpans entrySpans() const;
  virtual bool compareTo(const void* other, U16 len) const;
  virtual bool getSchanAddress(U32& schanAddr, U32& accType, U32& dstBlk, U16 coreId, U32 tableEntry,
                               U16 arrayIndex) const = 0;

 protected:
  AsicBase(U8 chipType, U8* buf, U32 len, bool /*existing*/, U8 variant, U8)
      : buf_(buf), len_(static_cast<U16>(len)), chipType_(chipType), variant_(variant) {}
  AsicBase(const AsicBase&) = default;
  AsicBase& operator=(const AsicBase&) = default;

  U8* buf_;
  U16 len_;  // in bytes
  U8 chipType_;
  U8 variant_;
};

// Adds the questions about tables that are spread over several memories.
class BcmAsicBase : public AsicBase {
 public:
  virtual bool hasMultipleMem() const;
  virtual U32 groupId(U32) const;
  virtual U32 numGroups() const;
  virtual bool groupInfo(U32, U32&, U32&, U8&) const;
  virtual bool memInfo(U32, U32, U32&, U32&, U32&, U32&, U32&) const;

 protected:
  using AsicBase::AsicBase;
};

}  // namespace AsicUtils

namespace Hardware {
// Prints " chipType: BCM88690_B0 variant: 0".
std::ostream& operator<<(std::ostream& out, const AsicUtils::ChipAndVariant& pair);
}  // namespace Hardware

namespace AsicUtils {
using Hardware::operator<<;  // so that the pair's printer is found from any namespace
}
