// Requests by name on every road, then a new agent over the local memory that they left.
//
// The first line of the input names the generation (first, second or mixed), and each further line is one
// request (fuzz/Switch.h).
#include "base/zel/Output.h"
#include "fuzz/Switch.h"

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t firstLine = std::min(input.find('\n'), input.size());
  const std::string_view generation = input.substr(0, firstLine);
  const Zel::Capture quiet;
  const Sim::TemporaryDirectory directory;
  {
    Fuzz::Switch agent(generation, directory.path(), /*download=*/false);
    agent.start();
    agent.request(input.substr(firstLine));
    agent.finish();
    agent.expectOneOwnerEach();
  }
  Fuzz::Switch agent(generation, directory.path(), /*download=*/false);
  agent.start();
  agent.finish();
  agent.expectOneOwnerEach();
  return 0;
}
