// The symbol by which a host's link keeps this library when the host reaches it only by name.
namespace Hardware::VornTunnel {

void libraryLinked() {}

}  // namespace Hardware::VornTunnel
