#include "base/ulo/Toggles.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "base/zel/Log.h"

namespace QeToggles {
namespace {

constexpr int warning = 4;
constinit Zel::LogHandle badFileLog({"TOGGLE_FILE_INVALID",
                                     "Toggle file %s is unreadable or malformed; %s keeps its default",
                                     "A toggle file is one JSON object whose values are true or false.",
                                     "Correct or remove the file, and restart the agent.", warning},
                                    /*interval=*/0);

bool skip(std::istream& in, char token) { return (in >> std::ws).peek() == token && in.ignore(); }

// Nothing unless the whole file is well formed.
std::optional<bool> readState(std::istream& in, std::string_view name, bool state) {
  if (!skip(in, '{')) return {};
  if (!skip(in, '}')) {
    do {
      Pilko::String key;
      bool value = false;
      if (!(skip(in, '"') && std::getline(in, key, '"') && skip(in, ':') && in >> std::boolalpha >> value)) {
        return {};
      }
      if (key == name) state = value;
    } while (skip(in, ','));
    if (!skip(in, '}')) return {};
  }
  if (!(in >> std::ws).eof()) return {};
  return state;
}

}  // namespace

bool getToggleState(std::string_view name, std::string_view file, bool defaultState) {
  const char* directory = std::getenv("VORN_TOGGLE_DIR");
  if (!directory || !*directory) return defaultState;
  const Pilko::String path = Zel::join({directory, '/', file});
  std::ifstream in(path);
  if (!in && errno == ENOENT) return defaultState;
  const std::optional<bool> state = readState(in, name, defaultState);
  if (!state) Zel::log(badFileLog, {path, name});
  return state.value_or(defaultState);
}

}  // namespace QeToggles

#define VORN_TOGGLE(name, file)                                                                \
  bool Hardware::toggle##name##Enabled() {                                                     \
    static const bool enabled = QeToggles::getToggleState(#name, file, /*defaultState=*/true); \
    return enabled;                                                                            \
  }

VORN_TOGGLE(CfmUpMepL2Fpp, "Cfm.json")
VORN_TOGGLE(J2DivergentVniToVsiLif, "Vorn.json")
VORN_TOGGLE(J2L2EvpnMplsMultiHomed, "Vorn.json")
VORN_TOGGLE(J2PvlanVxlan, "Vorn.json")
VORN_TOGGLE(J2VxlanBudNode, "VornToggles.json")
VORN_TOGGLE(J3AiBringup, "VornToggles.json")
