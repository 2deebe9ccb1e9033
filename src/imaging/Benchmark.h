#pragma once
// Timing of single operations. A Benchmark notes when it was made; stopping
// it composes a report line of the key and the elapsed seconds, which goes
// nowhere (the hook is kept for ad-hoc profiling). Benchmarker keeps the
// running ones by key.
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace glint::imaging {

class Benchmark {
public:
    explicit Benchmark(QString key);
    // Key "<file name after the last '/'> <function>".
    Benchmark(const QString& filePath, const QString& function);

    double startTime() const { return startTime_; }  // seconds of wall-clock time
    const QString& key() const { return key_; }

    // "<key> time : <seconds, 5 decimals> (second)".
    QString reportLine(double seconds) const;
    // Composes the report line for the elapsed time and returns the key.
    QString stop() const;

    static double now();

private:
    double startTime_;
    QString key_;
};

class Benchmarker {
public:
    static Benchmarker& shared();

    // Starts a Benchmark under key unless one already runs under it.
    void start(const QString& key);
    // Drops every Benchmark under key.
    void cancel(const QString& key);
    // Stops the first Benchmark under key, drops all under it and returns
    // what the stop returned; "Benchmarker Error - Not Found" when none runs.
    QString stop(const QString& key);

    std::vector<std::shared_ptr<Benchmark>> benchmarks() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Benchmark>> benchmarks_;
};

}  // namespace glint::imaging
