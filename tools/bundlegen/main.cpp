// glint-bundlegen: writes the app's bundle (images, GIFs, fonts) under the
// exact names the app asks for. Deterministic (every random choice is seeded
// by the asset's name), parallel (one job per asset on every core) and
// incremental (a job whose outputs exist with an unchanged key is skipped;
// keys live in <out>/.manifest).
#include "Gen.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QTextStream>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace bundlegen;

namespace {

QHash<QString, QString> readManifest(const QString& path) {
    QHash<QString, QString> m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return m;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const int tab = line.indexOf('\t');
        if (tab > 0) m.insert(line.left(tab), line.mid(tab + 1));
    }
    return m;
}

bool writeManifest(const QString& path, const QHash<QString, QString>& m) {
    QStringList keys = m.keys();
    keys.sort();
    QByteArray bytes;
    for (const QString& k : keys) bytes += (k + '\t' + m.value(k) + '\n').toUtf8();
    return writeFile(path, bytes);
}

// libpng's notes on the colour profile some source photos carry (a profile
// it knows as slightly off, and the same profile written back): the pixels
// pass through untouched, so the notes say nothing about the bundle and are
// not repeated in the build's output. Everything else is passed on.
QtMessageHandler passOn = nullptr;
void dropProfileNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("libpng warning:")) && message.contains(QLatin1String("sRGB"))) return;
    passOn(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    passOn = qInstallMessageHandler(dropProfileNotes);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"out", "Bundle directory", "dir"});
    parser.addOption({"resources", "Source resources directory", "dir"});
    parser.addOption({"sources", "Fetched third-party inputs (photos, fonts)", "dir"});
    parser.addOption({"jobs", "Worker threads (0: every core)", "n", "0"});
    parser.addOption({"force", "Regenerate every file"});
    parser.process(app);
    Context ctx{parser.value("out"), parser.value("resources"), parser.value("sources")};
    if (ctx.out.isEmpty() || ctx.resources.isEmpty()) {
        std::fprintf(stderr, "glint-bundlegen: --out and --resources are required\n");
        return 2;
    }
    for (const char* sub : {"images", "gifs", "fonts"}) QDir().mkpath(ctx.out + "/" + sub);

    std::vector<Job> jobs;
    addPhotoJobs(jobs, ctx);
    addLutJobs(jobs, ctx);
    addIconJobs(jobs, ctx);
    addOverlayJobs(jobs, ctx);
    addGifJobs(jobs, ctx);
    addFontJobs(jobs, ctx);

    const QString manifestPath = ctx.out + "/.manifest";
    const QHash<QString, QString> old = parser.isSet("force") ? QHash<QString, QString>() : readManifest(manifestPath);
    QHash<QString, QString> manifest;
    std::vector<size_t> todo;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Job& j = jobs[i];
        const QString id = j.family + "/" + j.name;
        bool current = old.value(id) == j.key;
        for (const QString& o : j.outputs) current = current && QFileInfo::exists(ctx.out + "/" + o);
        if (current) manifest.insert(id, j.key);
        else todo.push_back(i);
    }

    int threads = parser.value("jobs").toInt();
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    QMutex mutex;
    auto worker = [&] {
        for (;;) {
            const size_t k = next.fetch_add(1);
            if (k >= todo.size()) return;
            const Job& j = jobs[todo[k]];
            const bool ok = j.run(ctx);
            QMutexLocker lock(&mutex);
            if (ok) manifest.insert(j.family + "/" + j.name, j.key);
            else {
                ++failures;
                std::fprintf(stderr, "glint-bundlegen: could not make %s \"%s\"\n", qPrintable(j.family),
                             qPrintable(j.name));
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    writeManifest(manifestPath, manifest);
    std::printf("glint-bundlegen: %zu assets, %zu made, %zu current\n", jobs.size(), todo.size(),
                jobs.size() - todo.size());
    return failures ? 1 : 0;
}
