// What a row number of the EVEC or the IVECT table says. From its lowest bit it holds the profile or the
// group of profiles that share the row, the chip's number for the tag format, and one flag.
#pragma once

#include "platform/chip/FapRevision.h"

namespace Hardware::VornTunnel {

struct VlanEditRow {
  struct Layout {
    U32 profilesPerRow;
    unsigned profileBits;
    unsigned tagFormatBits;
  };

  struct Layouts {
    Layout jericho;
    Layout jericho2;
  };

  // Any other FAP type ends the process.
  static VlanEditRow decode(U32 row, Vorn::FapType fapType, const Layouts& layouts);
  // Raises the range error for a FAP type that decode does not handle, or a row past the FAP type's layout.
  static void check(U32 row, Vorn::FapType fapType, const Layouts& layouts);

  U32 firstProfile;
  U32 hwTagFormat;
  bool flag;

 private:
  // None for a FAP type that has no rows.
  static const Layout* layoutOf(Vorn::FapType fapType, const Layouts& layouts);
};

}  // namespace Hardware::VornTunnel
