// What the chip does with the copy of a packet that it snoops or mirrors. A field whose name ends in `Ow`
// lets its namesake overwrite the copy's own value.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class SnifActionTable : public Accessors::Table<SnifActionTable, /*bytes=*/12> {
  VORN_ACCESSOR(SnifActionTable)
  VORN_FIELD(allowPadToCropSize, AllowPadToCropSize, U8)
  VORN_FIELD(appendSniffSystemHeaderSize, AppendSniffSystemHeaderSize, U8)
  VORN_FIELD(crop, Crop, U8)
  VORN_FIELD(cropNwkHeaderSize, CropNwkHeaderSize, U16)
  VORN_FIELD(destination, Destination, U32)
  VORN_FIELD(destinationOw, DestinationOw, U8)
  VORN_FIELD(dp, Dp, U8)
  VORN_FIELD(dpOw, DpOw, U8)
  VORN_FIELD(intTmStatFilter, IntTmStatFilter, U8)
  VORN_FIELD(lagLbKey, LagLbKey, U16)
  VORN_FIELD(lagLbKeyOw, LagLbKeyOw, U8)
  VORN_FIELD(removeSystemHeaders, RemoveSystemHeaders, U8)
  VORN_FIELD(strength, Strength, U8)
  VORN_FIELD(tc, Tc, U8)
  VORN_FIELD(tcOw, TcOw, U8)
  VORN_FIELD(type, Type, U8)
};

}  // namespace Hardware
