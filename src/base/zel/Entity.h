// A node with a name. One that another entity makes and owns has that entity as its parent.
#pragma once

#include "base/zel/Members.h"

namespace Zel {

class Entity : public Pilko::Node {
  ZEL_TYPE(Entity)
  ZEL_INPUT(name, String)

  const String& nameString() const { return name_; }
  Ptr<Entity> parent() const { return parent_; }
  String fullName() const { return (parent_ ? parent_->fullName() : String()) + '/' + name_; }
  ZEL_FUNCTIONS(nameString, parent, fullName)

  void handleParent(Node* parent) override { parent_ = dynamic_cast<Entity*>(parent); }

 protected:
  explicit Entity(String name) : name_(std::move(name)) {}

 private:
  Entity* parent_ = nullptr;
};

}  // namespace Zel
