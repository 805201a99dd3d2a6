#include "search/search_query.h"

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

// The index's tokenizer keeps letters, digits and the marks that belong to them together.
bool IsWordCharacter(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c.isLetterOrNumber();
    }
}

} // namespace

QStringList QueryWords(const QString &typed)
{
    // Composed, as the documents almost always are: "z" + caron is the letter "ž".
    const QString query = typed.normalized(QString::NormalizationForm_C);
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QChar c = query.at(i);
        // A pair of surrogates is one character; the index keeps letters beyond the BMP too.
        if (c.isHighSurrogate() && i + 1 < query.size() && query.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, query.at(i + 1));
            if (QChar::isLetterOrNumber(code)) {
                word += c;
                word += query.at(i + 1);
            } else if (!word.isEmpty()) {
                words << word;
                word.clear();
            }
            ++i;
            continue;
        }
        if (IsWordCharacter(c) && !c.isSurrogate()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

namespace
{

QString JoinedTerms(const QStringList &words, QStringView separator)
{
    QString expression;
    for (const QString &word : words) {
        if (!expression.isEmpty())
            expression += separator;
        // A word holds no quote (QueryWords split there), but a caller may pass its own.
        QString quoted = word;
        quoted.replace(u'"', u"\"\""_s);
        expression += u'"' + quoted + u"\"*"_s;
    }
    return expression;
}

} // namespace

QString FtsExpression(const QStringList &words)
{
    return JoinedTerms(words, u" ");
}

QString FtsAnyExpression(const QStringList &words)
{
    return JoinedTerms(words, u" OR ");
}

QString FoldWord(const QString &word)
{
    const QString decomposed = word.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        folded += c;
    }
    return folded.toCaseFolded();
}

} // namespace tavik
