#include "base/pilko/Node.h"

#include "base/zel/Errors.h"
#include "base/zel/Signal.h"
#include "base/zel/Slots.h"

namespace Pilko {

S32 liveNodes = 0;

Node::~Node() {
  ZEL_SASSERT(references_ == 1, "a failed constructor or a destructor has left a Ptr to its node behind");
  addTo(liveNodes, -1);
}

void throwNull(const char* function) {
  Zel::raise<Zel::NullArgumentError>("null where a ", Zel::templateArgument(function), " is needed");
}

const TypeData& Node::fwkType() {
  static constinit TypeData data{"Pilko::Node"};
  return data;
}

// The hook and the destructors run under a reference of their own, so they may make and drop Ptrs to the
// node. A node that publishes takes them once its delivery has ended.
void Node::lastUserGone() {
  references_ = 1;
  if (Zel::SignalBase::keepsWhileItPublishes(*this)) return;
  onZeroReferences();
  if (addTo(references_, -1) != 0) return;
  references_ = 1;
  addTo(typeData().live, -1);
  delete this;
}

}  // namespace Pilko
