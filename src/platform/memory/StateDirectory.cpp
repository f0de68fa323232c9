/*
 * Keeps the list of living state directories, turns names into file paths and puts blocks on a
 * directory's bus. The constructor adds a directory to the list and the destructor removes it, so
 * current() falls back to the one made before when the latest goes.
 */
#include "platform/memory/StateDirectory.h"

#include <sys/stat.h>

#include <system_error>
#include <vector>

namespace Tolvane {
namespace {

// Oldest first. The platform's calls that reach this memory take only names, so they must find it here.
std::vector<StateDirectory*>& directories() {
  static std::vector<StateDirectory*> alive;
  return alive;
}

bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

// The mapping comes first, since the bus is given its bytes.
DmaBlock::DmaBlock(StateDirectory& directory, std::string_view name, U32 size)
    : mapping_(directory, name, size, SharedMapping::Access::owner),
      bus_(directory.bus_),
      address_(bus_.attach(name, mapping_.bytes())) {}

StateDirectory::StateDirectory(Pilko::String path) : path_(std::move(path)) {
  // An existing directory is accepted, which lets a restarted process find its files.
  if (mkdir(path_.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    throw std::system_error(errno, std::generic_category(), path_ + " cannot be created");
  }
  directories().push_back(this);
}

StateDirectory::~StateDirectory() { std::erase(directories(), this); }

StateDirectory& StateDirectory::current() {
  ZEL_SASSERT(!directories().empty(), "the host has named no state directory");
  return *directories().back();
}

Pilko::String StateDirectory::pathOf(std::string_view name) const {
  Pilko::String path = path_ + '/';
  for (const char c : name) {
    if (isPlain(c)) {
      path += c;
    } else {
      // The percent sign, slash and dot are not plain either, so an escaped name cannot match
      // another name's plain text or climb out of the directory.
      path += Zel::join({"%", Zel::Hex{static_cast<U8>(c), 2}});
    }
  }
  return path + ".mem";
}

}  // namespace Tolvane
