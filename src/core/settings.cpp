#include "core/settings.h"

#include "core/ini_text.h"
#include "core/shell.h"
#include "core/support_unit.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace
{
constexpr QByteArrayView MainSection = "Main";
constexpr QByteArrayView LanguageKey = "language";
constexpr QByteArrayView DocumentsSection = "Documents";
constexpr QByteArrayView ScriptsKey = "javascript";
constexpr QByteArrayView ResultsSection = "Results";
constexpr QByteArrayView AskNameKey = "askname";
constexpr QByteArrayView FolderKey = "folder";
constexpr QByteArrayView NameKey = "name";
constexpr QByteArrayView AuthoringSection = "Authoring";
constexpr QByteArrayView SourceKey = "source";

// The value as QSettings would give it, from the first file that holds the key.
std::optional<QString> ReadValue(const QStringList &paths, QByteArrayView section,
                                 QByteArrayView key)
{
    for (const QString &path : paths) {
        if (const std::optional<QByteArray> text = tavik::ReadIniFile(path).value(section, key))
            return tavik::IniStringValue(*text);
    }
    return std::nullopt;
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

QStringList SettingsReadPaths()
{
    const QString written = SettingsFilePath();
    const QString besideProgram = AppDir + u"tavik.ini";
    if (written == besideProgram)
        return {written};
    return {written, besideProgram};
}

quint8 ReadLanguageSetting(const QStringList &paths)
{
    bool ok = false;
    const int value =
        ReadValue(paths, MainSection, LanguageKey).value_or(QString()).trimmed().toInt(&ok);
    if (!ok || (value != langCzech && value != langEnglish))
        return langEnglish;
    return quint8(value);
}

quint8 ReadLanguageSetting(const QString &path)
{
    return ReadLanguageSetting(QStringList{path});
}

bool WriteLanguageSetting(const QString &path, quint8 language)
{
    const QByteArray text = QByteArray::number(language);
    QString why;
    const bool edited = tavik::EditIniFile(
        path, [&](tavik::IniText &ini) { ini.setValue(MainSection, LanguageKey, text); }, &why);
    // What the file holds now tells: the write may have gone astray without an error.
    const std::optional<QByteArray> held = tavik::ReadIniFile(path).value(MainSection, LanguageKey);
    if (!edited || !held || tavik::IniStringValue(*held).trimmed() != QString::fromLatin1(text)) {
        // A file refused for its size would say nothing else, and would again at every exit.
        ReportError(QStringLiteral("Unable to write to %1").arg(path) +
                    (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return false;
    }
    return true;
}

bool ReadDocumentScriptsSetting(const QStringList &paths)
{
    return ReadValue(paths, DocumentsSection, ScriptsKey).value_or(QString()).trimmed() == u"1";
}

bool ReadDocumentScriptsSetting(const QString &path)
{
    return ReadDocumentScriptsSetting(QStringList{path});
}

ResultsSettings ReadResultsSettings(const QStringList &paths)
{
    ResultsSettings settings;
    settings.askName =
        ReadValue(paths, ResultsSection, AskNameKey).value_or(QString()).trimmed() == u"1";
    settings.folder = ReadValue(paths, ResultsSection, FolderKey).value_or(QString()).trimmed();
    settings.studentName = ReadValue(paths, ResultsSection, NameKey).value_or(QString());
    return settings;
}

bool WriteStudentNameSetting(const QString &path, const QString &name)
{
    const QByteArray text = tavik::IniStringText(name);
    const bool edited = tavik::EditIniFile(
        path, [&](tavik::IniText &ini) { ini.setValue(ResultsSection, NameKey, text); });
    const std::optional<QByteArray> held = tavik::ReadIniFile(path).value(ResultsSection, NameKey);
    if (!edited || !held || tavik::IniStringValue(*held) != name) {
        ReportError(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    return true;
}

QString ReadAuthoringSourceSetting(const QStringList &paths)
{
    return ReadValue(paths, AuthoringSection, SourceKey).value_or(QString());
}

bool WriteAuthoringSourceSetting(const QString &path, const QString &folder)
{
    const QByteArray text = tavik::IniStringText(folder);
    const bool edited = tavik::EditIniFile(
        path, [&](tavik::IniText &ini) { ini.setValue(AuthoringSection, SourceKey, text); });
    const std::optional<QByteArray> held =
        tavik::ReadIniFile(path).value(AuthoringSection, SourceKey);
    if (!edited || !held || tavik::IniStringValue(*held) != folder) {
        ReportError(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    return true;
}
