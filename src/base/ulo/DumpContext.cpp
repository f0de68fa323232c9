#include "base/ulo/DumpContext.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/zel/Errors.h"

namespace Ulo {

void _objDumpPrintf(const Ptr<const DumpContext>& context, U32 indent, const char* format, ...) {
  if (!context) Zel::raise<Zel::NullArgumentError>("null argument for the dump context");
  char* line = nullptr;
  va_list arguments;
  va_start(arguments, format);
  const int length = vasprintf(&line, format, arguments);
  va_end(arguments);
  ZEL_ASSERT(length >= 0);
  context->text_.append(indent, ' ').append(line, length);
  std::free(line);
}

}  // namespace Ulo
