#include "accessors/engine/Accessor.h"

#include "accessors/engine/Call.h"

namespace Hardware::Accessors {
namespace {

using AsicUtils::wordBytes;

void requireBound(const Call& call, const Place& place, const void* value) {
  const FieldInfo& field = call.schema.fields[call.slot];
  if (field.isBitArray()) return;
  U64 number = 0;
  std::memcpy(&number, value, field.valueBytes);
  if (number > place.greatest()) call.fail({"value <= 0x", Zel::Hex{place.greatest()}});
}

// Names the variant that has the field, if the chip type has it in just one.
[[noreturn, gnu::cold]] void failAbsent(const Call& call) {
  U32 variants = 0;
  for (U8 variant = 0; variant <= Schema::lastVariant; ++variant) {
    const Pair* pair = call.schema.find(call.chip, variant);
    if (pair && pair->places[call.slot].present()) variants |= U32{1} << variant;
  }
  if (std::has_single_bit(variants)) call.fail({"variant_ == ", std::countr_zero(variants)});
  call.fail({"0"});
}

// Fails on a pair that the class lacks, and traces any other.
[[gnu::cold]] void reportConstruction(const Schema& schema, ChipType chipType, U8 variant) {
  const Call call{schema, chipType, variant, "@::<Class>(Hardware::ChipType, U8*, U16, bool, U8)"};
  if (!schema.find(chipType, variant)) {
    call.fail("0", {call.chipAndVariant(), " not in metainfo for ", schema.name, "!"});
  }
  if (schema.variantsOf(chipType) == Schema::anyVariant) {
    call.write(callLevel, {schema.name, " chipType: ", chipType, " variant: None"});
  } else {
    call.write(callLevel, {schema.name, call.chipAndVariant()});
  }
}

[[gnu::noinline]] void handleDiscriminator(const Schema& schema, const Place& place, U8* buf, U16 len,
                                           bool existing, U8 value) {
  const Call call{schema, ChipType::unknown, 0, "void @::handleBuf(Hardware::ChipType, U8*, U16, bool, U8)"};
  call.requireLength(len, place.bytesNeeded());
  if (!existing) {
    place.write(buf, len, &value, sizeof value);
  } else if (place.readByte(buf, len) != value) {
    call.fail({"({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), ", place.width(), ", ",
               place.offset(), " ); ( n == ", value, " ); })"});
  }
}

[[gnu::always_inline]] inline void handleDiscriminators(const Schema& schema, const Pair& pair, U8* buf,
                                                        U16 len, bool existing) {
  for (const auto [slot, value] : pair.discriminators()) {
    const Place& place = pair.places[slot];
    if (!existing && place.wordsWithin(len)) {
      place.writeWords(buf, value);
    } else {
      handleDiscriminator(schema, place, buf, len, existing, value);
    }
  }
}

}  // namespace

Accessor::Accessor(const Schema& schema, ChipType chipType, U8* buf, U16 len, bool existing, U8 variant)
    : BcmAsicBase(static_cast<U8>(chipType), buf, len, existing, variant, 0), schema_(&schema) {
  const Pair* pair = schema.find(chipType, variant);
  if (!pair || tracing()) [[unlikely]] {
    reportConstruction(schema, chipType, variant);
  }
  places_ = pair->places;
  handleDiscriminators(schema, *pair, buf, len, existing);
}

void Accessor::handleBuf(ChipType chipType, U8*, U16, bool existing, U8) {
  const Pair* pair = schema_->find(chipType, variant_);
  if (pair) handleDiscriminators(*schema_, *pair, buf_, len_, existing);
}

// One field, by slot.

const Place& Accessor::placeOf(const Call& call) const {
  call.trace();
  if (!places_[call.slot].present()) failAbsent(call);
  return places_[call.slot];
}

const Place& Accessor::placeInBuffer(const Call& call) const {
  const Place& place = placeOf(call);
  call.requireLength(len_, place.bytesNeeded());
  return place;
}

void Accessor::read(U8 slot, void* value) const {
  placeInBuffer({*schema_, chipType_, variant_, "<Value> @::<field>() const", slot})
      .read(buf_, len_, value, schema_->fields[slot].valueBytes);
}

void Accessor::write(U8 slot, const void* value) {
  const Call call{*schema_, chipType_, variant_, "void @::<field>Is(<Argument>)", slot};
  const Place& place = placeInBuffer(call);
  requireBound(call, place, value);
  place.write(buf_, len_, value, schema_->fields[slot].valueBytes);
}

// Only the low bytes count: as many as the field's value type has.
void Accessor::writeNumber(U8 slot, U64 value) { write(slot, &value); }

void Accessor::fill(U8 slot) {
  placeInBuffer({*schema_, chipType_, variant_, "void @::<field>Mask()", slot}).fill(buf_, len_);
}

bool Accessor::has(U8 slot) const {
  Call{*schema_, chipType_, variant_, "bool @::is<Field>Valid() const", slot}.trace();
  return places_[slot].present();
}

U16 Accessor::widthOf(U8 slot) const {
  const Call call{*schema_, chipType_, variant_, "U16 @::<field>Len() const", slot};
  call.trace();
  if (!places_[slot].present()) {
    call.fail("0", {call.chipAndVariant(), " does not have field ", hardwareName(schema_->fields[slot].id)});
  }
  return places_[slot].width();
}

U16 Accessor::offsetOf(U8 slot) const {
  return placeOf({*schema_, chipType_, variant_, "U16 @::<field>Offset() const", slot}).offset();
}

void Accessor::readAllFields(void* image) const {
  const Call call{*schema_, chipType_, variant_, "<Image> @::getAllFields() const"};
  call.trace();
  call.requireLength(len_, schema_->storageBytes);
  const int words = schema_->storageBytes / wordBytes;
  Raw1024 entry;
  std::memcpy(entry.words, buf_, schema_->storageBytes);
  AsicUtils::maskBuf(entry.words, words, entry.words, words, allFieldsMask().words, words);
  std::memcpy(image, entry.words, schema_->storageBytes);
}

// Fields by id and by name.

void Accessor::setField64(U32 fieldId, U64 value) {
  const Call call{*schema_, chipType_, variant_, "virtual void @::setField64(U32, U64)"};
  call.trace();
  const U8 slot = schema_->slotOf(fieldId);
  if (slot == Schema::noSlot || schema_->fields[slot].readOnly || schema_->fields[slot].isBitArray()) {
    call.fail({"false"});
  }
  writeNumber(slot, value);
}

void Accessor::stringFieldIs(const Pilko::String& name, const U64& value) {
  const Call call{*schema_, chipType_, variant_, "virtual void @::stringFieldIs(const String&, const U64&)"};
  call.trace();
  const U8 slot = schema_->slotOf(name);
  if (slot == Schema::noSlot || schema_->fields[slot].readOnly) {
    call.fail("false", {"fieldName not found or is const."});
  }
  if (schema_->fields[slot].isBitArray()) call.fail({"false"});
  writeNumber(slot, value);
}

U64 Accessor::stringField(const Pilko::String& name, U16 part) const {
  const Call call{*schema_, chipType_, variant_, "virtual U64 @::stringField(const String&, U16) const"};
  call.trace();
  const U8 slot = schema_->slotOf(name);
  if (slot == Schema::noSlot) call.fail("false", {"fieldName not found."});
  U64 parts[Place::maxValueBytes / sizeof(U64)] = {};
  read(slot, parts);
  const FieldInfo& field = schema_->fields[slot];
  if (!field.isBitArray()) return parts[0];
  const size_t partCount = field.valueBytes / sizeof(U64);
  if (part >= partCount) call.fail({"part < ", partCount});
  return parts[part];
}

bool Accessor::isFieldValid(U32 fieldId) const {
  Call{*schema_, chipType_, variant_, "virtual bool @::isFieldValid(U32) const"}.trace();
  const U8 slot = schema_->slotOf(fieldId);
  return slot != Schema::noSlot && has(slot);
}

U16 Accessor::fieldWidth(U32 fieldId) const {
  Call{*schema_, chipType_, variant_, "virtual U16 @::fieldWidth(U32) const"}.trace();
  return isFieldValid(fieldId) ? widthOf(schema_->slotOf(fieldId)) : 0;
}

U16 Accessor::fieldOffset(U32 fieldId) const {
  const Call call{*schema_, chipType_, variant_, "virtual U16 @::fieldOffset(U32) const"};
  call.trace();
  const U8 slot = schema_->slotOf(fieldId);
  if (slot == Schema::noSlot) call.fail({"false"});
  return offsetOf(slot);
}

// The facts of the object's own pair. One that belongs to the other kind of class fails in the base.

bool Accessor::isTable() const { return schema_->isTable; }
U16 Accessor::width() const { return schema_->width(chipType_, variant_); }
U16 Accessor::fieldCount() const { return schema_->fieldCount(chipType_, variant_); }
Raw8192 Accessor::allFieldsMask() const { return schema_->allFieldsMask(chipType_, variant_); }
U16 Accessor::instanceCount() const { return schema_->instanceCount(chipType_, variant_); }
U32 Accessor::arrayElements() const { return schema_->arrayElements(chipType_, variant_); }

U32 Accessor::entries() const {
  return isTable() ? schema_->entries(chipType_, variant_) : AsicBase::entries();
}

U32 Accessor::tableVariantCount() const {
  return isTable() ? schema_->variantCount(chipType_) : AsicBase::tableVariantCount();
}

AsicUtils::EntrySpans Accessor::entrySpans() const {
  return isTable() ? schema_->entrySpans(chipType_, variant_) : AsicBase::entrySpans();
}

U32 Accessor::maxIdentifier() const {
  return isTable() ? AsicBase::maxIdentifier() : schema_->maxIdentifier(chipType_, variant_);
}

bool Accessor::hasIdentifier(U32 identifier) const {
  return schema_->hasIdentifier(chipType_, variant_, identifier);
}

bool Accessor::getSchanAddress(U32& schanAddr, U32& accType, U32& dstBlk, U16 coreId, U32 tableEntry,
                               U16 arrayIndex) const {
  return schema_->schanAddress(chipType_, variant_, schanAddr, accType, dstBlk, coreId, tableEntry,
                               arrayIndex);
}

}  // namespace Hardware::Accessors
