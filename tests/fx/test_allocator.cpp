// A warmed heap hands out pages that are already in memory, also after
// the process forks.
#include "fx/Allocator.h"

#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

using namespace glint::fx;

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults taken while a fresh block of `bytes` is written page by page.
long faultsToFill(std::size_t bytes) {
    const long before = minorFaults();
    auto* block = static_cast<volatile unsigned char*>(std::malloc(bytes));
    for (std::size_t at = 0; at < bytes; at += 4096) block[at] = 1;
    const long faults = minorFaults() - before;
    std::free(const_cast<unsigned char*>(block));
    return faults;
}

}  // namespace

class TestAllocator : public QObject {
    Q_OBJECT
private slots:
    // The heap's settings without the start-up warm-up, which would fill
    // the pages this test looks at from another thread.
    void initTestCase() { configureAllocator(0); }

    void warmedPagesAreNotFaultedAgain() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer's own allocator serves this build: the heap's settings do not apply");
#endif
        // Pages the heap has never held fault in one by one (12,288 of them).
        const long cold = faultsToFill(48 * kMiB);
        if (cold < 1000) QSKIP("the system hands out large pages at once: no page-by-page faults to save");
        // Those pages are taken; the next block lands beyond them, on pages
        // only the warm-up has held.
        std::unique_ptr<void, decltype(&std::free)> held(std::malloc(48 * kMiB), &std::free);
        warmHeap(64 * kMiB);
        const long warmed = faultsToFill(48 * kMiB);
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
};

QTEST_GUILESS_MAIN(TestAllocator)
#include "test_allocator.moc"
