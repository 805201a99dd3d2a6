#include "core/settings.h"

#include "core/shell.h"
#include "core/support_unit.h"
#include "fileio/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{
const QString kLanguageKey = QStringLiteral("Main/language");
const QString kScriptsKey = QStringLiteral("Documents/javascript");

// QSettings opens whatever the path names; a named pipe would hold the program at its open
// until some writer came along. Only a regular file (or none yet) is read or written.
bool IsFileOrNothing(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}
// Whether the file, as QSettings writes it, holds the language in section "Main". Read apart
// from QSettings, which would answer from its cache of the file.
bool FileHoldsLanguage(const QString &path, quint8 language)
{
    QFile file(path);
    if (!tavik::OpenRegularFile(file, 1 << 20).ok())
        return false;
    const QByteArray wanted = QByteArray::number(language);
    bool inMain = false;
    for (const QByteArray &rawLine : file.readAll().split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMain = line == "[Main]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inMain && equals > 0 && line.first(equals).trimmed() == "language")
            return line.sliced(equals + 1).trimmed() == wanted;
    }
    return false;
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

QString SettingsReadPath()
{
    const QString written = SettingsFilePath();
    const QString besideProgram = AppDir + u"tavik.ini";
    if (written == besideProgram || QFileInfo::exists(written))
        return written;
    return besideProgram;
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
    // The status cannot tell: a FormatError speaks of what was read (junk, which the write has
    // replaced) and hides a later AccessError. What the file holds now tells.
    const bool written =
        settings.status() != QSettings::AccessError && FileHoldsLanguage(path, language);
    if (!written) {
        ReportError(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    return true;
}

bool ReadDocumentScriptsSetting(const QString &path)
{
    if (!IsFileOrNothing(path))
        return false;
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(kScriptsKey).toString().trimmed() == u"1";
}
