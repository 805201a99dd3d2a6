#pragma once

#include <QString>
#include <QWebEngineView>

// The HTML view of a document panel. It remembers what it was last told to show, so the
// window's state can be checked without waiting for a page to load.
class DocumentView final : public QWebEngineView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentView)

public:
    explicit DocumentView(QWidget *parent = nullptr);

    // Starts loading the local file; does not wait and reports nothing.
    void navigate(const QString &path);

    int navigationCount() const { return m_navigations; }
    QString lastPath() const { return m_lastPath; }

private:
    int m_navigations = 0;
    QString m_lastPath;
};
