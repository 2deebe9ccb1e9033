/*
 * Reads and writes each setting through a short-lived QSettings object. QSettings objects of the
 * same names share their data within the process, so a value set through one is read by the next
 * without a sync().
 */
#include "kit/UserDefaults.h"

#include <QSettings>

namespace glint::kit {
namespace {
QSettings settings() { return QSettings(QStringLiteral("Glint"), QStringLiteral("Glint")); }
}

QVariant UserDefaults::value(const QString& key) { return settings().value(key); }
void UserDefaults::setValue(const QString& key, const QVariant& value) { settings().setValue(key, value); }
void UserDefaults::remove(const QString& key) { settings().remove(key); }

qint64 UserDefaults::integer(const QString& key) {
    bool ok = false;
    const qint64 v = value(key).toLongLong(&ok);
    return ok ? v : 0;
}

double UserDefaults::number(const QString& key) {
    bool ok = false;
    const double v = value(key).toDouble(&ok);
    return ok ? v : 0.0;
}

bool UserDefaults::boolean(const QString& key) {
    const QVariant v = value(key);
    // Text needs its own reading: QVariant::toBool() would take "no" for true. Here "no" converts
    // to 0 and is false, while "2" is true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == "true" || s == "yes" || s.toLongLong() != 0;
    }
    return v.toBool();
}

void UserDefaults::sync() { settings().sync(); }

}  // namespace glint::kit
