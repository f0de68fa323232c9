#include "base/zel/Module.h"
#include "tests/base/Model.h"

namespace Sample {
ZEL_MODULE(SampleTypes, Item, Config, Directory, SumSm, Root)
}
