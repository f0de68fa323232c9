// Compiled into each target that links VornTunnel::VornTunnel. A host that reaches the library only by name
// refers to nothing in it, so a linker that leaves out unreferenced libraries (--as-needed) would drop it and
// its types with it.
namespace Hardware::VornTunnel {

void libraryLinked();

namespace {
[[gnu::used]] void (*const keepLinked)() = &libraryLinked;
}

}  // namespace Hardware::VornTunnel
