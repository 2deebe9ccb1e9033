#pragma once
// The user's small persistent settings ("popselect", "MtkHeight", "isRate"),
// kept with QSettings under the organisation and application "Glint".
#include <QString>
#include <QVariant>

namespace glint::kit {

class UserDefaults {
public:
    static QVariant value(const QString& key);
    static void setValue(const QString& key, const QVariant& value);
    static void remove(const QString& key);
    // Missing or unreadable values read as 0 / false.
    static qint64 integer(const QString& key);
    static double number(const QString& key);
    static bool boolean(const QString& key);
    static void sync();
};

}  // namespace glint::kit
