// A warmed heap hands out pages that are already in memory.
#include "fx/Allocator.h"

#include <QtTest>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace glint::fx;

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults taken while `count` fresh blocks of `bytes`, all held at once, are
// written page by page.
long faultsToFill(std::size_t bytes, int count = 1) {
    const long before = minorFaults();
    std::vector<void*> blocks;
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<volatile unsigned char*>(std::malloc(bytes));
        for (std::size_t at = 0; at < bytes; at += 4096) block[at] = 1;
        blocks.push_back(const_cast<unsigned char*>(block));
    }
    const long faults = minorFaults() - before;
    for (void* block : blocks) std::free(block);
    return faults;
}

}  // namespace

class TestAllocator : public QObject {
    Q_OBJECT
private slots:
    // The heap's settings without the start-up warm-up, which would fill
    // the pages this test looks at from another thread.
    void initTestCase() { configureAllocator(0); }

    void warmedPagesAreNotFaultedAgain_data() {
        QTest::addColumn<int>("blockMiB");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("fillMiB");
        QTest::addColumn<int>("fills");
        QTest::newRow("one block, a smaller buffer") << 64 << 1 << 48 << 1;
        QTest::newRow("blocks of the buffers' size, as many at once") << 12 << 6 << 12 << 6;
    }
    void warmedPagesAreNotFaultedAgain() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer's own allocator serves this build: the heap's settings do not apply");
#endif
        QFETCH(int, blockMiB);
        QFETCH(int, blocks);
        QFETCH(int, fillMiB);
        QFETCH(int, fills);
        // Nothing an earlier case warmed stays in memory.
        malloc_trim(0);
        // Pages the heap has never held fault in one by one.
        const long cold = faultsToFill(std::size_t(fillMiB) * kMiB, fills);
        if (cold < 1000) QSKIP("the system hands out large pages at once: no page-by-page faults to save");
        // Those pages are taken; the next blocks land beyond them, on pages
        // only the warm-up has held.
        std::vector<std::unique_ptr<void, decltype(&std::free)>> held;
        for (int i = 0; i < fills; ++i) held.emplace_back(std::malloc(std::size_t(fillMiB) * kMiB), &std::free);
        warmHeap(std::size_t(blockMiB) * kMiB, blocks);
        const long warmed = faultsToFill(std::size_t(fillMiB) * kMiB, fills);
        QVERIFY2(warmed < cold / 50, qPrintable(QStringLiteral("%1 faults warmed, %2 cold").arg(warmed).arg(cold)));
    }

    // Buffer-sized blocks go into the gaps the heap holds free already: the
    // heap does not grow when they fit there.
    void blocksWarmTheHeapsGaps() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer's own allocator serves this build: the heap's settings do not apply");
#endif
        malloc_trim(0);
        // Six 13 MiB gaps, each kept apart from the next by a block still in
        // use, and a block in use above the highest.
        std::vector<void*> blocks;
        for (int i = 0; i < 12; ++i) blocks.push_back(std::malloc(13 * kMiB));
        std::sort(blocks.begin(), blocks.end());
        std::vector<std::unique_ptr<void, decltype(&std::free)>> walls;
        for (int i = 0; i < 12; ++i) {
            if (i % 2) walls.emplace_back(blocks[size_t(i)], &std::free);
            else std::free(blocks[size_t(i)]);
        }
        const std::size_t heap = mallinfo2().arena;
        warmHeap(12 * kMiB, 6);
        QCOMPARE(mallinfo2().arena, heap);
    }
};

QTEST_GUILESS_MAIN(TestAllocator)
#include "test_allocator.moc"
