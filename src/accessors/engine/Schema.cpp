#include "accessors/engine/Schema.h"

#include <algorithm>

#include "accessors/engine/Call.h"

namespace Hardware::Accessors {
namespace {

constexpr U32 onlyVariantZero = 1;

const Pair& pairOf(const Call& call) {
  if (const Pair* pair = call.schema.find(call.chip, call.variant)) [[likely]] {
    return *pair;
  }
  call.fail({call.schema.variantsOf(call.chip) == onlyVariantZero ? "variant == 0" : "0"});
}

template <class... More>
const Pair& tracedPairOf(const Call& call, const More&... more) {
  call.trace(more...);
  return pairOf(call);
}

// A format without an address still counts as one instance.
U16 instancesOf(const Pair& pair) { return std::max<U16>(pair.coreCount, 1); }

bool refuse(const Call& call) {
  if (traceHandle.enabled(failureLevel)) call.writeWithPair(failureLevel, {" failed."});
  return false;
}

void requireInTable(const Call& call, const Pair& pair, U32 tableEntry, U16 arrayIndex) {
  if (tableEntry >= pair.entries) call.fail({"tableEntry < ", pair.entries});
  if (arrayIndex < pair.arrayElements) return;
  if (pair.arrayElements == 1) call.fail({"arrayIndex == 0"});
  call.fail({"arrayIndex < ", pair.arrayElements});
}

void requireInRegister(const Call& call, const Pair& pair, U32 tableEntry, U16 arrayIndex) {
  if (tableEntry != 0) call.fail({"tableEntry == 0"});
  if (arrayIndex >= pair.arrayElements) call.fail({"arrayIndex < ", pair.arrayElements});
}

}  // namespace

U8 Schema::slotOf(std::string_view fieldName) const {
  for (size_t slot = 0; slot < fields.size(); ++slot) {
    if (accessorName(fields[slot].id) == fieldName) return slot;
  }
  return noSlot;
}

U32 Schema::entries(ChipNumber chip, U8 variant) const {
  return pairOf({*this, chip, variant, "static U32 @::entries(U32, U8)"}).entries;
}

U16 Schema::width(ChipNumber chip, U8 variant) const {
  return pairOf({*this, chip, variant, "static U16 @::width(U32, U8)"}).width;
}

U32 Schema::indexMin(ChipNumber chip, U8 variant) const {
  return pairOf({*this, chip, variant, "static U32 @::index_min(U32, U8)"}).span.first;
}

U32 Schema::arrayElements(ChipNumber chip, U8 variant) const {
  return pairOf({*this, chip, variant, "static U32 @::arrayElements(U32, U8)"}).arrayElements;
}

U32 Schema::arrayIndexMin(ChipNumber chip, U8 variant) const {
  pairOf({*this, chip, variant, "static U32 @::arrayIndex_min(U32, U8)"});
  return 0;
}

U32 Schema::maxIdentifier(ChipNumber chip, U8 variant) const {
  pairOf({*this, chip, variant, "static U32 @::maxIdentifier(U32, U8)"});
  return 0;
}

U32 Schema::addrStride(ChipNumber chip, U8 variant) const {
  return pairOf({*this, chip, variant, "static U32 @::addrStride(U32, U8)"}).stride;
}

AsicUtils::EntrySpans Schema::entrySpans(ChipNumber chip, U8 variant) const {
  return {&tracedPairOf({*this, chip, variant, "static @::EntrySpans @::entrySpans(U32, U8)"}).span, 1};
}

U16 Schema::fieldCount(ChipNumber chip, U8 variant) const {
  return tracedPairOf({*this, chip, variant, "static U16 @::fieldCount(U32, U8)"}).fieldCount;
}

U16 Schema::instanceCount(ChipNumber chip, U8 variant) const {
  return instancesOf(tracedPairOf({*this, chip, variant, "static U16 @::instanceCount(U32, U8)"}));
}

bool Schema::hasIdentifier(ChipNumber chip, U8 variant, U32 identifier) const {
  const U16 instances = instancesOf(tracedPairOf(
      {*this, chip, variant, "static bool @::hasIdentifier(U32, U8, U32)"}, " identifier: ", identifier));
  return isTable ? identifier < instances : identifier <= instances;
}

Raw8192 Schema::allFieldsMask(ChipNumber chip, U8 variant) const {
  const Pair& pair = pairOf({*this, chip, variant, "static Raw8192 @::allFieldsMask(U32, U8)"});
  Raw8192 mask;
  for (const Place& place : std::span(pair.places, fields.size())) place.fill(mask.bytes(), sizeof mask);
  return mask;
}

U32 Schema::variantCount(ChipNumber chip) const {
  return variantsOf(chip) == anyVariant ? 1 : std::popcount(variantsOf(chip));
}

bool Schema::takes(ChipNumber chip, U8 variant, Field field, U64 number) const {
  const Pair* pair = find(chip, variant);
  const U8 slot = slotOf(fieldId(field));
  if (!pair || slot == noSlot || fields[slot].isBitArray()) return false;
  const Place& place = pair->places[slot];
  return place.present() && number <= place.greatest();
}

U16 Schema::widthOf(ChipNumber chip, U8 variant, Field field) const {
  const Pair* pair = find(chip, variant);
  const U8 slot = slotOf(fieldId(field));
  return pair && slot != noSlot ? pair->places[slot].width() : 0;
}

bool Schema::recognises(ChipType chip, const U8* buf, U16 len, U8 variant) const {
  if (tracing()) [[unlikely]] {
    const Call call{*this, chip, variant, "static bool @::is<Class>(Hardware::ChipType, const U8*, U16, U8)"};
    call.write(callLevel, {call.signature(), " chipType: ", chip});
  }
  const Pair* pair = find(chip, variant);
  if (!pair) return variantsOf(chip) != 0;
  return std::ranges::all_of(pair->discriminators(), [&](Discriminator discriminator) {
    const Place& place = pair->places[discriminator.slot];
    return len >= place.bytesNeeded() && place.readByte(buf, len) == discriminator.value;
  });
}

bool Schema::schanAddress(ChipNumber chip, U8 variant, U32& schanAddr, U32& accType, U32& dstBlk,
                          U16 identifier, U32 tableEntry, U16 arrayIndex) const {
  const Call call{*this, chip, variant,
                  "static bool @::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, U32, U16)"};
  call.trace();
  const Pair* pair = find(chip, variant);
  if (!pair) return refuse(call);
  if (pair->coreCount == 0) call.fail({"0"});
  (isTable ? requireInTable : requireInRegister)(call, *pair, tableEntry, arrayIndex);
  if (!hasIdentifier(chip, variant, identifier)) {
    call.fail({"hasIdentifier( chipType, variant, identifier )"});
  }

  // A register accepts one identifier more than it has instances. A lone instance answers to that one too;
  // of two, neither does.
  const U16 core = pair->coreCount == 1 ? 0 : identifier;
  if (core >= pair->coreCount) return refuse(call);
  schanAddr = pair->base + arrayIndex * pair->stride + tableEntry;
  accType = pair->cores[core].accType;
  dstBlk = pair->cores[core].dstBlk;
  return true;
}

}  // namespace Hardware::Accessors
