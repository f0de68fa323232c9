// Reference-counted objects and the pointer that shares them. A node is made by Zel::create or by its type's
// creator, and goes when its last Ptr does.
#pragma once

#include <concepts>
#include <utility>

#include "base/pilko/Slab.h"
#include "base/zel/Assert.h"

namespace Pilko {

// Adds to a counter that threads may share, and returns the sum.
[[gnu::always_inline]] inline S32 addTo(S32& counter, S32 amount) {
  if (threadControl) [[unlikely]]
    return __atomic_add_fetch(&counter, amount, __ATOMIC_ACQ_REL);
  return counter += amount;
}

// What every model type has one of.
struct TypeData {
  std::string_view name;
  int index = -1;  // within its module, where callers rely on one
  mutable S32 live = 0;
};

// The number of nodes alive, of all types.
extern S32 liveNodes;

class Node : public SlabAllocated {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static const TypeData& fwkType();
  virtual const TypeData& typeData() const { return fwkType(); }

  // Told when an owning attribute or collection takes the node in, and with null when it lets go.
  virtual void handleParent(Node*) {}

  S32 referenceCount() const { return references_; }

 protected:
  Node() { addTo(liveNodes, 1); }
  [[gnu::hot]] virtual ~Node();

  // Runs on the whole object, before any destructor. The node lives on if the hook keeps a Ptr to it.
  virtual void onZeroReferences() {}

 private:
  template <class>
  friend class Ptr;

  [[gnu::hot]] void lastUserGone();

  // The first reference is the creator's, so a constructor may hand out `this`. If it then throws, it must
  // have taken all that back.
  S32 references_ = 1;
};

// `function` is the signature of a member of the Ptr, which names its type.
[[noreturn, gnu::cold]] void throwNull(const char* function);

// Copying, comparing and destroying a Ptr work where T is only declared. Going through a null one raises the
// null-argument error, so a constructor needs no test of its own for an input that it uses.
template <class T>
class Ptr {
 public:
  constexpr Ptr() = default;
  constexpr Ptr(std::nullptr_t) {}
  Ptr(T* node) : Ptr(Shared{}, const_cast<std::remove_const_t<T>*>(node)) {}
  Ptr(const Ptr& other) : Ptr(Shared{}, other.node_) {}
  Ptr(Ptr&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ptr(Ptr<U> other) : node_(std::exchange(other.node_, nullptr)) {}

  ~Ptr() {
    if (node_ && addTo(node_->references_, -1) == 0) node_->lastUserGone();
  }

  Ptr& operator=(Ptr other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }

  // Takes over the reference that a new node is born with.
  static Ptr adopt(T* node) {
    Ptr ptr;
    ptr.node_ = const_cast<std::remove_const_t<T>*>(node);
    return ptr;
  }

  T* get() const { return static_cast<T*>(node_); }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!node_) [[unlikely]]
      throwNull(__PRETTY_FUNCTION__);
    return *get();
  }
  explicit operator bool() const { return node_; }

  auto* node() const { return static_cast<std::conditional_t<std::is_const_v<T>, const Node, Node>*>(node_); }

  bool operator==(std::nullptr_t) const { return !node_; }
  template <class U>
  bool operator==(const Ptr<U>& other) const {
    return node_ == other.node_;
  }

  friend std::ostream& operator<<(std::ostream& out, const Ptr& ptr) { return out << ptr.node_; }

 private:
  template <class>
  friend class Ptr;

  struct Shared {};
  Ptr(Shared, Node* node) : node_(node) {
    if (node_) addTo(node_->references_, 1);
  }

  Node* node_ = nullptr;
};

template <class T>
inline constexpr bool isPtr = false;
template <class T>
inline constexpr bool isPtr<Ptr<T>> = true;

// Null unless the node is a To.
template <class To, class From>
Ptr<To> dynamicCast(const Ptr<From>& from) {
  return dynamic_cast<To*>(from.get());
}

// The node as a To; anything else ends the process.
template <class To, class From>
To& checkedCast(From& node) {
  To* to = dynamic_cast<To*>(&node);
  ZEL_SASSERT(to, node.typeData().name, " is not a ", To::fwkType().name);
  return *to;
}

}  // namespace Pilko

using Pilko::Ptr;
