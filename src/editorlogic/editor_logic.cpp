/*
 * Works out list positions, label texts and line breaks for the question editor. Adding and
 * deleting change the list and the index together, so the list keeps at least one question and a
 * valid index stays valid.
 */
#include "editorlogic/editor_logic.h"

#include "core/support_unit.h"

using namespace Qt::StringLiterals;

namespace
{

bool isDocumentBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

int NeighbourIndex(int index, int count, int tag)
{
    if (count <= 0)
        return index;
    if (tag == 1)
        return index == 0 ? count - 1 : index - 1;
    if (tag == 2)
        return index >= count - 1 ? 0 : index + 1;
    return index;
}

void AddQuestion(daTest &questions, int &index)
{
    questions.emplace_back();
    ClearQuestion(questions.back());
    index = int(questions.size()) - 1;
}

void DeleteQuestion(daTest &questions, int &index)
{
    // Resizing to 1 also gives an empty list its one question.
    if (questions.size() <= 1) {
        questions.resize(1);
        ClearQuestion(questions.front());
        index = 0;
        return;
    }
    const int last = int(questions.size()) - 1;
    // Deleting index 4 of five leaves four questions and index 3.
    if (index >= last) {
        questions.pop_back();
        index = last - 1;
        return;
    }
    // The index stays: after deleting index 1, it points at the former index 2.
    questions.erase(questions.begin() + index);
}

QString EditorFileLabel(const QString &fileName, quint8 language)
{
    return (language == langCzech ? u"soubor: "_s : u"file: "_s) + FileNamePart(fileName);
}

QString EditorCounter(int index, int count)
{
    return QString::number(index + 1) + u'/' + QString::number(count);
}

qsizetype StoredTextLength(QStringView text)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The pair is one break, so "a\r\nb" counts 4 and not 6; "a\nb" counts 4 as well.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            length += 2;
            ++i;
        } else if (c == u'\r' || c == u'\n' || isDocumentBreak(c)) {
            length += 2;
        } else {
            ++length;
        }
    }
    return length;
}

QString StoredTextFromDocument(QStringView rawText)
{
    QString stored;
    // Each separator adds one character, so up to 16 of them fit without growing the string again.
    stored.reserve(rawText.size() + 16);
    for (const QChar c : rawText) {
        if (isDocumentBreak(c))
            stored += u"\r\n";
        else
            stored += c;
    }
    return stored;
}
