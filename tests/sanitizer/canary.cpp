// Deliberately faulty, built only in the sanitizer trees: the test scripts
// run it before the tests to see that a sanitizer report fails the run even
// when the program that made it still ends with status 0 (they force that,
// as happens when a report from another thread is cut short by the
// program's exit). A thread of its own reads a block after it was freed
// (AddressSanitizer) and writes a count the main thread writes too, with no
// lock (ThreadSanitizer).
#include <thread>

int main() {
    int* block = new int[4]{1, 2, 3, 4};
    // Through a volatile copy, so the compiler neither warns of nor drops
    // the faulty read.
    int* volatile stale = block;
    delete[] block;
    volatile int count = 0;
    int seen = 0;
    std::thread worker([&] {
        count = count + 1;
        seen = stale[1];
    });
    count = count + 1;
    worker.join();
    return seen == 2 ? 0 : 1;
}
