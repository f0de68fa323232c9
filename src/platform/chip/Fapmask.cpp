#include "platform/chip/Fapmask.h"

namespace Quillix {
namespace {

[[noreturn]] void refuse(std::string_view text) {
  Zel::raise<Zel::ParseError>("not a FAP mask: ", Zel::inQuotes(text));
}

U64 parseId(std::string_view text) { return Zel::parseUnsigned(text, FapId::max().value()); }

}  // namespace

Fapmask::Fapmask(std::string_view text) {
  if (!text.starts_with('{') || !text.ends_with('}') || text.ends_with(",}")) refuse(text);
  for (std::string_view rest = text.substr(1); rest.size() > 1;) {
    const std::string_view run = rest.substr(0, std::min(rest.find(','), rest.size() - 1));
    rest.remove_prefix(run.size() + 1);
    const size_t dash = run.find('-');
    const U64 first = parseId(run.substr(0, dash));
    const U64 last = dash == run.npos ? first : parseId(run.substr(dash + 1));
    if (last < first) refuse(text);
    for (U64 fap = first; fap <= last; ++fap) fapIdIs(fap, true);
  }
}

Pilko::String Fapmask::valueToStrep() const {
  Pilko::String runs;
  for (FapId first = firstFapId(), last; first != FapId::null(); first = nextFapId(last)) {
    for (last = first; fapId(last.value() + 1);) last = last.value() + 1;
    runs += Zel::join({runs.empty() ? "" : ",", first});
    if (last != first) runs += Zel::join({'-', last});
  }
  return '{' + runs + '}';
}

}  // namespace Quillix
