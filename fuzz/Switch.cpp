/*
 * Turns lines of text into calls on a simulated switch, then checks that no index went to two
 * owners. request() cuts the text into lines and requestLine() cuts a line into root, operation
 * and arguments; tcam and vlan lines become typed calls, the others go by name through the map of
 * roots. start() fills that map, so it must come before request(). Once finish() has brought the
 * switch to rest, expectOneOwnerEach() reads the published indices and aborts on a clash.
 */
#include "fuzz/Switch.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "tables/HwTableAccess.h"

namespace Fuzz {
namespace {

using namespace Hardware::VornTunnel;
using Pilko::String;
using Zel::Any;

constexpr Hardware::Vorn::VtAppId apps[] = {1, 2, 3};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What the agent may do to a request collection or attribute.
bool isRequest(std::string_view operation) {
  // Case counts: reqCountIs passes, a plain read such as reqCount does not. DelAll needs its own
  // test, because it does not end in Del.
  return endsWith(operation, "Is") || endsWith(operation, "Del") || endsWith(operation, "DelAll") ||
         endsWith(operation, "Inc") || endsWith(operation, "Dec");
}

Any argumentOf(std::string_view text) {
  if (text == "true" || text == "false") return text == "true";
  U64 number = 0;
  // The unsigned parse takes no sign and must use up the whole text: 42 becomes a number, while
  // -1, 4x and a value beyond 64 bits stay text.
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  if (!text.empty() && error == std::errc() && end == text.end()) return number;
  return String(text);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // The <= keeps empty pieces: "a|" gives a and an empty piece, and an empty text gives one empty
  // piece, not none. The pieces are views, so the text must outlive them.
  for (size_t at = 0; at <= text.size();) {
    const size_t next = std::min(text.find(separator, at), text.size());
    pieces.push_back(text.substr(at, next - at));
    at = next + 1;
  }
  return pieces;
}

[[noreturn]] void twoOwners(std::string_view what, const String& index, const String& one,
                            const String& other) {
  std::fprintf(stderr, "%.*s %s has two owners: %s and %s\n", int(what.size()), what.data(), index.c_str(),
               one.c_str(), other.c_str());
  std::abort();
}

// Remembers the owner of each index, and ends the process at a second one.
class Owners {
 public:
  explicit Owners(std::string_view what) : what_(what) {}

  void add(const String& index, const String& owner) {
    // try_emplace keeps the first owner, so a repeat by the same owner passes.
    const auto [found, added] = owners_.try_emplace(index, owner);
    if (!added && found->second != owner) twoOwners(what_, index, found->second, owner);
  }

 private:
  std::string_view what_;
  std::map<String, String> owners_;
};

}  // namespace

std::vector<Hardware::ChipType> chipsOf(std::string_view generation) {
  if (generation == "first") return {Sim::jericho, Sim::jericho};
  if (generation == "second") return {Sim::jericho2, Sim::jericho2};
  return {Sim::jericho, Sim::jericho2};
}

bool skipped(std::string_view root) {
  // Read once, at the first call. The names are prefixes: tcam skips tcamBanks as well.
  static const std::vector<std::string_view> roads = [] {
    const char* skip = std::getenv("VORN_FUZZ_SKIP");
    return skip && *skip ? split(skip, ',') : std::vector<std::string_view>();
  }();
  return std::ranges::any_of(roads, [&](std::string_view road) { return root.starts_with(road); });
}

Switch::Switch(std::string_view generation, const String& stateDirectory, bool download)
    : WholeSwitch(chipsOf(generation), {.stateDirectory = stateDirectory, .download = download}) {}

void Switch::start() {
  WholeSwitch::start();
  for (const Hardware::Vorn::VtAppId app : apps) {
    // Application 2 gets lif2, outAc2, evec2, ivec2 and ivecDirect2. The keys are fixed, so
    // another start overwrites every entry and leaves none from the run before.
    const String n = Zel::join({app});
    roots_["lif" + n] = lif.config(app);
    roots_["outAc" + n] = outAc.appConfigDir->appConfigIs(app);
    roots_["evec" + n] = evec.appConfigDir->appConfigIs(app);
    roots_["ivec" + n] = ivec.config->ivecAppRequestSetIs(app);
    roots_["ivecDirect" + n] = ivec.directConfig->ivecDirectAppRequestSetIs(app);
  }
  roots_["iveProfiles"] = ivec.profileConfig;
  roots_["glem"] = glem.config;
  roots_["isemA"] = sem.isemA.config;
  roots_["isemB"] = sem.isemB.config;
  roots_["esem"] = sem.esem.config;
  roots_["lem"] = lem.config;
  roots_["bridging"] = features.bridging;
  roots_["vlanPhyIntfs"] = features.vlanPhyIntfs;
  roots_["evpn"] = features.evpn;
  roots_["mapper"] = features.mapper;
  roots_["tcamBanks"] = tcam.banks;
  roots_["vrfBanks"] = tcam.vrfBanks;
}

void Switch::request(std::string_view text) {
  for (const std::string_view line : split(text, '\n')) {
    // One try for each line, so that a refused request does not stop those after it.
    try {
      requestLine(line);
    } catch (const Zel::Error& error) {
      static const bool verbose = std::getenv("VORN_FUZZ_VERBOSE");
      if (verbose) std::fprintf(stderr, "refused: %s\n", error.what());
    }
  }
}

void Switch::requestLine(std::string_view line) {
  // In "lif1 reqCountIs X|1" the spaces are at 4 and 15, so the operation is the 10 letters from
  // 5. Only the first two spaces cut, so arguments may hold spaces. A line with no space has an
  // empty operation and is dropped.
  const size_t rootEnd = std::min(line.find(' '), line.size());
  const size_t operationEnd = std::min(line.find(' ', rootEnd + 1), line.size());
  const std::string_view root = line.substr(0, rootEnd);
  if (skipped(root)) return;
  const std::string_view operation =
      line.substr(std::min(rootEnd + 1, line.size()), operationEnd - rootEnd - 1);
  if (!isRequest(operation)) return;
  std::vector<std::string_view> texts = split(line.substr(std::min(operationEnd + 1, line.size())), '|');
  // Without a second space there are no arguments, yet split() has returned one empty piece.
  if (operationEnd == line.size()) texts.clear();

  // The agent's own code places TCAM entries; it hands the values over as they are read.
  if (root == "tcam") {
    if (operation == "entryIs" && texts.size() == 4) {
      tcam.entryIs(Zel::fromText<U8>(texts[0]), Zel::fromText<U32>(texts[1]),
                   Zel::fromText<TcamHwShadowEntry>(texts[2]), Zel::fromText<VornLifIndex>(texts[3]));
    } else if (operation == "vrfSelectionIs" && texts.size() == 5) {
      tcam.vrfSelectionIs(Zel::fromText<U8>(texts[0]), Zel::fromText<U32>(texts[1]),
                          Zel::fromText<bool>(texts[2]),
                          Zel::fromText<Ip6VrfSelectionTcamHwEntryInfo>(texts[3]),
                          Zel::fromText<Ip6VrfSelectionActionInfo>(texts[4]));
    }
    return;
  }
  if (root == "vlan") {
    if (operation == "Is" && texts.size() == 2) {
      features.vlanIs(Zel::fromText<Bridging::VlanId>(texts[0]),
                      Zel::fromText<Bridging::EtreeRole>(texts[1]));
    }
    return;
  }
  const auto found = roots_.find(root);
  if (found == roots_.end()) return;
  Any::List arguments;
  for (const std::string_view text : texts) arguments.push_back(argumentOf(text));
  found->second.call(operation, arguments);
}

void Switch::finish() {
  // Work from the requests settles before startup ends, and what that sets off settles before the
  // clock moves on by a second.
  settle();
  endStartup();
  settle();
  advance(1);
}

void Switch::expectOneOwnerEach() const {
  Owners inLifs("in-LIF");
  for (const auto& [app, status] : lif.appStatusDir->appStatus()) {
    // A unique request is also told its index under its entry.
    std::set<String> unique;
    // Without the set, a unique request would be seen by key and again by entry, and clash with
    // itself. The set is new for each application, so the same index under another application's
    // entry is still a clash.
    for (const auto& [key, index] : status->uniqueLifEntry()) {
      if (index == VornLifIndex()) continue;
      inLifs.add(Zel::toText(index), Zel::join({"unique key ", key, " of application ", app}));
      unique.insert(Zel::toText(index));
    }
    for (const auto& [entry, index] : status->lifEntry()) {
      if (index != VornLifIndex() && !unique.contains(Zel::toText(index))) {
        inLifs.add(Zel::toText(index), Zel::toText(entry));
      }
    }
  }
  Owners outAcs("out-AC");
  for (const auto& [key, entry] : outAc.table.status->acEntry()) {
    if (entry.acIndex() == OutAcIndex::invalid()) continue;
    // Indices are claimed per FAP and pool: a key on FAPs 0 and 1 with index 5 clashes with
    // another key's index 5 in that pool on FAP 1, but not on FAP 2.
    for (const Quillix::FapId fap : key.fapMask()) {
      outAcs.add(Zel::join({"FAP ", fap, ' ', key.pool(), ' ', entry.acIndex()}), Zel::toText(key));
    }
  }
  Owners globalOutlifs("global out-LIF");
  for (const auto& [key, globalOutlif] : glem.allocStatus->response()) {
    if (globalOutlif.valid()) globalOutlifs.add(Zel::toText(globalOutlif), Zel::toText(key));
  }
}

}  // namespace Fuzz
