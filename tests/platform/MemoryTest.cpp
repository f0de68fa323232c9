#include <gmock/gmock.h>

#include <filesystem>

#include "platform/memory/DmaMemory.h"
#include "platform/memory/HwTableBase.h"
#include "platform/memory/TolvaneChunk.h"
#include "sim/TemporaryDirectory.h"
#include "tests/support/Child.h"

namespace {

namespace fs = std::filesystem;
using Hardware::Vorn::dmamemAlloc;
using testing::HasSubstr;
using testing::ThrowsMessage;
using Tolvane::SharedMapping;
using Tolvane::tolvaneChunkFactory;

class Memory : public testing::Test {
 protected:
  Sim::TemporaryDirectory root;
  Ptr<Tolvane::StateDirectory> directory = Tolvane::stateDirectoryFactory(root.path() + "/state");
};

TEST_F(Memory, EveryNameIsAPrivateFileOfItsOwnInsideTheDirectory) {
  const std::vector<std::string> names{"a/b", "a%2fb", "../up", "..", "", "/etc/x", std::string("a\0b", 3),
                                       "a"};
  for (const auto& name : names) SharedMapping(*directory, name, 8, SharedMapping::Access::owner);

  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
    EXPECT_EQ(entry.status().permissions() & ~fs::perms::owner_all, fs::perms::none) << entry;
    files += entry.is_regular_file() && entry.path().parent_path() == directory->path();
  }
  EXPECT_EQ(files, names.size());
}

TEST_F(Memory, AFileThatCannotBeUsedIsRefusedAndLeftAsItIs) {
  const auto refused = [](const char* why) { return ThrowsMessage<std::system_error>(HasSubstr(why)); };
  auto chunk = tolvaneChunkFactory("c", 4096);
  chunk->fill(0, 7, 4096);
  Support::runUntilKilled([&] {
    EXPECT_THAT([] { tolvaneChunkFactory("c", 4096); }, refused("is held"));
    Support::killSelf();
  });
  chunk = nullptr;
  EXPECT_THAT([] { tolvaneChunkFactory("c", 2048); }, refused("has 4096 bytes where 2048"));
  EXPECT_EQ(tolvaneChunkFactory("c", 4096)->bytes(4095, 1)[0], 7);

  EXPECT_THAT([&] { SharedMapping(*directory, "new", 8, SharedMapping::Access::reader); }, refused("opened"));
  fs::create_symlink(root.path() + "/outside", directory->pathOf("link"));
  EXPECT_THAT([&] { SharedMapping(*directory, "link", 8, SharedMapping::Access::owner); }, refused("opened"));
  EXPECT_FALSE(fs::exists(root.path() + "/outside"));
}

TEST_F(Memory, AReaderSeesTheOwnersStoresAtOnce) {
  const SharedMapping owner(*directory, "m", 8, SharedMapping::Access::owner);
  const SharedMapping reader(*directory, "m", 8, SharedMapping::Access::reader);
  owner.bytes()[7] = 3;
  EXPECT_THAT(reader.bytes(), testing::ElementsAre(0, 0, 0, 0, 0, 0, 0, 3));
}

TEST_F(Memory, BusAddressesResolveOnlyWithinOneBlock) {
  const U64 first = dmamemAlloc(nullptr, "first", 64, false);
  const U64 second = dmamemAlloc(nullptr, "second", 64, false);
  EXPECT_GT(std::min(first, second), 0xffffffffu);
  EXPECT_EQ(directory->bus().resolve(second + 60, 4).data(),
            static_cast<U8*>(dmamem_map("second", 1, 0, 0)) + 60);
  EXPECT_EQ(dmamemAlloc(nullptr, "first", 64, false), first);
  EXPECT_EQ(dmamem_map("third", 1, 0, 0), nullptr);

  errno = 0;
  EXPECT_EQ(dmamemAlloc(nullptr, "first", 32, false), 0u);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(dmamemAlloc(nullptr, std::string(300, 'x'), 32, false), 0u);
  EXPECT_EQ(errno, ENAMETOOLONG);

  const U64 gone = tolvaneChunkFactory("gone", 64)->dmaAddr();
  const U64 low = std::min(first, second);
  for (const auto& [address, length] : {std::pair<U64, U64>{first + 60, 5},
                                        {first - 1, 2},
                                        {first + 65, 0},
                                        {first + 1, ~U64{0}},
                                        {low, std::max(first, second) - low + 1},
                                        {gone, 1}}) {
    EXPECT_DEATH(directory->bus().resolve(address, length), "not within one mapped block");
  }
}

struct FourWords : Hardware::Vorn::HwTableBase {
  FourWords() : HwTableBase("FourWords", nullptr) {}
  U32 maxEntries() const override { return 4; }
  U32 entrySize() const override { return 4; }
};

TEST_F(Memory, AShadowTouchesOnlyItsOwnArea) {
  const auto chunk = tolvaneChunkFactory("c", 32);
  chunk->fill(0, 0xff, 32);
  const auto table = Zel::create<FourWords>();
  EXPECT_DEATH(table->clearShadow(), "FourWords has no block");
  EXPECT_DEATH(table->dmaAddr(), "FourWords has no block");
  EXPECT_DEATH(table->tolvaneIs(chunk, 17), "does not fit");

  table->tolvaneIs(chunk, 8);
  table->clearShadow();
  table->doWriteTolvane32(12, 5);
  U32 words[8];
  chunk->read(0, words, sizeof words);
  EXPECT_THAT(words, testing::ElementsAre(~0u, ~0u, 0, 0, 0, 5, ~0u, ~0u));
  EXPECT_EQ(table->doReadTolvane32(12), 5u);
  EXPECT_EQ(table->dmaAddr(), chunk->dmaAddr() + 8);

  EXPECT_DEATH(table->doWriteTolvane32(13, 0), "leave FourWords");
  EXPECT_DEATH(table->doReadTolvane(17, words, 0), "leave FourWords");
  EXPECT_DEATH(table->doReadTolvane32(~U64{0} - 3), "leave FourWords");
  EXPECT_DEATH(chunk->fill(0xfffffff0, 0, 0x20), "leave c");
  EXPECT_DEATH(chunk->read(31, words, 2), "leave c");
  EXPECT_DEATH(chunk->bytes(33, 0), "leave c");
  EXPECT_TRUE(chunk->bytes(32, 0).empty());
}

}  // namespace
