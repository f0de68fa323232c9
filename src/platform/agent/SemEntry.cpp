#include "platform/agent/SemEntry.h"

ZEL_KEY_CODE(, Hardware::VornTunnel::SemKeyAndFap)
