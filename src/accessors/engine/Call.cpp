#include "accessors/engine/Call.h"

#include <cctype>

namespace Hardware::Accessors {
namespace {

using Pilko::String;

void replaceAll(String& text, std::string_view mark, std::string_view replacement) {
  for (size_t at = text.find(mark); at != String::npos; at = text.find(mark, at + replacement.size())) {
    text.replace(at, mark.size(), replacement);
  }
}

String typeName(size_t bytes) {
  return Zel::join({bytes > sizeof(U64) ? "Raw" : "U", bytes * AsicUtils::byteBits});
}

String shortName(const String& signature) {
  const size_t end = signature.find('(');
  const size_t start = signature.rfind(':', end) + 1;
  return signature.substr(start, end - start);
}

}  // namespace

Zel::TraceHandle traceHandle{"AsicUtilsVornTunnelMetaInfo"};

String Call::signature() const {
  String text = pattern;
  replaceAll(text, "@", "Hardware::<Class>");
  replaceAll(text, "<Class>", schema.name);
  replaceAll(text, "<Image>", typeName(std::bit_ceil(schema.storageBytes)));
  if (slot == Schema::noSlot) return text;

  const FieldInfo& field = schema.fields[slot];
  String name{accessorName(field.id)};
  replaceAll(text, "<field>", name);
  name[0] = static_cast<char>(std::toupper(name[0]));
  replaceAll(text, "<Field>", name);
  replaceAll(text, "<Argument>", field.valueBytes < sizeof(U64) ? "<Value>" : "const <Value>&");
  replaceAll(text, "<Value>", typeName(field.valueBytes));
  return text;
}

void Call::writeWithPair(int level, Zel::Pieces more) const {
  write(level, {signature(), " chipType: ", chip.value, " variant: ", variant, Zel::join(more)});
}

void Call::write(int level, Zel::Pieces text) const {
  traceHandle.write(level, {sourceName, static_cast<int>(origin.line()), shortName(signature()).c_str()},
                    text);
}

void Call::fail(Zel::Pieces condition, Where where) const {
  Zel::assertionFailed(Zel::join(condition),
                       {sourceName, static_cast<int>(where.line()), signature().c_str()});
}

void Call::fail(std::string_view condition, Zel::Pieces explanation, Where where) const {
  Zel::SassertHelper(condition).fail({sourceName, static_cast<int>(where.line()), signature().c_str()},
                                     explanation);
}

}  // namespace Hardware::Accessors
