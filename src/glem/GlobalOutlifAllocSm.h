// Hands out global out-LIFs from one range for each application class. Outside startup mode a request is
// answered before the call that makes it returns, with the null out-LIF if its class is full; such an answer
// is not reconsidered.
//
// The machine starts in startup mode: the responses that it finds are held, so that each request that comes
// back gets its own again, and stay in the status until then, so that a kill meanwhile loses none. Only the
// agent ends the mode, which frees and withdraws the rest. A
// request that finds its class full meanwhile, where the room may be a survivor's that nobody has asked for
// again yet, gets no response until then: it costs no survivor its out-LIF. The end of the mode answers it as
// the room allows, the null out-LIF included; one withdrawn before leaves nothing.
#pragma once

#include "base/ulo/HBitmap.h"
#include "base/zel/HashMap2018.h"
#include "platform/glem/GlobalOutlifAlloc.h"

namespace Hardware::VornTunnel {

// The number of global out-LIFs in a class.
constexpr U32 globalOutlifCount(Vorn::OutlifAppId appId) {
  constexpr U32 pseudowires = 16384;
  constexpr U32 others = 4096;
  return appId == Vorn::outlifAppPwxSubIntf ? pseudowires : others;
}

// An offset is a place in a class's bitmap. In the numbering of the first generation, offsets stand for every
// second out-LIF of the range. These two follow the oldest FAP type of the layout in force
// (Vorn::Status::layoutFapType); an allocator keeps the numbering that it started with.
Vorn::Outlif offsetToGlobalOutlif(const Ptr<const Vorn::Status>& vornStatus, U32 offset,
                                  Vorn::OutlifAppId appId);
U32 globalOutlifToOffset(const Ptr<const Vorn::Status>& vornStatus, Vorn::Outlif globalOutlif,
                         Vorn::OutlifAppId appId);

class GlobalOutlifBitmap : public Pilko::Node {
  ZEL_TYPE(GlobalOutlifBitmap)
  ZEL_CONSTRUCTOR(GlobalOutlifBitmap, Vorn::OutlifAppId appId) : appId_(appId) {}
  ZEL_INPUT(appId, Vorn::OutlifAppId)
  ZEL_OWNED(freeBmp, Ulo::HBitmap)
};

class GlobalOutlifAllocSm : public Zel::Reactor {
  ZEL_TYPE(GlobalOutlifAllocSm)
  ZEL_CONSTRUCTOR(GlobalOutlifAllocSm, Ptr<const GlobalOutlifAllocConfig> config,
                  Ptr<GlobalOutlifAllocStatus> status, Ptr<const Vorn::Status> vornStatus);
  ZEL_INPUT(config, Ptr<const GlobalOutlifAllocConfig>)
  ZEL_INPUT(status, Ptr<GlobalOutlifAllocStatus>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(startupMode, bool)
  // The surviving responses. Empty outside startup mode; without it, the survivors are held until the mode
  // ends.
  ZEL_OWNED(startupStatus, GlobalOutlifAllocStatus)
  ZEL_OWNED_MAP(globalOutlifBmp, Vorn::OutlifAppId, GlobalOutlifBitmap, .sealed = true)

  void startupModeIs(bool startupMode);

  // An out-LIF that the class could not have given out is never free, and cannot be marked or freed. What
  // every request runs is marked hot, and lies with the rest of the road.
  void mark(Vorn::Outlif globalOutlif, Vorn::OutlifAppId appId);
  [[gnu::hot]] Vorn::Outlif alloc(Vorn::OutlifAppId appId);
  [[gnu::hot]] void free(Vorn::Outlif globalOutlif, Vorn::OutlifAppId appId);
  bool isFree(Vorn::Outlif globalOutlif, Vorn::OutlifAppId appId) const;

  [[gnu::hot]] void handleRequest(const GlobalOutlifReqKey& reqKey);
  void handleRequest();
  void handleStartupMode();
  void handleInitialized();

  ZEL_FUNCTIONS(startupModeIs, mark, alloc, free, isFree)
  ZEL_OVERLOAD(handleRequest, void(const GlobalOutlifReqKey&))
  ZEL_OVERLOAD(handleRequest, void())
  ZEL_FUNCTIONS(handleStartupMode, handleInitialized)

 private:
  Vorn::FapType survivorsNumbering() const;
  bool isRequested(const GlobalOutlifReqKey& reqKey) const;
  [[gnu::hot]] Ulo::HBitmap* freeBmpOf(Vorn::OutlifAppId appId) const;
  [[gnu::hot]] void doChangeBit(const char* caller, Vorn::Outlif globalOutlif, Vorn::OutlifAppId appId,
                                void (Ulo::HBitmap::*change)(U32));
  const Vorn::Outlif* survivorOf(const GlobalOutlifReqKey& reqKey) const;
  void doForgetSurvivors();
  [[gnu::hot]] void doAnswer(const GlobalOutlifReqKey& reqKey);
  [[gnu::noinline]] void doRefuse(const GlobalOutlifReqKey& reqKey);
  [[gnu::hot]] void doWithdraw(const GlobalOutlifReqKey& reqKey);

  // The generation whose numbering the out-LIFs follow, for the machine's life.
  Vorn::FapType numbering_;
  // The requests that found their class full in startup mode, each with the order in which it came. They
  // are answered in that order when the mode ends.
  Zel::HashMap2018<GlobalOutlifReqKey, U32> waiting_;
};
ZEL_FACTORY(globalOutlifAllocSmFactory, GlobalOutlifAllocSm)

}  // namespace Hardware::VornTunnel
