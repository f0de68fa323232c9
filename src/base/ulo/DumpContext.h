// Collects what the dumpState operations print, for their caller to read.
#pragma once

#include "base/zel/Type.h"

namespace Ulo {

class DumpContext : public Pilko::Node {
  ZEL_TYPE(DumpContext)
  ZEL_CONSTRUCTOR(DumpContext) = default;

  const Pilko::String& text() const { return text_; }
  ZEL_FUNCTIONS(text)

 private:
  friend void _objDumpPrintf(const Ptr<const DumpContext>&, U32, const char*, ...);

  mutable Pilko::String text_;  // machines are handed the context as const
};

// Prints `indent` blanks, and then as printf does. A null context raises the null-argument error.
[[gnu::format(printf, 3, 4)]] void _objDumpPrintf(const Ptr<const DumpContext>& context, U32 indent,
                                                  const char* format, ...);

}  // namespace Ulo
