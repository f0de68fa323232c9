// Keeps a coprocessor status that holds just those FAPs of another that the chip status knows, sorted by
// type.
#pragma once

#include "platform/schan/CoprocessorStatus.h"

namespace Hardware::Vorn {

class Status;

class VornStatusCopStatusFilter : public Zel::Reactor {
  ZEL_TYPE(VornStatusCopStatusFilter)
  ZEL_CONSTRUCTOR(VornStatusCopStatusFilter, Ptr<const Quillix::CoprocessorStatus> coprocessorStatus,
                  Ptr<const Status> vornStatus, Ptr<Quillix::CoprocessorStatus> filteredStatus);
  ZEL_INPUT(coprocessorStatus, Ptr<const Quillix::CoprocessorStatus>)
  ZEL_INPUT(vornStatus, Ptr<const Status>)
  ZEL_INPUT(filteredStatus, Ptr<Quillix::CoprocessorStatus>)

 private:
  void filter();
};

}  // namespace Hardware::Vorn
