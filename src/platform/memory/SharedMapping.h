// A file of the state directory, mapped so that every store is in the file at once and outlives the process.
// A new file is sparse and reads as zeros; an existing one is opened untouched. A file that cannot be used
// raises std::system_error and is left as it is.
#pragma once

#include <functional>
#include <span>

#include "base/pilko/Types.h"

namespace Tolvane {

class StateDirectory;

// Told of a store to a file of the state directory before it lands: the file's name, and where.
using StoreHook = std::function<void(std::string_view name, U64 offset, U64 length)>;
// Whether a directory of the process has been given a hook: until one has, a store asks for none.
inline bool storesHooked = false;

class SharedMapping {
 public:
  enum class Access {
    owner,   // creates the file if need be, and keeps any other owner out while the mapping lives
    peer,    // creates the file if need be, and shares it with whoever else opens it
    reader,  // the file must exist, and may only be read
  };

  // `name` may be any text; it cannot lead out of the directory.
  SharedMapping(const StateDirectory& directory, std::string_view name, U64 size, Access access);
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;
  ~SharedMapping();

  // Aligned to a page.
  std::span<U8> bytes() const { return bytes_; }
  // Gives the file's storage back from `offset`, which is a multiple of the page size, to the end: those
  // bytes read as zeros again.
  void discardFrom(U64 offset);

  // Said by whoever stores to a file that a later process reads, before each store, so that the directory's
  // hook hears of it.
  void willStore(U64 offset, U64 length) const {
    if (storesHooked && *onStore_) (*onStore_)(name_, offset, length);
  }
  void willStore(const void* at, U64 length) const {
    willStore(static_cast<U64>(static_cast<const U8*>(at) - bytes_.data()), length);
  }

 private:
  struct File {
    ~File();
    int descriptor;
  };

  File file_;  // stays open to hold the owner's lock
  std::span<U8> bytes_;
  const StoreHook* onStore_;
  Pilko::String name_;
};

}  // namespace Tolvane
