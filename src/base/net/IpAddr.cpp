/*
 * Converts addresses between text and host-order numbers, with inet_pton and inet_ntop handling
 * the wire-order form between. Masked texts are split at the first slash and each part is parsed
 * by itself. AddrWithLen then checks the length and clears the host bits where its type says so.
 */
#include "base/net/IpAddr.h"

#include <arpa/inet.h>
#include <endian.h>

#include <algorithm>
#include <bit>

namespace Qenet {
namespace {

constexpr int halfBits = Ip6Addr::bits / 2;

template <class Wire>
Wire parse(int family, std::string_view text) {
  Wire wire{};
  // inet_pton would stop at a NUL and accept what stands before it.
  if (text.find('\0') != text.npos || inet_pton(family, Pilko::String(text).c_str(), &wire) != 1) {
    Zel::raise<Zel::ParseError>(Zel::inQuotes(text), " is not an ", family == AF_INET ? "IPv4" : "IPv6",
                                " address");
  }
  return wire;
}

template <class Wire>
Pilko::String print(int family, const Wire& wire) {
  char text[INET6_ADDRSTRLEN];
  return inet_ntop(family, &wire, text, sizeof text);
}

std::string_view addressPart(std::string_view text) { return text.substr(0, text.find('/')); }

std::string_view maskPart(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == text.npos) Zel::raise<Zel::ParseError>(Zel::inQuotes(text), " has no mask");
  return text.substr(slash + 1);
}

}  // namespace

IpAddr::IpAddr(std::string_view text) : value_(be32toh(parse<U32>(AF_INET, text))) {}

Pilko::String IpAddr::stringValue() const { return print(AF_INET, htobe32(value_)); }

Ip6Addr::Ip6Addr(std::string_view text) : halves_(parse<decltype(halves_)>(AF_INET6, text)) {
  for (U64& half : halves_) half = be64toh(half);
}

// For len 48 the first half loses its low 16 bits and the last half all 64. For len 100 the clamp
// gives 0 and keeps the first half whole, where a negative width would turn into a huge unsigned
// one and clear it.
Ip6Addr Ip6Addr::firstBits(U8 len) const {
  return {halves_[0] & ~Pilko::lowBits(std::max(halfBits - len, 0)),
          halves_[1] & ~Pilko::lowBits(bits - len)};
}

Pilko::String Ip6Addr::stringValue() const {
  return print(AF_INET6, std::array{htobe64(halves_[0]), htobe64(halves_[1])});
}

U8 ip6AddrToPrefixLen(const Ip6Addr& mask) {
  const int ones = std::countl_one(mask.u64(0));
  // The last half counts only when the first is all ones; bits after the first zero are ignored.
  return ones < halfBits ? ones : halfBits + std::countl_one(mask.u64(1));
}

IpAddrWithFullMask::IpAddrWithFullMask(std::string_view text)
    : address_(addressPart(text)), mask_(IpAddr(maskPart(text)).value()) {}

template <class Addr, HostBits hostBits>
AddrWithLen<Addr, hostBits>::AddrWithLen(Addr address, U32 len) : address_(address), len_(len) {
  // Tests the U32 parameter, since len_ is already cut to eight bits: 256 would pass as 0.
  if (len > Addr::bits) Zel::raise<Zel::RangeError>("mask length ", len, " > ", Addr::bits, " not allowed");
  if (hostBits == HostBits::cleared) address_ = address.firstBits(len_);
}

template <class Addr, HostBits hostBits>
AddrWithLen<Addr, hostBits>::AddrWithLen(std::string_view text)
    : AddrWithLen(Addr(addressPart(text)), Zel::parseUnsigned(maskPart(text), Addr::bits)) {}

// The constructors are defined only in this source, so another combination needs a line of its
// own.
template class AddrWithLen<IpAddr, HostBits::cleared>;
template class AddrWithLen<Ip6Addr, HostBits::cleared>;
template class AddrWithLen<Ip6Addr, HostBits::kept>;

}  // namespace Qenet
