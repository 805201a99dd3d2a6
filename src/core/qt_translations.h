#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class QTranslator;

// Qt's own translations (the file, print and colour dialogs, the standard buttons, the web
// view's texts), installed while the interface is Czech and taken out in English, whose texts
// are Qt's own.
class QtTranslations final
{
    Q_DISABLE_COPY_MOVE(QtTranslations)

public:
    // folder: where the .qm files are; empty: Qt's translations folder.
    explicit QtTranslations(const QString &folder = QString());
    ~QtTranslations();

    // Installs or removes the translations for language 0 (Czech) or 1 (English); any other
    // value changes nothing, as does the language they are for already.
    void apply(quint8 language);

    // The catalogues installed now, by name ("qtbase_cs").
    QStringList installed() const;

private:
    void removeAll();

    QString m_folder;
    int m_language = -1;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
