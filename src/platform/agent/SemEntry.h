// One change to an exact-match table, and the key under which the agent asks for one.
#pragma once

#include "base/zel/Instances.h"
#include "platform/agent/SemKey.h"
#include "platform/chip/Fapmask.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(SemTableType, U32, isemA = 10, isemB = 11, esem = 14)

ZEL_ENUM(SemCmdType, U32, semDelete, semAdd)

class SemEntry {
  ZEL_VALUE(SemEntry)
  ZEL_FIELD(cmdType, SemCmdType)
  ZEL_FIELD(key, SemKey)
  ZEL_FIELD(payload, SemPayload)

  constexpr SemEntry(SemCmdType cmdType, const SemKey& key, const SemPayload& payload = {})
      : cmdType_(cmdType), key_(key), payload_(payload) {}

  // Every other command deletes.
  constexpr bool isAdd() const { return cmdType_ == SemCmdType::semAdd; }

  // The command field of a second-generation request.
  constexpr U16 emCommand() const {
    return Zel::valueOf(isAdd() ? VornMdb::EmCommand::insert : VornMdb::EmCommand::remove);
  }
};

class SemKeyAndFap {
  ZEL_VALUE(SemKeyAndFap)
  // The FAP of a key that is common to all FAPs.
  static constexpr Quillix::FapId allFaps = 127;
  ZEL_FIELD(key, SemKey)
  ZEL_FIELD(fap, Quillix::FapId)

  constexpr SemKeyAndFap(const SemKey& key, Quillix::FapId fap) : key_(key), fap_(fap) {}
};

}  // namespace Hardware::VornTunnel

// Made in SemEntry.cpp.
ZEL_KEY_CODE(extern, Hardware::VornTunnel::SemKeyAndFap)
