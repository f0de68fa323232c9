// The one directory that holds all memory that outlives the process. The host names it by making this object
// before anything that lies in it, and keeps the object for as long as it uses the library.
#pragma once

#include <map>

#include "base/zel/Members.h"
#include "platform/memory/Bus.h"
#include "platform/memory/SharedMapping.h"

namespace Tolvane {

// A file of the directory that the chips can reach over the bus.
class DmaBlock {
 public:
  DmaBlock(StateDirectory& directory, std::string_view name, U32 size);
  DmaBlock(const DmaBlock&) = delete;
  DmaBlock& operator=(const DmaBlock&) = delete;
  ~DmaBlock() { bus_.detach(address_); }

  std::span<U8> bytes() const { return mapping_.bytes(); }
  U64 address() const { return address_; }
  void willStore(U64 offset, U64 length) const { mapping_.willStore(offset, length); }

 private:
  SharedMapping mapping_;
  Bus& bus_;
  U64 address_;
};

class StateDirectory : public Pilko::Node {
  ZEL_TYPE(StateDirectory)
  // Creates the directory, for its owner only, unless it exists. Raises std::system_error if it cannot.
  ZEL_CONSTRUCTOR(StateDirectory, Pilko::String path);
  ZEL_INPUT(path, Pilko::String)

  ~StateDirectory() override;

  // The latest one made of those alive. Without any the process ends.
  static StateDirectory& current();

  // The file that stands for `name`. Different names give different files, all directly in the directory.
  Pilko::String pathOf(std::string_view name) const;

  const Bus& bus() const { return bus_; }

  // Told of every store to a file that a later process reads back (local memory, its layout, the records
  // beside it) before it lands, as a test that kills the process at one needs.
  const StoreHook& onStore() const { return onStore_; }
  void onStoreIs(StoreHook hook) {
    storesHooked |= bool(hook);
    onStore_ = std::move(hook);
  }

  // The blocks of the DMA-memory manager, which stay mapped for as long as the directory lives.
  std::map<Pilko::String, DmaBlock>& managedBlocks() { return managedBlocks_; }

 private:
  friend DmaBlock;

  Bus bus_;
  std::map<Pilko::String, DmaBlock> managedBlocks_;
  StoreHook onStore_;
};
ZEL_FACTORY(stateDirectoryFactory, StateDirectory)

}  // namespace Tolvane
