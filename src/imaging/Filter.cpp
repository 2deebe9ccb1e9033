/*
 * Measures named stretches of work in wall-clock seconds. A Benchmark notes the time when it is
 * built, and the shared Benchmarker holds the running ones in a list guarded by its mutex. Work is
 * bracketed by start and then stop or cancel with the same key; stop hands back that key, or an
 * error text when the key is not running.
 */
#include "imaging/Filter.h"

#include <algorithm>
#include <chrono>

namespace glint::imaging {

double Benchmark::now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Benchmark::Benchmark(QString key) : startTime_(now()), key_(std::move(key)) {}

// The key keeps only what follows the last slash: "src/a/B.cpp" and "run" give "B.cpp run".
// Without a slash, lastIndexOf gives -1 and the whole path stays.
Benchmark::Benchmark(const QString& filePath, const QString& function)
    : startTime_(now()), key_(filePath.mid(filePath.lastIndexOf('/') + 1) + ' ' + function) {}

QString Benchmark::reportLine(double seconds) const {
    return key_ + " time : " + QString::asprintf("%.5f", seconds) + " (second)";
}

QString Benchmark::stop() const {
    const QString line = reportLine(now() - startTime_);
    Q_UNUSED(line);  // not printed or kept
    return key_;
}

Benchmarker& Benchmarker::shared() {
    static Benchmarker instance;
    return instance;
}

void Benchmarker::start(const QString& key) {
    std::lock_guard lock(mutex_);
    // A key already running keeps its first start time.
    for (const auto& b : benchmarks_)
        if (b->key() == key) return;
    benchmarks_.push_back(std::make_shared<Benchmark>(key));
}

void Benchmarker::cancel(const QString& key) {
    std::lock_guard lock(mutex_);
    std::erase_if(benchmarks_, [&](const auto& b) { return b->key() == key; });
}

QString Benchmarker::stop(const QString& key) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(benchmarks_.begin(), benchmarks_.end(), [&](const auto& b) { return b->key() == key; });
    if (it == benchmarks_.end()) return "Benchmarker Error - Not Found";
    const QString result = (*it)->stop();
    std::erase_if(benchmarks_, [&](const auto& b) { return b->key() == key; });
    return result;
}

std::vector<std::shared_ptr<Benchmark>> Benchmarker::benchmarks() const {
    std::lock_guard lock(mutex_);
    return benchmarks_;
}

}  // namespace glint::imaging
