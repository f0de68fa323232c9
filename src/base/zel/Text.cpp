/*
 * Reads and writes the text form of values. A ListReader consumes its text from the front: the
 * constructor takes the opener, each call of next takes one item, in order, and finish demands the
 * closer and the end of the text. What inQuotes escapes, next turns back. Malformed input throws
 * ParseError.
 */
#include "base/zel/Text.h"

#include <algorithm>
#include <charconv>

namespace Zel {
namespace {

template <class T>
T parseNumber(std::string_view text, T min, T max) {
  // A sign after the prefix would otherwise reach from_chars, which takes one for signed types;
  // read as decimal, "0x-5" stops at the x and is refused.
  const bool hex = text.starts_with("0x") && !text.starts_with("0x-");
  const char* const end = text.data() + text.size();
  T number = 0;
  const auto [stop, error] = std::from_chars(text.data() + (hex ? 2 : 0), end, number, hex ? 16 : 10);
  if (error != std::errc() || stop != end || number < min || number > max) {
    raise<ParseError>(inQuotes(text), " is not a number from ", min, " to ", max);
  }
  return number;
}

// The length of the item that `text` begins with: up to the first comma or closing bracket that is not
// nested.
size_t itemLength(std::string_view text) {
  int depth = 0;
  bool quoted = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      at += c == '\\';
    } else if (c == '(' || c == '[') {
      // Brackets are counted, not matched by kind. In "f(1,2),x" the inner comma is at depth 1, so
      // the length is 6.
      ++depth;
    } else if (c == ')' || c == ']' ? depth-- == 0 : c == ',' && depth == 0) {
      return at;
    }
  }
  return text.size();
}

}  // namespace

// `rest_` is a view, so the text must outlive the reader.
ListReader::ListReader(std::string_view text, String opener, char closer)
    : rest_(text), opener_(std::move(opener)), closer_(closer) {
  if (!skip(opener_)) raise<ParseError>("expected ", opener_, " in ", inQuotes(text));
}

String ListReader::next(std::string_view name) {
  if (!(first_ || skip(",")) || !(name.empty() || (skip(name) && skip("=")))) fail(name, "missing");
  first_ = false;
  // Even when it finds no quote, skip has dropped the leading spaces, so an unquoted item starts
  // at its first character; spaces after it stay in it.
  if (!skip("'")) {
    const std::string_view item = rest_.substr(0, itemLength(rest_));
    rest_.remove_prefix(item.size());
    return String(item);
  }
  String item;
  for (; !rest_.starts_with('\''); rest_.remove_prefix(1)) {
    if (rest_.starts_with('\\')) rest_.remove_prefix(1);
    // Also catches a text that ends in a lone backslash, before front() would read past the end.
    if (rest_.empty()) fail(name, "the quote is not closed");
    item += rest_.front();
  }
  rest_.remove_prefix(1);
  const std::string_view after = rest_.substr(std::min(rest_.find_first_not_of(' '), rest_.size()));
  if (!after.empty() && after[0] != ',' && after[0] != closer_) fail(name, "trailing text after the quote");
  return item;
}

// Spaces may precede the closer, but not even a space may follow it.
void ListReader::finish() {
  if (!skip({&closer_, 1})) fail({}, join({"expected ", closer_, " before ", inQuotes(rest_)}));
  if (!rest_.empty()) fail({}, join({"trailing text ", inQuotes(rest_)}));
}

void ListReader::fail(std::string_view name, std::string_view reason) const {
  raise<ParseError>(opener_, name, closer_, ": ", reason);
}

bool ListReader::skip(std::string_view token) {
  rest_.remove_prefix(std::min(rest_.find_first_not_of(' '), rest_.size()));
  if (!rest_.starts_with(token)) return false;
  rest_.remove_prefix(token.size());
  return true;
}

String inQuotes(std::string_view text) {
  String result = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') result += '\\';
    result += c;
  }
  return result + '\'';
}

bool parseBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  raise<ParseError>(inQuotes(text), " is neither true nor false");
}

// T is named because the literal 0 would deduce as int, in conflict with `max`.
U64 parseUnsigned(std::string_view text, U64 max) { return parseNumber<U64>(text, 0, max); }
S64 parseSigned(std::string_view text, S64 min, S64 max) { return parseNumber(text, min, max); }

}  // namespace Zel
