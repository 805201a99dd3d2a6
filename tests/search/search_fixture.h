#pragma once

// A small bilingual reference for the search tests, written byte by byte: two topics under a
// heading, pages of several kinds, descriptions, a Windows-1250 page, and files the contents
// file does not reach.

#include <QString>
#include <QStringList>

class SearchFixture
{
public:
    explicit SearchFixture(const QString &dataDir);

    const QString dataDir;

    QString path(const QString &name) const { return dataDir + u'/' + name; }
    void write(const QString &name, const QByteArray &bytes) const;
    void writeContents(const QStringList &lines) const;
    // The contents lines it was built with.
    static QStringList contentsLines();
    // Every document the contents file reaches, Czech first, in contents order.
    static QStringList reachableFiles();
};
