// Fonts: every font file named in resources/fonts.tsv is copied into the
// bundle's fonts folder with its licence. Files from Debian packages come from
// the system; npm font packages were fetched into the sources cache, where a
// Latin file with a Latin Extended sibling was joined with it into <name>.ttf.
// A missing file fails the generator with a message that names the font and
// how to get it: no name ever falls back to another face unnoticed.
#include "Gen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bundlegen {
namespace {

struct FontFile {
    QString source;   // where to copy from
    QString licence;  // licence file to ship with it
    QString licenceName;
};

std::vector<FontFile> fontFiles(const Context& ctx, QStringList* missingNames) {
    std::vector<FontFile> files;
    QFile f(ctx.resources + "/fonts.tsv");
    if (!f.open(QIODevice::ReadOnly)) return files;
    QSet<QString> seen;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList c = line.split('\t');
        if (c.size() < 5) continue;
        FontFile ff;
        if (c[1].startsWith("npm:")) {
            const QString spec = c[1].mid(4);
            QString pkg = spec.left(spec.lastIndexOf('@'));
            pkg = pkg.mid(1).replace('/', '-');
            ff.source = ctx.sources + "/fonts/" + QFileInfo(c[2]).fileName();
            const QString joined = ctx.sources + "/fonts/" + QFileInfo(c[2]).completeBaseName() + ".ttf";
            if (QFileInfo::exists(joined)) ff.source = joined;
            ff.licence = ctx.sources + "/fonts/licenses/" + pkg + ".txt";
            ff.licenceName = pkg + ".txt";
        } else {
            ff.source = c[2];
            ff.licence = "/usr/share/doc/" + c[1].mid(4) + "/copyright";
            ff.licenceName = c[1].mid(4) + ".txt";
        }
        if (!QFileInfo::exists(ff.source)) {
            const QString how = c[1].startsWith("npm:")
                                    ? "fetched by the build with npm (run scripts/deps, which installs npm, "
                                      "and build again with npm's registry reachable)"
                                    : "installed by scripts/deps (apt-get install " + c[1].mid(4) + ")";
            missingNames->append(QString("  \"%1\" (%2 %3, %4): %5 is missing; it is %6")
                                     .arg(c[0], c[3], c[4], c[1], ff.source, how));
            continue;
        }
        if (seen.contains(ff.source)) continue;
        seen.insert(ff.source);
        files.push_back(ff);
    }
    return files;
}

}  // namespace

void addFontJobs(std::vector<Job>& jobs, const Context& ctx) {
    QStringList missing;
    const auto files = fontFiles(ctx, &missing);
    // Font files of an earlier table would be loaded beside the current ones
    // (and could win over a face of the same name): remove them.
    QStringList current;
    for (const FontFile& ff : files) current << QFileInfo(ff.source).fileName();
    QDir fontsDir(ctx.out + "/fonts");
    for (const QString& f : fontsDir.entryList({"*.ttf", "*.otf", "*.woff"}, QDir::Files))
        if (!current.contains(f)) fontsDir.remove(f);
    for (const FontFile& ff : files) {
        const QString base = QFileInfo(ff.source).fileName();
        const QFileInfo fi(ff.source);
        const QString key = QString("font-v1 %1").arg(fi.size());
        jobs.push_back({"font", base, key, {"fonts/" + base, "fonts/licenses/" + ff.licenceName}, [ff, base](const Context& c) {
                            QFile in(ff.source), lic(ff.licence);
                            if (!in.open(QIODevice::ReadOnly)) return false;
                            const QByteArray licence = lic.open(QIODevice::ReadOnly) ? lic.readAll()
                                                                                    : QByteArray("See the font's package.\n");
                            return writeFile(c.out + "/fonts/" + base, in.readAll()) &&
                                   writeFile(c.out + "/fonts/licenses/" + ff.licenceName, licence);
                        }});
    }
    // A missing font fails this job (and so the build) on every run until it
    // is there; the list is also kept in fonts/MISSING.txt.
    const QString report = missing.isEmpty() ? QString() : missing.join('\n') + '\n';
    const QString key = QStringLiteral("missing-v2");  // a failed job is never recorded, so it runs again
    jobs.push_back({"font", "MISSING", key, {}, [report](const Context& c) {
                        const QString path = c.out + "/fonts/MISSING.txt";
                        if (report.isEmpty()) {
                            QFile::remove(path);
                            return true;
                        }
                        std::fprintf(stderr, "glint-bundlegen: fonts missing:\n%s", qPrintable(report));
                        writeFile(path, report.toUtf8());
                        return false;
                    }});
}

}  // namespace bundlegen
