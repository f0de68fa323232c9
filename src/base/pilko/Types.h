// The integer and string types in which all interfaces are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;
using S32 = std::int32_t;
using S64 = std::int64_t;

namespace Pilko {
using String = std::string;
}

namespace Zel {
using Pilko::String;
}
