// What the SEM and LEM table machines print below the first line of their dumps.
#pragma once

#include "base/ulo/DumpContext.h"
#include "base/zel/Enum.h"

namespace Hardware::VornTunnel {

// `indent` is that of the first line.
void dumpEntries(const Ptr<const Ulo::DumpContext>& context, U32 indent, const auto& config,
                 const auto& status) {
  constexpr U32 step = 2;
  const U32 countIndent = indent + step;
  const U32 entryIndent = countIndent + step;

  Ulo::_objDumpPrintf(context, countIndent, "numConfig: %d\n", config.size());
  for (const auto& [key, payload] : config) {
    Ulo::_objDumpPrintf(context, entryIndent, "%s -> %s\n", key.stringValue().c_str(),
                        payload.stringValue().c_str());
  }
  Ulo::_objDumpPrintf(context, countIndent, "numStatus: %d\n", status.size());
  for (const auto& [key, entry] : status) {
    Ulo::_objDumpPrintf(context, entryIndent, "%s -> %d, %s\n", key.stringValue().c_str(),
                        Zel::valueOf(entry.status()), entry.payload().stringValue().c_str());
  }
}

}  // namespace Hardware::VornTunnel
