// IPv4 and IPv6 addresses, with and without masks, and the header bytes that are matched beside them. Texts
// are the usual ones ("10.0.0.1", "2001:db8::/32"); any other raises the parse error. Addresses order as
// numbers, and masks after them.
#pragma once

#include "base/pilko/Bits.h"
#include "base/zel/Hash.h"
#include "base/zel/Integer.h"

namespace Qenet {

struct IpTos : Zel::Integer<IpTos, U8> {
  using Integer::Integer;
};
struct IpProto : Zel::Integer<IpProto, U8> {
  using Integer::Integer;
};
struct IpTrafficClass : Zel::Integer<IpTrafficClass, U8> {
  using Integer::Integer;
};

class IpAddr {
 public:
  static constexpr U8 bits = 32;

  constexpr IpAddr() = default;
  constexpr explicit IpAddr(U32 value) : value_(value) {}
  explicit IpAddr(std::string_view text);

  // The address as a number, whose most significant byte is the first on the wire.
  constexpr U32 value() const { return value_; }
  constexpr IpAddr firstBits(U8 len) const { return IpAddr(value_ & ~Pilko::lowBits(bits - len)); }

  Pilko::String stringValue() const;
  constexpr U64 hash() const { return value_; }
  constexpr auto operator<=>(const IpAddr&) const = default;
  friend std::ostream& operator<<(std::ostream& out, IpAddr addr) { return out << addr.stringValue(); }

 private:
  U32 value_ = 0;
};

class Ip6Addr {
 public:
  static constexpr U8 bits = 128;

  constexpr Ip6Addr() = default;
  constexpr Ip6Addr(U64 firstHalf, U64 lastHalf) : halves_{firstHalf, lastHalf} {}
  explicit Ip6Addr(std::string_view text);

  // The first (0) or the last (1) eight bytes as a number, whose most significant byte is the first on the
  // wire.
  constexpr U64 u64(U32 half) const { return halves_.at(half); }
  Ip6Addr firstBits(U8 len) const;

  Pilko::String stringValue() const;
  constexpr U64 hash() const { return Zel::hashOf(halves_); }
  constexpr auto operator<=>(const Ip6Addr&) const = default;
  friend std::ostream& operator<<(std::ostream& out, Ip6Addr addr) { return out << addr.stringValue(); }

 private:
  std::array<U64, 2> halves_{};
};

// The number of leading one bits.
U8 ip6AddrToPrefixLen(const Ip6Addr& mask);

// An address and a mask of any shape: "10.0.0.1/255.0.255.0".
class IpAddrWithFullMask {
 public:
  constexpr IpAddrWithFullMask() = default;
  constexpr IpAddrWithFullMask(IpAddr address, U32 mask) : address_(address), mask_(mask) {}
  explicit IpAddrWithFullMask(std::string_view text);

  constexpr IpAddr address() const { return address_; }
  constexpr U32 mask() const { return mask_; }

  constexpr U64 hash() const { return Zel::hashOf(address_, mask_); }
  constexpr auto operator<=>(const IpAddrWithFullMask&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const IpAddrWithFullMask& value) {
    return out << value.address_ << '/' << IpAddr(value.mask_);
  }

 private:
  IpAddr address_;
  U32 mask_ = 0;
};

enum class HostBits : bool { cleared, kept };

// An address and a mask length, from 0 to the address's width; a longer one raises the range error.
template <class Addr, HostBits hostBits>
class AddrWithLen {
 public:
  constexpr AddrWithLen() = default;
  AddrWithLen(Addr address, U32 len);
  explicit AddrWithLen(std::string_view text);

  constexpr const Addr& address() const { return address_; }
  constexpr U8 len() const { return len_; }

  constexpr U64 hash() const { return Zel::hashOf(address_, len_); }
  constexpr auto operator<=>(const AddrWithLen&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const AddrWithLen& value) {
    return out << value.address_ << '/' << std::to_string(value.len_);
  }

 private:
  Addr address_;
  U8 len_ = 0;
};

// Two prefixes that match the same addresses are equal.
using Prefix = AddrWithLen<IpAddr, HostBits::cleared>;
using Ip6Prefix = AddrWithLen<Ip6Addr, HostBits::cleared>;
using Ip6AddrWithMask = AddrWithLen<Ip6Addr, HostBits::kept>;

}  // namespace Qenet
