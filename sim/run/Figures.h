// What a run reads from the chip of one switch. It is plain data, so that it can lie in memory that is shared
// with the agent's process, and outlives that.
#pragma once

#include <array>
#include <string_view>

#include "base/pilko/Types.h"

namespace Sim::Run {

// The hardware tables, by what they are for. EVEC, for one, is three tables on Jericho2.
enum Table : U8 {
  inLif,
  isem,
  outAc,
  glem,
  esem,
  lem,
  tcam,
  tcamAction,
  evec,
  ivec,
  ivecSizes,
  isid,
  tpid,
  port,
  snoop,
  tableCount
};
inline constexpr std::array<std::string_view, tableCount> tableNames{
    "in-LIF", "ISEM", "out-AC",     "GLEM",  "ESEM", "LEM",   "TCAM",       "TCAM action",
    "EVEC",   "IVEC", "IVEC sizes", "I-SID", "TPID", "ports", "snoop, trap"};

struct Tally {
  U32 entries;  // that hold something at the end of the stage
  U32 writes;
  U32 wordsChanged;
  U64 digest;  // of all the table's words at the end of the stage
};
using Tallies = std::array<Tally, tableCount>;

// What a packet of one sub-interface meets on its way in and on its way out.
struct Path {
  U32 inLif, vsi;
  U32 globalOutLif, localOutLif, egressVlan;
};

struct Figures {
  Tallies broughtUp, programmed, restarted, withdrawn;
  Path example;
  bool complete;  // set by a life of the agent that has reached its end
};

}  // namespace Sim::Run
