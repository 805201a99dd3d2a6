#include "core/qt_translations.h"

#include "core/support_unit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace
{
Q_LOGGING_CATEGORY(lcQtTranslations, "tavik.language.qt")

// Qt's widgets and dialogs, and the web view's own texts.
constexpr QStringView Catalogues[] = {u"qtbase", u"qtwebengine"};
} // namespace

QtTranslations::QtTranslations(const QString &folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder)
{
}

QtTranslations::~QtTranslations()
{
    removeAll();
}

void QtTranslations::apply(quint8 language)
{
    if ((language != langCzech && language != langEnglish) || language == m_language)
        return;
    m_language = language;
    removeAll();
    if (language != langCzech)
        return;
    for (const QStringView catalogue : Catalogues) {
        auto translator = std::make_unique<QTranslator>();
        const QString name = catalogue + u"_cs"_s;
        // A catalogue that is not there leaves those texts in English: said, not fatal.
        if (!translator->load(name, m_folder)) {
            qCInfo(lcQtTranslations, "no %s in %s", qUtf8Printable(name), qUtf8Printable(m_folder));
            continue;
        }
        translator->setObjectName(name);
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    }
}

QStringList QtTranslations::installed() const
{
    QStringList names;
    for (const auto &translator : m_translators)
        names << translator->objectName();
    return names;
}

void QtTranslations::removeAll()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
}
