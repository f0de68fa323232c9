#include "base/ulo/Toggles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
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

// JSON's whitespace, which is narrower than the locale's: a vertical tab or a form feed is none.
std::istream& skipSpace(std::istream& in) {
  for (int c = in.peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = in.peek()) in.ignore();
  return in;
}

bool skip(std::istream& in, char token) { return skipSpace(in).peek() == token && in.ignore(); }

bool skipWord(std::istream& in, std::string_view word) {
  return std::ranges::all_of(word, [&](char c) { return in.get() == c; });
}

std::optional<bool> readBool(std::istream& in) {
  const int first = skipSpace(in).peek();
  if (first == 't' && skipWord(in, "true")) return true;
  if (first == 'f' && skipWord(in, "false")) return false;
  return {};
}

// The four hexadecimal digits of a \u escape.
std::optional<std::uint32_t> readHex4(std::istream& in) {
  std::array<char, 4> digits{};
  std::uint32_t unit = 0;
  if (!in.read(digits.data(), digits.size())) return {};
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), unit, /*base=*/16);
  if (error != std::errc() || end != digits.end()) return {};
  return unit;
}

void appendUtf8(Pilko::String& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += {static_cast<char>(0xc0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3f))};
  } else if (code < 0x10000) {
    out += {static_cast<char>(0xe0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3f)),
            static_cast<char>(0x80 | (code & 0x3f))};
  } else {
    out += {static_cast<char>(0xf0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3f)),
            static_cast<char>(0x80 | ((code >> 6) & 0x3f)), static_cast<char>(0x80 | (code & 0x3f))};
  }
}

// A JSON string after its opening quote: escapes are decoded, a raw control character is refused.
std::optional<Pilko::String> readString(std::istream& in) {
  Pilko::String text;
  for (int c = in.get(); c != '"'; c = in.get()) {
    if (c == std::char_traits<char>::eof() || static_cast<unsigned char>(c) < 0x20) return {};
    if (c != '\\') {
      text += static_cast<char>(c);
      continue;
    }
    switch (c = in.get()) {
      case '"':
      case '\\':
      case '/': text += static_cast<char>(c); break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'u': {
        std::optional<std::uint32_t> code = readHex4(in);
        // UTF-8 holds no lone surrogate: a high one must be followed by a low one.
        if (code && *code >= 0xd800 && *code < 0xdc00) {
          const std::optional<std::uint32_t> low =
              in.get() == '\\' && in.get() == 'u' ? readHex4(in) : std::nullopt;
          code = low && *low >= 0xdc00 && *low < 0xe000 ? 0x10000 + ((*code - 0xd800) << 10) + (*low - 0xdc00)
                                                        : std::optional<std::uint32_t>();
        }
        if (!code || (*code >= 0xdc00 && *code < 0xe000)) return {};
        appendUtf8(text, *code);
        break;
      }
      default: return {};
    }
  }
  return text;
}

// Nothing unless the whole file is well formed.
std::optional<bool> readState(std::istream& in, std::string_view name, bool state) {
  if (!skip(in, '{')) return {};
  if (!skip(in, '}')) {
    do {
      std::optional<Pilko::String> key;
      std::optional<bool> value;
      if (!(skip(in, '"') && (key = readString(in)) && skip(in, ':') && (value = readBool(in)))) return {};
      if (*key == name) state = *value;
    } while (skip(in, ','));
    if (!skip(in, '}')) return {};
  }
  if (skipSpace(in).peek() != std::char_traits<char>::eof()) return {};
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
