#include "browser/document_view.h"

#include <QUrl>

DocumentView::DocumentView(QWidget *parent) : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void DocumentView::navigate(const QString &path)
{
    ++m_navigations;
    m_lastPath = path;
    load(QUrl::fromLocalFile(path));
}
