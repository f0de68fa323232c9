// What local memory is laid out for, and the way from one layout to the next. Both lie in a file beside the
// shadows' chunk, in its state directory.
//
// A start that lays memory out anew first keeps a copy of the chunk's laid-out bytes and of the record, and
// drops it once the new layout is whole. Whoever opens the file while a copy is whole puts it back before
// anything reads the chunk, so that the next start carries from the layout before, as the interrupted one
// did: a kill at any write of a change of layout leaves what the next start needs to make it again.
#pragma once

#include "platform/chip/Status.h"
#include "platform/memory/SharedMapping.h"
#include "platform/memory/TolvaneChunk.h"

namespace Hardware::VornTunnel {

class StoredLayout {
 public:
  // Raises std::system_error where the file cannot be used or is held.
  explicit StoredLayout(Tolvane::TolvaneChunk& chunk);

  // Empty where none was recorded, or the record is damaged: the start is cold.
  const Vorn::SwitchLayout& recorded() const { return recorded_; }
  // The layout that a start lays out for: the recorded one, extended for what the chips present need; on a
  // cold start that of the chips present.
  Vorn::SwitchLayout toServe(const Vorn::Status& status) const;

  bool keeping() const;
  // Keeps the first `length` bytes of the chunk and the record, before anything of either changes. Once kept,
  // the copy stays as it is until drop().
  void keep(U64 length);
  // Only while the copy is kept.
  void recordIs(const Vorn::SwitchLayout& layout);
  // The new layout is whole.
  void drop();

 private:
  struct Record;
  struct Copy;

  Tolvane::TolvaneChunk& chunk_;
  Tolvane::SharedMapping file_;
  Vorn::SwitchLayout recorded_;
};

}  // namespace Hardware::VornTunnel
