// A shared-memory table as the one collection of an entity, which other processes find under the entity's
// full name, a slash and the collection's name:
//
//   class StatusColl : public ZelDrell::Entity {
//     ZEL_TYPE(StatusColl)
//     ZEL_DRELL_MAP(status, Key, Value)
//   };
//
// Unlike a ZEL_MAP it publishes every write, whether or not the value changed.
#pragma once

#include <memory>
#include <system_error>

#include "base/zel/Entity.h"
#include "base/zel/Trace.h"
#include "platform/memory/Counters.h"
#include "platform/memory/Drell.h"

namespace ZelDrell {

class Entity;

// Shows the state of a map. Once the map's entity has no other user, the control keeps it alive.
class CollectionControl : public Pilko::Node {
  ZEL_TYPE(CollectionControl)
  ZEL_CONSTRUCTOR(CollectionControl) = default;
  ZEL_ATTR(mountStatus, ZelSharedMem::MountStatus, ZelSharedMem::MountStatus::local)
  ZEL_ATTR(quiesced, bool, false)
  ZEL_ATTR(entityRef, Ptr<Entity>, nullptr, .silent = true)

 private:
  void onZeroReferences() override;
};

class Entity : public Zel::Entity {
  ZEL_TYPE(Entity)

 protected:
  explicit Entity(Pilko::String name) : Zel::Entity(std::move(name)) {}

  // The control made at construction, on which the map's hooks act. It lives at least as long as the entity.
  CollectionControl& firstControl() const { return *firstControl_; }

  // The first time that the entity runs out of references, it gives one to that control and lets go of it.
  void handOver();

 private:
  friend CollectionControl;
  template <class, class>
  friend class ZelDrellMap;

  // Either the entity owns its first control or the control owns the entity, never both.
  Ptr<CollectionControl> ownedControl_ = Zel::create<CollectionControl>();
  CollectionControl* firstControl_ = ownedControl_.get();
  bool handedOver_ = false;
};

const Zel::TraceHandle& traceHandle();
void doCorruptionDetected(std::string_view message);

template <class K, class V>
class ZelDrellMap : public Zel::Signal<K> {
 public:
  using Writer = Drell::DrellWriter<K, V>;

  ZelDrellMap(Entity& entity, const Pilko::String& name)
      : entity_(entity),
        name_(name),
        writes_(Stats::counter(name + "Is")),
        removals_(Stats::counter(name + "Del")),
        notifications_(Stats::counter(name + "Notify")),
        writer_(createDefaultLocalWriter()) {}
  ~ZelDrellMap() { ZEL_TRACE_TO(traceHandle(), 2, "deleting state"); }

  Writer& writer() const { return *writer_; }

  void is(const V& value) {
    ++writes_;
    changeTable([&] { writer_->write(value); });
    notify(value.key());
  }

  void commit(const V* value) {
    if (!value) Zel::raise<Zel::NullArgumentError>("null argument for attribute ", name_);
    ++writes_;
    changeTable([&] { writer_->directCommit(); });
    notify(value->key());
  }

  V del(const K& key) {
    ++removals_;
    const std::optional<V> removed = remove(key);
    if (removed) notify(key);
    return removed.value_or(V{});
  }

  // Until it hands itself over to its control, the entity counts as its own subscriber.
  void delAll(bool controlWatched) {
    const Ptr<Entity> keep(&entity_);
    const bool subscribed = !entity_.handedOver_ || this->watched() || controlWatched;
    for (std::optional<K> key; (key = keyAfter(key));) {
      if (subscribed) {
        del(*key);
      } else {
        remove(*key);
      }
    }
  }

  void notify(const K& key) {
    const Ptr<Entity> keep(&entity_);
    this->publish(entity_, key);
    ++notifications_;
  }

  void notifyQuiesced(bool quiesced) { entity_.firstControl().quiescedIs(quiesced); }

  void notifyMountStatus() {
    ZEL_TRACE_TO(traceHandle(), 5, writer_->rootPath());
    entity_.firstControl().mountStatusIs(writer_->mountStatus());
  }

  // The entries follow the entity to its path under a new parent. Without a parent they stay where they are.
  void handleParent(const Pilko::Node* parent) {
    if (parent && writer_->rootPath() != path()) {
      const std::unique_ptr<Writer> old = std::exchange(writer_, createDefaultLocalWriter());
      changeTable([&] {
        for (auto key = old->first(); key; key = old->next(*key)) writer_->write(*old->lookup(*key));
      });
    }
    writer_->mountStatusIs(parent ? ZelSharedMem::MountStatus::attached
                                  : ZelSharedMem::MountStatus::detached);
    notifyMountStatus();
    notifyQuiesced(!parent);
  }

 private:
  Pilko::String path() const { return Zel::format("{}/{}", {entity_.fullName(), name_}); }

  std::unique_ptr<Writer> createDefaultLocalWriter() const {
    ZEL_TRACE_TO(traceHandle(), 5, "creating local DrellWriter ", path());
    try {
      return std::make_unique<Writer>(path());
    } catch (const std::system_error& error) {
      ZEL_FAIL("unable to initialize local DrellTemporary", error.what());
    }
  }

  // A change that met corruption may be half made, and nothing can be trusted after it.
  static auto changeTable(const auto& change) {
    try {
      return change();
    } catch (const Pilko::CorruptionDetectedException& error) {
      doCorruptionDetected(error.what());
      ZEL_FAIL("in no man's land");
    }
  }

  std::optional<V> remove(const K& key) {
    return changeTable([&] { return writer_->remove(key); });
  }

  std::optional<K> keyAfter(const std::optional<K>& key) const {
    try {
      return key ? writer_->next(*key) : writer_->first();
    } catch (const Pilko::CorruptionDetectedException& error) {
      doCorruptionDetected(error.what());
      return {};
    }
  }

  Entity& entity_;
  Pilko::String name_;
  U64& writes_;
  U64& removals_;
  U64& notifications_;
  std::unique_ptr<Writer> writer_;
};

inline constexpr U16 mapAttributeId = 258, controlAttributeId = 259;

}  // namespace ZelDrell

// name() to watch and to reach the writer; name(key), nameHas(key), nameCount(); nameIs(value),
// nameCommit(directly written value), nameDel(key), nameDelAll(); the attribute nameControl; and the hooks.
#define ZEL_DRELL_MAP(name, K, V)                                                                          \
 private:                                                                                                  \
  ::ZelDrell::ZelDrellMap<K, V> name##_{*this, #name};                                                     \
  void onZeroReferences() override {                                                                       \
    name##ControlIs(nullptr);                                                                              \
    handOver();                                                                                            \
  }                                                                                                        \
                                                                                                           \
 public:                                                                                                   \
  const auto& name() const { return name##_; }                                                             \
  V name(const K& key) const { return name##_.writer().lookup(key).value_or(V{}); }                        \
  bool name##Has(const K& key) const { return name##_.writer().lookup(key).has_value(); }                  \
  U32 name##Count() const { return name##_.writer().members(); }                                           \
  void name##Is(const V& value) { name##_.is(value); }                                                     \
  void name##Commit(const V* value) { name##_.commit(value); }                                             \
  V name##Del(const K& key) { return name##_.del(key); }                                                   \
  void name##DelAll() { name##_.delAll(name##Control_.watched()); }                                        \
  void name##Notify(const K& key) { name##_.notify(key); }                                                 \
  void name##NotifyQuiesced(bool quiesced) { name##_.notifyQuiesced(quiesced); }                           \
  void name##NotifyMountStatus() { name##_.notifyMountStatus(); }                                          \
  void handleParent(::Pilko::Node* parent) override {                                                      \
    ::ZelDrell::Entity::handleParent(parent);                                                              \
    name##_.handleParent(parent);                                                                          \
  }                                                                                                        \
  ZEL_SLOT(::Zel::Member{#name, ::Zel::overload<V(const K&) const>(&S::name), ::ZelDrell::mapAttributeId}) \
  ZEL_ATTR(name##Control, Ptr<::ZelDrell::CollectionControl>, &firstControl(),                             \
           .id = ::ZelDrell::controlAttributeId)                                                           \
  ZEL_FUNCTIONS(name##Has, name##Count, name##Is, name##Del, name##DelAll)
