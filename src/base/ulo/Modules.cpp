#include "base/ulo/DumpContext.h"
#include "base/ulo/HBitmap.h"
#include "base/zel/Module.h"

ZEL_MODULE(Ulo, Ulo::DumpContext, Ulo::HBitmap)
