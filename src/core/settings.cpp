#include "settings.h"

#include "shell.h"
#include "support_unit.h"

#include <QSettings>

namespace {
const QString kLanguageKey = QStringLiteral("Main/language");
}

QString SettingsFilePath()
{
    return AppDir + u"tavik.ini";
}

quint8 ReadLanguageSetting(const QString &path)
{
    const QSettings settings(path, QSettings::IniFormat);
    bool ok = false;
    const int value = settings.value(kLanguageKey).toString().trimmed().toInt(&ok);
    if (!ok || (value != langCzech && value != langEnglish))
        return langEnglish;
    return quint8(value);
}

bool WriteLanguageSetting(const QString &path, quint8 language)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kLanguageKey, int(language));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        ReportError(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    return true;
}
