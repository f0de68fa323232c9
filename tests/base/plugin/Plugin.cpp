/*
 * Registers the model's types as one loadable module named SampleTypes.
 */
#include "base/zel/Module.h"
#include "tests/base/Model.h"

namespace Sample {
// A type's place here is its index, from 0: Port is 1, Config 5.
ZEL_MODULE(SampleTypes, Colour, Port, Route, Hop, Item, Config, Directory, SumSm, Root)
}
