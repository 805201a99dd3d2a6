#include "browser/page_highlight.h"

#include "browser/document_view.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace
{

// Unmarks what an earlier search marked, then wraps each word that begins with one of the
// words in <mark>. Words are compared folded: decomposed, marks dropped, lower case.
const char *const HighlightScript = R"((function (words) {
  var old = document.querySelectorAll('mark[data-tavik-search]');
  for (var i = 0; i < old.length; ++i)
    old[i].replaceWith(document.createTextNode(old[i].textContent));
  if (!document.body) return 0;
  document.body.normalize();
  if (!words.length) return 0;
  var letter = /[\p{L}\p{N}\p{M}]/u;
  function fold(c) { return c.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase(); }
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode: function (node) {
      var p = node.parentNode && node.parentNode.nodeName;
      return p === 'SCRIPT' || p === 'STYLE' ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
    }
  });
  var nodes = [];
  while (walker.nextNode()) nodes.push(walker.currentNode);
  var first = null;
  nodes.forEach(function (node) {
    var text = node.data, ranges = [], i = 0;
    while (i < text.length) {
      if (!letter.test(text[i]) || (i > 0 && letter.test(text[i - 1]))) { ++i; continue; }
      var end = i;
      while (end < text.length && letter.test(text[end])) ++end;
      var folded = '';
      for (var k = i; k < end; ++k) folded += fold(text[k]);
      if (words.some(function (w) { return folded.startsWith(w); })) ranges.push([i, end]);
      i = end;
    }
    for (var r = ranges.length - 1; r >= 0; --r) {
      var word = node.splitText(ranges[r][0]);
      word.splitText(ranges[r][1] - ranges[r][0]);
      var mark = document.createElement('mark');
      mark.setAttribute('data-tavik-search', '');
      word.parentNode.replaceChild(mark, word);
      mark.appendChild(word);
      if (r === 0 && !first) first = mark;
    }
  });
  if (first) first.scrollIntoView({block: 'center'});
  return document.querySelectorAll('mark[data-tavik-search]').length;
}))";

QString ScriptFor(const QStringList &words)
{
    QJsonArray folded;
    for (const QString &word : words) {
        const QString f = word.normalized(QString::NormalizationForm_KD).toLower();
        QString plain;
        for (const QChar c : f) {
            if (c.category() != QChar::Mark_NonSpacing &&
                c.category() != QChar::Mark_SpacingCombining &&
                c.category() != QChar::Mark_Enclosing)
                plain += c;
        }
        if (!plain.isEmpty())
            folded << plain;
    }
    return QString::fromLatin1(HighlightScript) + u'(' +
           QString::fromUtf8(QJsonDocument(folded).toJson(QJsonDocument::Compact)) + u");"_s;
}

void RunOn(QWebEngineView *web, const QString &script)
{
    web->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

} // namespace

void HighlightWords(DocumentView *view, const QString &path, const QStringList &words)
{
    if (!view)
        return;
    const QString script = ScriptFor(words);
    const auto whenLoaded = [script, path](QWebEngineView *web) {
        // Once, for the page asked for: a later page is not marked with these words.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(web, &QWebEngineView::loadFinished, web,
                                       [web, script, path, connection](bool ok) {
                                           QObject::disconnect(*connection);
                                           if (ok && web->url().toLocalFile() == path)
                                               RunOn(web, script);
                                       });
    };
    QWebEngineView *web = view->webView();
    if (!web) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(view, &DocumentView::webViewCreated, view,
                                       [whenLoaded, connection](QWebEngineView *created) {
                                           QObject::disconnect(*connection);
                                           whenLoaded(created);
                                       });
        return;
    }
    // The page may be shown already (a view does not load its page again), or its load may
    // only be starting: mark it now and once more when a load ends; marking is idempotent.
    if (web->url().toLocalFile() == path)
        RunOn(web, script);
    whenLoaded(web);
}
