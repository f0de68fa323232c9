// The code that the maps of a long key type run for each key, made once, in the library that defines the
// type. A template's code is made wherever it is used, and a program's copy and a library's do not merge: a
// request that a program makes and the library serves would run one copy in each. A key type's header
// declares the code with `made` extern, and one source of its library makes it with `made` empty; both stand
// outside any namespace. The code that reads a map stays inline.
#pragma once

#include "base/zel/HashMap2018.h"

// Its tag and its comparison.
#define ZEL_KEY_CODE(made, K)                  \
  made template U32 Zel::keptTag<K>(const K&); \
  made template bool Zel::sameFields<K>(const K& stored, const K& key);

// Also what holds and releases a key that lies in the store of its type.
#define ZEL_STORED_KEY_CODE(made, K)                            \
  ZEL_KEY_CODE(made, K)                                         \
  made template U32 Zel::KeyStore<K>::hold(const K&, U32, U32); \
  made template void Zel::KeyStore<K>::release(U32);

// A map's value of the type lies in the store too, by its number (see valueInStore). Stands beside the type,
// before any map of it.
#define ZEL_STORED_VALUE(V) \
  template <>               \
  inline constexpr bool Zel::valueInStore<V> = true;
