// The engine does the work of every member of every class, yet its traces and assertions name the member that
// was called. A Call stands for that member, and spells out its signature only when a text is needed.
#pragma once

#include <source_location>

#include "accessors/engine/Accessor.h"

namespace Hardware::Accessors {

constexpr const char* sourceName = "VornTunnelMetaInfo";

struct Call {
  using Where = std::source_location;

  // The entry line: the signature, the pair, then `more`.
  template <class... More>
  void trace(const More&... more) const {
    if (tracing()) [[unlikely]] {
      writeWithPair(callLevel, {more...});
    }
  }
  [[gnu::cold]] void writeWithPair(int level, Zel::Pieces more) const;
  [[gnu::cold]] void write(int level, Zel::Pieces text) const;

  [[noreturn, gnu::cold]] void fail(Zel::Pieces condition, Where where = Where::current()) const;
  [[noreturn, gnu::cold]] void fail(std::string_view condition, Zel::Pieces explanation,
                                    Where where = Where::current()) const;

  void requireLength(U16 len, U16 needed) const {
    if (len < needed) [[unlikely]] {
      fail({"len_ >= ", needed});
    }
  }

  Pilko::String signature() const;
  AsicUtils::ChipAndVariant chipAndVariant() const { return {static_cast<ChipType>(chip.value), variant}; }

  const Schema& schema;
  ChipNumber chip;
  U8 variant;
  // The signature, with <Class> for the class's name, @ for that name with its namespace and <Image> for
  // the type of a whole entry. A field's member may also use <field>, <Field>, <Value> (the value type) and
  // <Argument> (the way a setter takes it).
  const char* pattern;
  U8 slot = Schema::noSlot;
  Where origin = Where::current();
};

}  // namespace Hardware::Accessors
