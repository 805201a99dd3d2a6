// The question manager's rules without its window: moving, adding, deleting, labels, line breaks.

#include "core/support_unit.h"
#include "editorlogic/editor_logic.h"
#include "test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Questions told apart by their first byte: 'A', 'B', ...
daTest lettered(int count)
{
    daTest questions(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Clears the whole record first, so that apart from the two bytes set below two lettered
        // questions are alike.
        ClearQuestion(questions[size_t(i)]);
        questions[size_t(i)].TextCZ[0] = char('A' + i);
        // A mark in the last flag, far from the letter, lets deleteCases() see that a record moved
        // as a whole and not just its text.
        questions[size_t(i)].Correct[5] = 1;
    }
    return questions;
}

// Writes the order of the questions as one word: three lettered questions give "ABC", and a
// question whose text starts with a zero byte shows as '-'.
QString letters(const daTest &questions)
{
    QString result;
    for (const TQuestionRecord &question : questions)
        result += question.TextCZ[0] ? QChar(u'A' + (question.TextCZ[0] - 'A')) : QChar(u'-');
    return result;
}

bool isEmptyQuestion(const TQuestionRecord &question)
{
    // Stricter than the '-' of letters(): one byte left over in any field makes the question count
    // as not empty.
    return QuestionRecordBytes(question) == QByteArray(QuestionRecordSize, '\0');
}

} // namespace

class TestEditorLogic final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void neighbourIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        // Tag 1 steps back and tag 2 steps forward, the same numbers the window's previous and
        // next buttons carry as their "tag" property.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("expected");
        QTest::newRow("previous from first wraps") << 0 << 6 << 1 << 5;
        QTest::newRow("previous") << 3 << 6 << 1 << 2;
        QTest::newRow("next from last wraps") << 5 << 6 << 2 << 0;
        QTest::newRow("next") << 1 << 6 << 2 << 2;
        QTest::newRow("one question, previous") << 0 << 1 << 1 << 0;
        QTest::newRow("one question, next") << 0 << 1 << 2 << 0;
        // A tag other than 1 or 2 leaves the index alone; 0 is also what a property that was never
        // set reads as.
        QTest::newRow("other tag stays") << 2 << 6 << 0 << 2;
        QTest::newRow("tag 3 stays") << 2 << 6 << 3 << 2;
    }
    void neighbourIndex()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, tag);
        QFETCH(int, expected);
        QCOMPARE(NeighbourIndex(index, count, tag), expected);
    }

    void addAppendsEmptyAtTheEnd_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        // The new question goes to the end and not behind the current one: from index 1 of five,
        // the index becomes 5 and the size 6.
        QTest::newRow("from the second of five") << 5 << 1;
        QTest::newRow("from the last") << 3 << 2;
        QTest::newRow("one") << 1 << 0;
    }
    void addAppendsEmptyAtTheEnd()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        daTest questions = lettered(count);
        const QString before = letters(questions);
        // Changes both arguments: the vector grows and the index moves to the new question.
        AddQuestion(questions, index);
        QCOMPARE(int(questions.size()), count + 1);
        QCOMPARE(index, count);
        QCOMPARE(letters(questions), before + u'-');
        QVERIFY(isEmptyQuestion(questions.back()));
    }

    void deleteCases_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("newIndex");
        // A test keeps at least one question, so deleting the only one clears it in place.
        QTest::newRow("only question is emptied") << 1 << 0 << u"-"_s << 0;
        // With nothing behind the deleted question the index steps back, here from 4 to 3. In the
        // rows that delete an earlier question it stays, and the following question moves up under
        // it.
        QTest::newRow("last of five") << 5 << 4 << u"ABCD"_s << 3;
        QTest::newRow("second of five") << 5 << 1 << u"ACDE"_s << 1;
        QTest::newRow("first of five") << 5 << 0 << u"BCDE"_s << 0;
        QTest::newRow("first of two") << 2 << 0 << u"B"_s << 0;
        QTest::newRow("last of two") << 2 << 1 << u"A"_s << 0;
    }
    void deleteCases()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, after);
        QFETCH(int, newIndex);
        daTest questions = lettered(count);
        DeleteQuestion(questions, index);
        QCOMPARE(letters(questions), after);
        QCOMPARE(index, newIndex);
        // The emptied question has lost its flag as well, so the check for moved records holds
        // just for the longer tests.
        if (count == 1)
            QVERIFY(isEmptyQuestion(questions.front()));
        else
            QCOMPARE(questions[size_t(index)].Correct[5], quint8(1)); // whole records moved
    }

    void labels_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("czech") << u"/opt/tavik/qTest"_s << int(langCzech) << u"soubor: qTest"_s;
        QTest::newRow("english") << u"/opt/tavik/qTest"_s << int(langEnglish) << u"file: qTest"_s;
#ifdef Q_OS_WIN
        // On Windows a backslash and a drive colon both end the folder part.
        QTest::newRow("windows path")
            << u"C:\\testy\\steel.tkt"_s << int(langEnglish) << u"file: steel.tkt"_s;
        QTest::newRow("drive only") << u"D:ocel.tkt"_s << int(langCzech) << u"soubor: ocel.tkt"_s;
#else
        // A colon is a character of the name here.
        QTest::newRow("colon in the name")
            << u"/home/u/D:ocel.tkt"_s << int(langCzech) << u"soubor: D:ocel.tkt"_s;
#endif
    }
    void labels()
    {
        QFETCH(QString, fileName);
        QFETCH(int, language);
        QFETCH(QString, label);
        QCOMPARE(EditorFileLabel(fileName, quint8(language)), label);
    }

    void storedTextLength_data()
    {
        // The length counts every line break as CR LF, so "a\nb" takes 1 + 2 + 1 = 4, just as
        // "a\r\nb" does.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("plain") << u"ocel"_s << 4;
        QTest::newRow("crlf") << u"a\r\nb"_s << 4;
        QTest::newRow("lf") << u"a\nb"_s << 4;
        QTest::newRow("lone cr") << u"a\rb"_s << 4;
        QTest::newRow("paragraph separator") << u"a\u2029b"_s << 4;
        QTest::newRow("line separator") << u"a\u2028b"_s << 4;
        // Read as a lone CR followed by one CR LF: two breaks of two characters each, not three
        // breaks.
        QTest::newRow("cr cr lf") << u"\r\r\n"_s << 4;
    }
    void storedTextLength()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        // QCOMPARE wants both sides of one type, hence the cast.
        QCOMPARE(StoredTextLength(text), qsizetype(length));
    }

    void documentBreaksBecomeCrLf()
    {
        // Both document separators turn into CR LF, while the no-break space stays itself and does
        // not become a plain space.
        QCOMPARE(StoredTextFromDocument(u"a\u2029b\u2028c\u00A0d"), u"a\r\nb\r\nc\u00A0d"_s);
    }

    void counter()
    {
        // The index counts from 0 and the text from 1.
        QCOMPARE(EditorCounter(0, 5), u"1/5"_s);
        QCOMPARE(EditorCounter(11, 12), u"12/12"_s);
    }
};

TAVIK_TEST_MAIN(TestEditorLogic)
#include "test_editor_logic.moc"
