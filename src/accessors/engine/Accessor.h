// The one implementation behind every accessor class. Construction finds the layout once; a field is then
// known by its slot. No access touches a byte at or past the buffer's length, and the buffer may be
// unaligned. A broken precondition (pair, length, value) ends the process before the field is written.
#pragma once

#include "accessors/engine/Schema.h"
#include "base/zel/Trace.h"

namespace Hardware::Accessors {

constexpr int failureLevel = 0;
constexpr int callLevel = 8;

extern Zel::TraceHandle traceHandle;
inline bool tracing() { return traceHandle.enabled(callLevel); }

struct Call;

class Accessor : public AsicUtils::BcmAsicBase {
 public:
  using EntrySpans = AsicUtils::EntrySpans;

  // Writes the discriminators of a new entry, or checks those of an existing one, as construction does. They
  // are those of `chipType`, which may have none; the buffer and the variant are the object's own.
  void handleBuf(ChipType chipType, U8* buf, U16 len, bool existing, U8 variant);

  void setField64(U32 fieldId, U64 value) override;
  U64 stringField(const Pilko::String& name, U16 part) const override;
  void stringFieldIs(const Pilko::String& name, const U64& value) override;
  U16 fieldWidth(U32 fieldId) const override;
  U16 fieldOffset(U32 fieldId) const override;
  bool isFieldValid(U32 fieldId) const override;

  U16 width() const override;
  U32 entries() const override;
  U32 maxIdentifier() const override;
  U16 fieldCount() const override;
  bool isTable() const override;
  Raw8192 allFieldsMask() const override;
  U16 instanceCount() const override;
  bool hasIdentifier(U32 identifier) const override;
  U32 arrayElements() const override;
  U32 tableVariantCount() const override;
  EntrySpans entrySpans() const override;
  bool getSchanAddress(U32& schanAddr, U32& accType, U32& dstBlk, U16 coreId, U32 tableEntry,
                       U16 arrayIndex) const override;

 protected:
  Accessor(const Schema& schema, ChipType chipType, U8* buf, U16 len, bool existing, U8 variant);

  // Only the plainest case is handled inline; whatever else may happen is left to the general way.
  template <class T>
  T get(U8 slot) const {
    if constexpr (sizeof(T) <= sizeof(U32)) {
      const Place& place = places_[slot];
      if (!tracing() && place.wordsWithin(len_)) [[likely]] {
        return static_cast<T>(place.readWords(buf_));
      }
    }
    T value{};
    read(slot, &value);
    return value;
  }

  [[gnu::always_inline]] void set(U8 slot, U32 value) {
    const Place& place = places_[slot];
    if (!tracing() && place.wordsWithin(len_) && place.holds(value)) [[likely]] {
      return place.writeWords(buf_, value);
    }
    writeNumber(slot, value);
  }

  template <class T>
    requires(sizeof(T) > sizeof(U32))
  void set(U8 slot, const T& value) {
    write(slot, &value);
  }

  void fill(U8 slot);
  bool has(U8 slot) const;
  U16 widthOf(U8 slot) const;
  U16 offsetOf(U8 slot) const;
  void readAllFields(void* image) const;

 private:
  // `value` is of the field's value type, and starts as zero for a read.
  void read(U8 slot, void* value) const;
  void write(U8 slot, const void* value);
  void writeNumber(U8 slot, U64 value);

  const Place& placeOf(const Call& call) const;
  const Place& placeInBuffer(const Call& call) const;

  const Schema* schema_;
  const Place* places_;
};

}  // namespace Hardware::Accessors
