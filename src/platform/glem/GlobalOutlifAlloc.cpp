#include "platform/glem/GlobalOutlifAlloc.h"

ZEL_STORED_KEY_CODE(, Hardware::VornTunnel::GlobalOutlifReqKey)
