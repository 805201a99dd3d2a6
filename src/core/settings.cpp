#include "core/settings.h"

#include "core/shell.h"
#include "core/support_unit.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kLanguageKey = QStringLiteral("Main/language");

// QSettings opens whatever the path names; a named pipe would hold the program at its open
// until some writer came along. Only a regular file (or none yet) is read or written.
bool IsFileOrNothing(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}
} // namespace

QString SettingsFilePath()
{
    // An installation in a system folder cannot keep its settings beside the program; the
    // user's configuration folder takes them then. Nothing is copied between the two.
    const QFileInfo dir(AppDir);
    if (AppDir.isEmpty() || (dir.isDir() && dir.isWritable()))
        return AppDir + u"tavik.ini";
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/tavik.ini";
}

quint8 ReadLanguageSetting(const QString &path)
{
    if (!IsFileOrNothing(path))
        return langEnglish;
    const QSettings settings(path, QSettings::IniFormat);
    bool ok = false;
    const int value = settings.value(kLanguageKey).toString().trimmed().toInt(&ok);
    if (!ok || (value != langCzech && value != langEnglish))
        return langEnglish;
    return quint8(value);
}

bool WriteLanguageSetting(const QString &path, quint8 language)
{
    if (!IsFileOrNothing(path)) {
        ReportError(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kLanguageKey, int(language));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        ReportError(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    return true;
}
