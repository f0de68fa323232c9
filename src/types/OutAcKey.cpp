#include "types/OutAcKey.h"

ZEL_STORED_KEY_CODE(, Hardware::VornTunnel::OutAcKey)
