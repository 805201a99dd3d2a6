#pragma once

// Small program folders for the contents and browser tests: a temporary AppDir with a data folder
// that the test fills with a contents file and documents.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

class AppFolder
{
public:
    AppFolder() { QDir(m_dir.path()).mkpath(QStringLiteral("data")); }

    bool isValid() const { return m_dir.isValid(); }
    // Ends in '/', as AppDir does.
    QString appDir() const { return m_dir.path() + u'/'; }
    QString dataDir() const { return appDir() + u"data/"; }

    // Writes a file below the data folder (creating its folders).
    bool write(const QString &relativeName, const QByteArray &contents = QByteArray()) const
    {
        const QString path = dataDir() + relativeName;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(contents) == contents.size();
    }
    bool writeAll(const QStringList &relativeNames) const
    {
        for (const QString &name : relativeNames) {
            if (!write(name))
                return false;
        }
        return true;
    }
    bool remove(const QString &relativeName) const
    {
        return QFile::remove(dataDir() + relativeName);
    }

private:
    QTemporaryDir m_dir;
};
