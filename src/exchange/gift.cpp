#include "exchange/gift.h"

#include "exchange/markup.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace
{

// Stands for an escaped "\n" until the text's own line ends have been folded.
constexpr QChar HardBreak = QChar(0x2028);

enum class Format { Moodle, Html, Markdown, Plain };

bool IsEscapable(QChar c)
{
    return c == u'~' || c == u'=' || c == u'#' || c == u'{' || c == u'}' || c == u':' ||
           c == u'\\' || c == u'n';
}

// Index of the first unescaped occurrence of `c` at or after `from`, or -1.
qsizetype FindUnescaped(const QString &text, QChar c, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size() && IsEscapable(text.at(i + 1))) {
            ++i;
            continue;
        }
        if (text.at(i) == c)
            return i;
    }
    return -1;
}

qsizetype FindUnescaped(const QString &text, QStringView what, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size() && IsEscapable(text.at(i + 1))) {
            ++i;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(what))
            return i;
    }
    return -1;
}

QString Unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size() && IsEscapable(text.at(i + 1))) {
            const QChar next = text.at(++i);
            out += next == u'n' ? HardBreak : next;
        } else if (c == u'\n') {
            out += u' '; // a line end inside a text is a blank; "\n" makes a line break
        } else {
            out += c;
        }
    }
    return out;
}

// Takes a leading [html], [markdown], [plain] or [moodle] off the text.
Format TakeFormat(QString &text, Format fallback)
{
    const QString trimmed = text.trimmed();
    static const struct {
        QStringView tag;
        Format format;
    } formats[] = {{u"[html]", Format::Html},
                   {u"[markdown]", Format::Markdown},
                   {u"[plain]", Format::Plain},
                   {u"[moodle]", Format::Moodle}};
    for (const auto &entry : formats) {
        if (trimmed.startsWith(entry.tag, Qt::CaseInsensitive)) {
            text = trimmed.mid(entry.tag.size());
            return entry.format;
        }
    }
    return fallback;
}

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(start, end - start);
}

struct GiftText {
    TLanguagePair text;
    QList<TExchangePicture> pictures;
    QString problem;
};

// The two language versions of an escaped GIFT text in its format.
GiftText ConvertText(const QString &raw, Format format)
{
    GiftText result;
    const QString unescaped = Unescape(raw);
    if (format == Format::Html) {
        for (const QString &src : ImageSources(unescaped)) {
            TExchangePicture picture;
            if (!PictureFromDataUri(src, picture)) {
                result.problem = u"picture \""_s + src.left(80) +
                                 u"\" is not in the file (GIFT carries pictures only as data: "
                                 u"addresses)"_s;
                return result;
            }
            result.pictures << picture;
        }
    }
    const TLanguagePair pair = SplitLanguages(unescaped);
    const auto side = [format](const QString &text) {
        QString plain = format == Format::Html ? HtmlToPlainText(text) : TrimBlanks(text);
        plain.replace(HardBreak, u"\r\n"_s);
        return plain;
    };
    result.text = {side(pair.cz), side(pair.en)};
    return result;
}

struct Answer {
    bool marked = false; // '=' rather than '~'
    bool hasWeight = false;
    double weight = 0;
    QString text; // escaped, feedback removed
};

enum class Kind { Choice, TrueFalse, Essay, Numerical, Matching, ShortAnswer, Broken };

struct AnswerBlock {
    Kind kind = Kind::Broken;
    bool isTrue = false;
    QList<Answer> answers;
    QString problem;
};

AnswerBlock ReadAnswers(const QString &content)
{
    AnswerBlock block;
    QString body = content;
    const qsizetype general = FindUnescaped(body, u"####");
    if (general >= 0)
        body.truncate(general);
    const QString trimmed = body.trimmed();
    if (trimmed.isEmpty()) {
        block.kind = Kind::Essay;
        return block;
    }
    const qsizetype feedback = FindUnescaped(trimmed, u'#');
    const QString head = (feedback < 0 ? trimmed : trimmed.left(feedback)).trimmed().toUpper();
    if (head == u"T" || head == u"TRUE" || head == u"F" || head == u"FALSE") {
        block.kind = Kind::TrueFalse;
        block.isTrue = head.startsWith(u'T');
        return block;
    }
    if (trimmed.startsWith(u'#')) {
        block.kind = Kind::Numerical;
        return block;
    }
    const bool hasTilde = FindUnescaped(trimmed, u'~') >= 0;
    const bool hasEquals = FindUnescaped(trimmed, u'=') >= 0;
    if (!hasTilde) {
        block.kind =
            hasEquals && FindUnescaped(trimmed, u"->") >= 0 ? Kind::Matching : Kind::ShortAnswer;
        return block;
    }

    // Answers start at each unescaped '=' or '~'.
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed.at(i) == u'\\' && i + 1 < trimmed.size() && IsEscapable(trimmed.at(i + 1))) {
            ++i;
            continue;
        }
        if (trimmed.at(i) == u'=' || trimmed.at(i) == u'~')
            starts << i;
    }
    if (starts.first() != 0) {
        block.problem = u"text before the first answer in the braces: \""_s +
                        trimmed.left(starts.first()).trimmed().left(60) + u'"';
        return block;
    }
    for (qsizetype k = 0; k < starts.size(); ++k) {
        const qsizetype end = k + 1 < starts.size() ? starts.at(k + 1) : trimmed.size();
        Answer answer;
        answer.marked = trimmed.at(starts.at(k)) == u'=';
        QString part = trimmed.mid(starts.at(k) + 1, end - starts.at(k) - 1);
        const QString lead = part.trimmed();
        if (lead.startsWith(u'%')) {
            const qsizetype close = lead.indexOf(u'%', 1);
            bool ok = false;
            const double weight = close < 0 ? 0 : lead.mid(1, close - 1).toDouble(&ok);
            if (!ok || weight < -100 || weight > 100) {
                block.problem = u"answer "_s + QString::number(k + 1) +
                                u": the weight must be a number from -100 to 100 between two %"_s;
                return block;
            }
            answer.hasWeight = true;
            answer.weight = weight;
            part = lead.mid(close + 1);
        }
        const qsizetype hash = FindUnescaped(part, u'#');
        answer.text = hash < 0 ? part : part.left(hash);
        block.answers << answer;
    }
    block.kind = Kind::Choice;
    return block;
}

QString KindName(Kind kind)
{
    switch (kind) {
    case Kind::Essay:
        return u"an essay question"_s;
    case Kind::Numerical:
        return u"a numerical question"_s;
    case Kind::Matching:
        return u"a matching question"_s;
    case Kind::ShortAnswer:
        return u"a short-answer question"_s;
    default:
        return QString();
    }
}

void ReadQuestion(const QString &block, TExchangeQuestion &question)
{
    QString rest = block.trimmed();
    if (rest.startsWith(u"::")) {
        const qsizetype close = FindUnescaped(rest, u"::", 2);
        if (close >= 0) {
            question.title = Unescape(rest.mid(2, close - 2)).replace(HardBreak, u' ').trimmed();
            rest = rest.mid(close + 2);
        }
    }
    const Format format = TakeFormat(rest, Format::Moodle);

    const qsizetype open = FindUnescaped(rest, u'{');
    if (open < 0) {
        question.skipReason = u"a description, without answers, is not a question of a test"_s;
        return;
    }
    const qsizetype close = FindUnescaped(rest, u'}', open + 1);
    if (close < 0) {
        question.skipReason = u"the answers' '{' has no '}'"_s;
        return;
    }
    if (FindUnescaped(rest, u'{', close + 1) >= 0) {
        question.skipReason = u"more than one set of answers in braces"_s;
        return;
    }
    const QString before = rest.left(open).trimmed();
    QString after = rest.mid(close + 1).trimmed();
    if (after.startsWith(u"//"))
        after.clear();

    const AnswerBlock answers = ReadAnswers(rest.mid(open + 1, close - open - 1));
    if (!answers.problem.isEmpty()) {
        question.skipReason = answers.problem;
        return;
    }
    if (answers.kind != Kind::Choice && answers.kind != Kind::TrueFalse) {
        question.skipReason = KindName(answers.kind) + u": only multiple-choice and true/false "
                                                       u"questions can be imported"_s;
        return;
    }

    // The text, with "_____" where the answers stood when text follows them.
    const QString rawText =
        after.isEmpty() ? before
                        : (before.isEmpty() ? QString() : before + u' ') + u"_____ "_s + after;
    const GiftText text = ConvertText(rawText, format);
    if (!text.problem.isEmpty()) {
        question.skipReason = text.problem;
        return;
    }
    question.values.TextCZ = text.text.cz;
    question.values.TextEN = text.text.en;
    question.pictures = text.pictures;

    if (answers.kind == Kind::TrueFalse) {
        question.values.AnswersCZ[0] = TrueTextCZ.toString();
        question.values.AnswersCZ[1] = FalseTextCZ.toString();
        question.values.AnswersEN[0] = TrueTextEN.toString();
        question.values.AnswersEN[1] = FalseTextEN.toString();
        question.values.Correct[0] = answers.isTrue;
        question.values.Correct[1] = !answers.isTrue;
        return;
    }
    if (answers.answers.size() > QuestionSlots) {
        question.skipReason = QString::number(answers.answers.size()) +
                              u" answers, more than the 6 a question can hold"_s;
        return;
    }
    for (qsizetype k = 0; k < answers.answers.size(); ++k) {
        const Answer &answer = answers.answers.at(k);
        QString raw = answer.text;
        const Format answerFormat = TakeFormat(raw, format);
        const GiftText converted = ConvertText(raw, answerFormat);
        if (!converted.problem.isEmpty() || !converted.pictures.isEmpty()) {
            question.skipReason = u"answer ("_s + QChar(u'a' + int(k)) +
                                  u") holds a picture, which an answer cannot show"_s;
            return;
        }
        question.values.AnswersCZ[size_t(k)] = converted.text.cz;
        question.values.AnswersEN[size_t(k)] = converted.text.en;
        question.values.Correct[size_t(k)] = answer.hasWeight ? answer.weight > 0 : answer.marked;
    }
}

QString DecodeInput(const QByteArray &bytes, QStringList &warnings)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        warnings << u"the file is not UTF-8: read as Windows-1250"_s;
        text = DecodeWindows1250(body);
    }
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

TExchangeDocument ReadGift(const QByteArray &bytes)
{
    TExchangeDocument document;
    const QString text = DecodeInput(bytes, document.warnings);

    // Comment lines go first; blank lines then part the questions.
    QStringList blocks;
    QString current;
    const auto endBlock = [&] {
        if (!current.trimmed().isEmpty())
            blocks << current;
        current.clear();
    };
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u"//"))
            continue;
        if (trimmed.isEmpty()) {
            endBlock();
            continue;
        }
        if (current.isEmpty() && trimmed.startsWith(u"$CATEGORY:"))
            continue;
        current += line + u'\n';
    }
    endBlock();

    int position = 0;
    for (const QString &block : blocks) {
        if (position == MaxTestQuestions) {
            document.warnings << u"more than "_s + QString::number(MaxTestQuestions) +
                                     u" questions: the rest is not read"_s;
            break;
        }
        TExchangeQuestion question;
        question.position = ++position;
        ReadQuestion(block, question);
        document.questions << question;
    }
    return document;
}

QString GiftEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u"\\n"_s;
        } else if (c != u'n' && IsEscapable(c)) {
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

TExportResult WriteGift(const QList<TExportQuestion> &questions, bool english)
{
    TExportResult result;
    const QString language = english ? u"English"_s : u"Czech"_s;
    QString out;
    for (const TExportQuestion &question : questions) {
        const TQuestionValues &values = question.values;
        const QString label = QuestionLabel(question.number);
        const QList<int> filled = FilledAnswers(values, false, english);
        const QString reason = ExportSkipReason(values, filled, language);
        if (!reason.isEmpty()) {
            result.reports << label + u": skipped: "_s + reason;
            ++result.skipped;
            continue;
        }
        int pictures = 0;
        for (const QString &image : values.Images)
            pictures += !image.isEmpty();
        if (pictures > 0)
            result.reports << label + u": "_s + QString::number(pictures) +
                                  (pictures == 1 ? u" picture"_s : u" pictures"_s) +
                                  u" left out: GIFT cannot carry pictures"_s;

        int correct = 0;
        for (int i : filled)
            correct += values.Correct[size_t(i)];
        // One correct answer among wrong ones is "=right ~wrong"; otherwise every answer gets
        // its weight, and a '~' keeps a question whose answers are all correct from reading
        // as a short-answer question.
        // An answer whose text begins with '%' would read as a weight after a bare '=' or '~':
        // written after a weight of its own, it reads as text.
        bool leadingPercent = false;
        for (int i : filled)
            leadingPercent = leadingPercent ||
                             (english ? values.AnswersEN[size_t(i)] : values.AnswersCZ[size_t(i)])
                                 .trimmed()
                                 .startsWith(u'%');
        const bool single = correct == 1 && filled.size() > 1 && !leadingPercent;
        const QString text = english ? values.TextEN : values.TextCZ;
        out += u"::Q"_s + QString::number(question.number) + u"::"_s +
               (text.isEmpty() ? u" "_s : u" [plain] "_s + GiftEscape(text) + u' ') + u"{\n"_s;
        for (int i : filled) {
            const bool right = values.Correct[size_t(i)];
            QString mark;
            if (single)
                mark = right ? u"="_s : u"~"_s;
            else
                mark = u"~%"_s +
                       (right ? CorrectFraction(correct)
                              : WrongFraction(correct, int(filled.size()))) +
                       u'%';
            out += mark +
                   GiftEscape(english ? values.AnswersEN[size_t(i)] : values.AnswersCZ[size_t(i)]) +
                   u'\n';
        }
        out += u"}\n\n"_s;
        ++result.exported;
    }
    result.data = out.toUtf8();
    return result;
}
