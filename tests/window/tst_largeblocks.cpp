#include "largeblocks.h"

#include <QTest>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORREL_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORREL_SANITIZED_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && !defined(QUORREL_SANITIZED_ALLOCATOR)
#define QUORREL_MAPPINGS_TOLD 1
#endif

#if defined(QUORREL_MAPPINGS_TOLD)
namespace {

// Keeps the blocks from being taken out as unused.
void *volatile held = nullptr;

void *touched(std::size_t bytes)
{
    void *block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    held = block;
    return block;
}

} // namespace
#endif

// A large block stays a mapping of its own after a larger one was freed.
class TestLargeBlocks : public QObject
{
    Q_OBJECT

private slots:
    void mappedAfterLargerFreed();
};

void TestLargeBlocks::mappedAfterLargerFreed()
{
#if !defined(QUORREL_MAPPINGS_TOLD)
    QSKIP("only the C library's own allocator tells its mappings");
#else
    keepLargeBlocksMapped();
    // Freed, an 8 MiB mapping would raise the threshold to 8 MiB.
    std::free(touched(8 * 1024 * 1024));
    const auto before = mallinfo2().hblks;
    void *block = touched(largeBlockBytes * 8);
    const auto during = mallinfo2().hblks;
    std::free(block);
    QCOMPARE(during, before + 1);
#endif
}

QTEST_GUILESS_MAIN(TestLargeBlocks)
#include "tst_largeblocks.moc"
