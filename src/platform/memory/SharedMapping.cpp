/*
 * Opens or creates a file of the state directory, checks its size and maps it shared. The
 * constructor opens, locks, sizes and maps in that order, and any failing step throws with the
 * path and the reason. The descriptor stays with the object until the mapping is gone, which keeps
 * an owner's lock held.
 */
#include "platform/memory/SharedMapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/memory/StateDirectory.h"

namespace Tolvane {

// The descriptor has its own member type because a throw from this body skips ~SharedMapping but
// still destroys file_, which closes the file.
SharedMapping::SharedMapping(const StateDirectory& directory, std::string_view name, U64 size, Access access)
    : file_{-1}, onStore_(&directory.onStore()), name_(name) {
  const Pilko::String path = directory.pathOf(name);
  const auto refuse = [&](int error, const auto&... why) {
    throw std::system_error(error, std::generic_category(), Zel::join({path, why...}));
  };

  const bool writable = access != Access::reader;
  const int flags = (writable ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC;
  const int file = file_.descriptor = open(path.c_str(), flags, S_IRUSR | S_IWUSR);
  if (file < 0) refuse(errno, " cannot be opened");
  // Locked before the size is looked at, so a second owner is turned away without waiting and
  // before it could resize the file.
  if (access == Access::owner && flock(file, LOCK_EX | LOCK_NB) != 0) {
    refuse(EBUSY, " is held by another user");
  }

  struct stat facts = {};
  if (fstat(file, &facts) != 0) refuse(errno, " cannot be examined");
  // An empty file is new, or its maker died before it got this far.
  if (facts.st_size == 0 && writable) {
    if (ftruncate(file, static_cast<off_t>(size)) != 0) refuse(errno, " cannot be given ", size, " bytes");
  } else if (static_cast<U64>(facts.st_size) != size) {
    // A reader that finds an empty file also ends here, as it may not size it.
    refuse(EINVAL, " has ", facts.st_size, " bytes where ", size, " are expected");
  }

  void* start = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, file, 0);
  if (start == MAP_FAILED) refuse(errno, " cannot be mapped");
  bytes_ = {static_cast<U8*>(start), size};
}

void SharedMapping::discardFrom(U64 offset) {
  if (offset >= bytes_.size()) return;
  // The hook hears of the discard first, as of any other store.
  willStore(offset, bytes_.size() - offset);
  // Where the file system cannot punch holes the bytes are cleared instead: they cost memory, not truth.
  if (fallocate(file_.descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                static_cast<off_t>(bytes_.size() - offset)) != 0) {
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), bytes_.end(), 0);
  }
}

// The members go after this body, so the lock is released only once the bytes are unmapped.
SharedMapping::~SharedMapping() { munmap(bytes_.data(), bytes_.size()); }

SharedMapping::File::~File() {
  if (descriptor >= 0) close(descriptor);
}

}  // namespace Tolvane
