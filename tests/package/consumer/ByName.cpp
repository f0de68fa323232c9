// Links the library and reaches it only by name, as a host that drives it so does.
#include "base/zel/Assert.h"
#include "base/zel/Reflection.h"

int main() {
  const Zel::Any config = Zel::construct("Hardware::VornTunnel::LifAppConfig", {3});
  ZEL_ASSERT(config.get("app").as<int>() == 3);
}
