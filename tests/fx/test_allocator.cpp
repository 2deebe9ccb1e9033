// A warmed heap hands out pages that are already in memory, also after
// the process forks.
#include "fx/Allocator.h"

#include <QtTest>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Pages of the process in memory.
long residentPages() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() : 0;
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

    // A fork write-protects every page of the process until the parent
    // writes it again; the heap is made writable again, so the warmed
    // pages still take no faults.
    void aForkLeavesTheWarmedHeapWritable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer's own allocator serves this build: the heap's settings do not apply");
#endif
        warmHeap(64 * kMiB);
        const long warmed = faultsToFill(48 * kMiB);
        const int rewarms = heapRewarmsAfterFork();
        const pid_t child = fork();
        if (child == 0) _exit(0);
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QTRY_VERIFY(heapRewarmsAfterFork() > rewarms);
        const long afterFork = faultsToFill(48 * kMiB);
        QVERIFY2(afterFork <= warmed + 64,
                 qPrintable(QStringLiteral("%1 faults after the fork, %2 before").arg(afterFork).arg(warmed)));
    }

    // Buffer-sized blocks go into the gaps the heap holds in memory already:
    // warming takes no more memory when they fit there.
    void blocksWarmTheHeapsGaps() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer's own allocator serves this build: the heap's settings do not apply");
#endif
        malloc_trim(0);
        // Six 13 MiB gaps in memory, each kept apart from the next by a block
        // still in use, and a block in use above the highest.
        std::vector<void*> blocks;
        for (int i = 0; i < 12; ++i) {
            auto* block = static_cast<unsigned char*>(std::malloc(13 * kMiB));
            for (std::size_t at = 0; at < 13 * kMiB; at += 4096) block[at] = 1;
            blocks.push_back(block);
        }
        std::sort(blocks.begin(), blocks.end());
        std::vector<std::unique_ptr<void, decltype(&std::free)>> walls;
        for (int i = 0; i < 12; ++i) {
            if (i % 2) walls.emplace_back(blocks[size_t(i)], &std::free);
            else std::free(blocks[size_t(i)]);
        }
        const long before = residentPages();
        warmHeap(12 * kMiB, 6);
        // Far less than one 12 MiB block (3,072 pages) more.
        QVERIFY2(residentPages() - before < 512,
                 qPrintable(QStringLiteral("%1 pages more in memory").arg(residentPages() - before)));
    }
};

QTEST_GUILESS_MAIN(TestAllocator)
#include "test_allocator.moc"
