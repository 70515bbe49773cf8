// The memory a long list leaves when it is dropped is taken by the next one without the system
// faulting its pages in again.
#include "memreuse.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A block written on every page, as a list's cells are.
char* Filled(std::size_t bytes) {
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (!block) return nullptr;
    for (std::size_t i = 0; i < bytes; i += 4096) block[i] = 1;
    return const_cast<char*>(block);
}

TEST(MemoryReuse, ABlockOfAListDroppedIsTakenAgainWithoutFaultingItsPagesIn) {
    ASSERT_TRUE(KeepFreedMemoryForReuse());
    // Larger than the allocator's own threshold after its first large block, smaller than ours.
    constexpr std::size_t kBytes = 24u << 20;
    static_assert(kBytes < kReusedBlockBytes && kBytes < kKeptFreeBytes);
    char* first = Filled(kBytes);
    ASSERT_NE(first, nullptr);
    std::free(first);

    const long before = MinorFaults();
    char* second = Filled(kBytes);
    const long faults = MinorFaults() - before;
    ASSERT_NE(second, nullptr);
    std::free(second);
    // Given back and taken anew, each of its 6,144 pages would fault once.
    EXPECT_LT(faults, 64);
}

}  // namespace
