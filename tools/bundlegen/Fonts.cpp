// Fonts: every font file named in resources/fonts.tsv is copied into the
// bundle's fonts folder with its licence. Files from Debian packages come from
// the system; npm font packages were fetched into the sources cache. A file
// that is missing is listed in fonts/MISSING.txt, and those names fall back
// to the system's font.
#include "Gen.h"

#include <QCryptographicHash>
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
            ff.licence = ctx.sources + "/fonts/licenses/" + pkg + ".txt";
            ff.licenceName = pkg + ".txt";
        } else {
            ff.source = c[2];
            ff.licence = "/usr/share/doc/" + c[1].mid(4) + "/copyright";
            ff.licenceName = c[1].mid(4) + ".txt";
        }
        if (!QFileInfo::exists(ff.source)) {
            missingNames->append(c[0] + "\t" + c[1]);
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
    // The list of names left to the system font (empty file when none).
    const QString report = missing.isEmpty() ? QString() : missing.join('\n') + '\n';
    const QString key = "missing-v1 " + QString::fromLatin1(QCryptographicHash::hash(report.toUtf8(), QCryptographicHash::Md5).toHex());
    jobs.push_back({"font", "MISSING", key, {}, [report](const Context& c) {
                        const QString path = c.out + "/fonts/MISSING.txt";
                        if (report.isEmpty()) {
                            QFile::remove(path);
                            return true;
                        }
                        std::fprintf(stderr, "glint-bundlegen: fonts not available, the system font stands in:\n%s",
                                     qPrintable(report));
                        return writeFile(path, report.toUtf8());
                    }});
}

}  // namespace bundlegen
