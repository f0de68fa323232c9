/*
 * Prints the words last to first, so that the highest bits lead as in a written number.
 */
#include "base/asic/Raw.h"

#include "base/zel/Print.h"

namespace AsicUtils {

std::ostream& Detail::printWords(std::ostream& out, const U32* words, int count) {
  constexpr int digitsPerWord = 8;
  out << "0x";
  while (count > 0) out << Zel::Hex{words[--count], digitsPerWord};
  return out;
}

}  // namespace AsicUtils
