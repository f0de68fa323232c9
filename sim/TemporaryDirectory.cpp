/*
 * Lets mkdtemp write the unique name into path_ itself, and deletes that tree on destruction.
 */
#include "sim/TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>

namespace Sim {

TemporaryDirectory::TemporaryDirectory()
    : path_(std::filesystem::temp_directory_path() / "vorntunnel-XXXXXX") {
  if (!mkdtemp(path_.data())) {
    throw std::system_error(errno, std::generic_category(), path_ + " cannot be created");
  }
}

TemporaryDirectory::~TemporaryDirectory() {
  // A destructor must not throw, so a failed removal goes unreported.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace Sim
