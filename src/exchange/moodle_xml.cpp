#include "exchange/moodle_xml.h"

#include "exchange/markup.h"

#include <QBuffer>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace
{

constexpr QStringView PluginFile = u"@@PLUGINFILE@@/";
// Elements nested inside a <text>: editors write a handful; a text nested deeper is refused
// rather than walked (the reader keeps no stack of its own for them).
constexpr int MaxTextNesting = 64;

// The file-name part of a path in the file ("sub/name.png" → "name.png").
QString FileNameOf(const QString &path)
{
    return path.section(u'/', -1);
}

struct XmlFile {
    QString name; // path and name as the text refers to it: "/sub/name.png" → "sub/name.png"
    QByteArray data;
    bool decoded = false;
};

struct XmlText {
    QString text;
    QString format = u"html"_s;
    QList<XmlFile> files;
    bool tooDeep = false; // its <text> nests elements deeper than MaxTextNesting
};

struct XmlAnswer {
    double fraction = 0;
    bool fractionOk = true;
    XmlText text;
};

struct XmlQuestion {
    QString type;
    QString name;
    XmlText questionText;
    QList<XmlAnswer> answers;
    QString imageName;    // the older <image>
    QByteArray imageData; // and its <image_base64>
    bool imageDataOk = true;
    bool tooDeep = false; // one of its texts nests too deep
};

// The text of the element the reader stands on with that of the elements inside it, as
// readElementText(IncludeChildElements) gives it, but in a loop: Qt's recursion would run out
// of stack on a deeply nested input. False when elements nest deeper than MaxTextNesting;
// the reader then stands on the element's end all the same.
bool ReadNestedText(QXmlStreamReader &xml, QString &text)
{
    int depth = 0;
    bool tooDeep = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (!tooDeep)
                text += xml.text();
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > MaxTextNesting) {
                tooDeep = true;
                text.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 0)
                return !tooDeep;
            break;
        default:
            break;
        }
    }
    return !tooDeep;
}

// Reads the <text> and <file> children of the element the reader stands on.
XmlText ReadTextElement(QXmlStreamReader &xml)
{
    XmlText text;
    const QString format = xml.attributes().value(QLatin1StringView("format")).toString();
    if (!format.isEmpty())
        text.format = format;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text") {
            text.text.clear();
            text.tooDeep = !ReadNestedText(xml, text.text) || text.tooDeep;
        } else if (xml.name() == u"file") {
            XmlFile file;
            QString path = xml.attributes().value(QLatin1StringView("path")).toString();
            if (!path.endsWith(u'/'))
                path += u'/';
            while (path.startsWith(u'/'))
                path.remove(0, 1);
            file.name = path + xml.attributes().value(QLatin1StringView("name")).toString();
            const bool base64 = xml.attributes()
                                    .value(QLatin1StringView("encoding"))
                                    .compare(u"base64", Qt::CaseInsensitive) == 0;
            const QString encoded = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (base64)
                file.decoded = DecodeBase64(encoded, file.data);
            text.files << file;
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

XmlQuestion ReadQuestionElement(QXmlStreamReader &xml)
{
    XmlQuestion question;
    question.type = xml.attributes().value(QLatin1StringView("type")).toString();
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"name") {
            const XmlText text = ReadTextElement(xml);
            question.name = text.text;
            question.tooDeep = question.tooDeep || text.tooDeep;
        } else if (name == u"questiontext") {
            question.questionText = ReadTextElement(xml);
            question.tooDeep = question.tooDeep || question.questionText.tooDeep;
        } else if (name == u"answer") {
            XmlAnswer answer;
            const QString fraction =
                xml.attributes().value(QLatin1StringView("fraction")).toString();
            answer.fraction = fraction.toDouble(&answer.fractionOk);
            answer.fractionOk = answer.fractionOk || fraction.isEmpty();
            answer.text = ReadTextElement(xml);
            question.tooDeep = question.tooDeep || answer.text.tooDeep;
            question.answers << answer;
        } else if (name == u"image") {
            question.imageName = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (name == u"image_base64") {
            question.imageDataOk = DecodeBase64(
                xml.readElementText(QXmlStreamReader::SkipChildElements), question.imageData);
        } else {
            xml.skipCurrentElement();
        }
    }
    return question;
}

// The plain text of a Moodle text in its format, in both languages.
TLanguagePair PlainOf(const XmlText &text)
{
    const TLanguagePair pair = SplitLanguages(text.text);
    const auto side = [&text](const QString &part) {
        if (text.format == u"html")
            return HtmlToPlainText(part);
        QString plain = part.trimmed();
        plain.replace(u"\r\n"_s, u"\n"_s);
        plain.replace(u'\r', u'\n');
        plain.replace(u"\n"_s, u"\r\n"_s);
        return plain;
    };
    return {side(pair.cz), side(pair.en)};
}

bool HoldsImages(const XmlText &text)
{
    return text.format != u"plain_text" && !ImageSources(text.text).isEmpty();
}

void ConvertQuestion(const XmlQuestion &xml, TExchangeQuestion &question)
{
    question.title = HtmlToPlainText(xml.name);
    if (xml.tooDeep) {
        question.skipReason =
            u"a text nests elements more than "_s + QString::number(MaxTextNesting) + u" deep"_s;
        return;
    }
    if (xml.type != u"multichoice" && xml.type != u"truefalse") {
        question.skipReason = u"a question of type \""_s + xml.type +
                              u"\": only multichoice and truefalse can be imported"_s;
        return;
    }
    const TLanguagePair text = PlainOf(xml.questionText);
    question.values.TextCZ = text.cz;
    question.values.TextEN = text.en;

    // Pictures, in the order the text shows them; each file once.
    QSet<QString> taken;
    if (xml.questionText.format != u"plain_text") {
        for (const QString &src : ImageSources(xml.questionText.text)) {
            TExchangePicture picture;
            if (PictureFromDataUri(src, picture)) {
                question.pictures << picture;
                continue;
            }
            if (!src.startsWith(PluginFile)) {
                question.skipReason = u"picture \""_s + src.left(80) + u"\" is not in the file"_s;
                return;
            }
            const QString name =
                QUrl::fromPercentEncoding(src.mid(PluginFile.size()).toUtf8()).section(u'?', 0, 0);
            if (taken.contains(name))
                continue;
            taken.insert(name);
            const XmlFile *found = nullptr;
            for (const XmlFile &file : xml.questionText.files) {
                if (file.name == name)
                    found = &file;
            }
            if (!found) {
                question.skipReason = u"picture \""_s + name + u"\" is not in the file"_s;
                return;
            }
            if (!found->decoded) {
                question.skipReason = u"picture \""_s + name + u"\" is not in base64"_s;
                return;
            }
            question.pictures << TExchangePicture{FileNameOf(name), found->data};
        }
    }
    if (!xml.imageData.isEmpty() || !xml.imageDataOk) {
        if (!xml.imageDataOk) {
            question.skipReason = u"picture \""_s + xml.imageName + u"\" is not in base64"_s;
            return;
        }
        question.pictures << TExchangePicture{FileNameOf(xml.imageName), xml.imageData};
    } else if (!xml.imageName.trimmed().isEmpty()) {
        question.skipReason = u"picture \""_s + xml.imageName + u"\" is not in the file"_s;
        return;
    }

    if (xml.type == u"truefalse") {
        bool isTrue = false;
        bool found = false;
        for (qsizetype k = 0; k < xml.answers.size(); ++k) {
            const QString answer = HtmlToPlainText(xml.answers.at(k).text.text).trimmed().toLower();
            const bool trueAnswer = answer == u"true" || (answer != u"false" && k == 0);
            if (trueAnswer && xml.answers.at(k).fraction > 0) {
                isTrue = true;
                found = true;
            } else if (!trueAnswer && xml.answers.at(k).fraction > 0) {
                found = true;
            }
        }
        if (!found) {
            question.skipReason = u"a true/false question without its correct answer"_s;
            return;
        }
        question.values.AnswersCZ[0] = TrueTextCZ.toString();
        question.values.AnswersCZ[1] = FalseTextCZ.toString();
        question.values.AnswersEN[0] = TrueTextEN.toString();
        question.values.AnswersEN[1] = FalseTextEN.toString();
        question.values.Correct[0] = isTrue;
        question.values.Correct[1] = !isTrue;
        return;
    }

    int slot = 0;
    for (qsizetype k = 0; k < xml.answers.size(); ++k) {
        const XmlAnswer &answer = xml.answers.at(k);
        const QString letter = u"answer "_s + QString::number(k + 1);
        if (!answer.fractionOk) {
            question.skipReason = letter + u": the fraction is not a number"_s;
            return;
        }
        if (HoldsImages(answer.text)) {
            question.skipReason = letter + u" holds a picture, which an answer cannot show"_s;
            return;
        }
        const TLanguagePair texts = PlainOf(answer.text);
        if (texts.cz.isEmpty() && texts.en.isEmpty())
            continue; // Moodle leaves empty answers out too
        if (slot == QuestionSlots) {
            question.skipReason = u"more than the 6 answers a question can hold"_s;
            return;
        }
        question.values.AnswersCZ[size_t(slot)] = texts.cz;
        question.values.AnswersEN[size_t(slot)] = texts.en;
        question.values.Correct[size_t(slot)] = answer.fraction > 0;
        ++slot;
    }
}

} // namespace

TExchangeDocument ReadMoodleXml(const QByteArray &bytes)
{
    TExchangeDocument document;
    // Read through a device: given the bytes themselves, the reader decodes all of them into
    // one string first, twice their size again (a 300 MB file peaked at 1.45 GB).
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&buffer);
    int position = 0;
    if (xml.readNextStartElement()) {
        if (xml.name() != u"quiz") {
            document.error =
                u"not Moodle XML: the document is <"_s + xml.name().toString() + u">, not <quiz>"_s;
            return document;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"question") {
                xml.skipCurrentElement();
                continue;
            }
            const XmlQuestion read = ReadQuestionElement(xml);
            if (xml.hasError())
                break;
            if (read.type == u"category")
                continue;
            if (position == MaxTestQuestions) {
                document.warnings << u"more than "_s + QString::number(MaxTestQuestions) +
                                         u" questions: the rest is not read"_s;
                break;
            }
            TExchangeQuestion question;
            question.position = ++position;
            ConvertQuestion(read, question);
            document.questions << question;
        }
    }
    if (xml.hasError()) {
        document.error = u"not well-formed XML at line "_s + QString::number(xml.lineNumber()) +
                         u", column "_s + QString::number(xml.columnNumber()) + u": "_s +
                         xml.errorString();
        document.questions.clear();
    }
    return document;
}

TExportResult WriteMoodleXml(const QList<TExportQuestion> &questions)
{
    TExportResult result;
    QXmlStreamWriter xml(&result.data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(u"quiz"_s);
    const auto textElement = [&xml](const QString &element, const QString &html) {
        xml.writeStartElement(element);
        xml.writeAttribute(u"format"_s, u"html"_s);
        xml.writeTextElement(u"text"_s, html);
        xml.writeEndElement();
    };
    // Both languages as multilang spans when they differ.
    const auto bilingual = [](const QString &cz, const QString &en) -> QString {
        if (cz == en)
            return PlainTextToHtml(cz);
        return u"<span lang=\"cs\" class=\"multilang\">"_s + PlainTextToHtml(cz) +
               u"</span><span lang=\"en\" class=\"multilang\">"_s + PlainTextToHtml(en) +
               u"</span>"_s;
    };

    for (const TExportQuestion &question : questions) {
        const TQuestionValues &values = question.values;
        const QList<int> filled = FilledAnswers(values, true);
        const QString reason = ExportSkipReason(values, filled);
        if (!reason.isEmpty()) {
            result.reports << QuestionLabel(question.number) + u": skipped: "_s + reason;
            ++result.skipped;
            continue;
        }
        int correct = 0;
        for (int i : filled)
            correct += values.Correct[size_t(i)];

        // Picture names unique within the question, each ending in .jpg for the platform.
        QStringList names;
        for (const TExchangePicture &picture : question.pictures) {
            QString base = picture.name;
            if (!base.endsWith(u".jpg", Qt::CaseInsensitive) &&
                !base.endsWith(u".jpeg", Qt::CaseInsensitive))
                base += u".jpg"_s;
            QString name = base;
            for (int n = 2; names.contains(name, Qt::CaseInsensitive); ++n)
                name = base.section(u'.', 0, -2) + u'-' + QString::number(n) + u'.' +
                       base.section(u'.', -1);
            names << name;
        }

        xml.writeStartElement(u"question"_s);
        xml.writeAttribute(u"type"_s, u"multichoice"_s);
        xml.writeStartElement(u"name"_s);
        xml.writeTextElement(u"text"_s, u"Q"_s + QString::number(question.number));
        xml.writeEndElement();

        QString html = u"<p>"_s + bilingual(values.TextCZ, values.TextEN) + u"</p>"_s;
        if (!names.isEmpty()) {
            html += u"<p>"_s;
            for (qsizetype k = 0; k < names.size(); ++k)
                html += (k ? u" "_s : QString()) + u"<img src=\""_s + PluginFile +
                        QString::fromUtf8(QUrl::toPercentEncoding(names.at(k))) + u"\" alt=\"("_s +
                        QChar(u'a' + int(k)) + u")\">"_s;
            html += u"</p>"_s;
        }
        xml.writeStartElement(u"questiontext"_s);
        xml.writeAttribute(u"format"_s, u"html"_s);
        xml.writeTextElement(u"text"_s, html);
        for (qsizetype k = 0; k < names.size(); ++k) {
            xml.writeStartElement(u"file"_s);
            xml.writeAttribute(u"name"_s, names.at(k));
            xml.writeAttribute(u"path"_s, u"/"_s);
            xml.writeAttribute(u"encoding"_s, u"base64"_s);
            xml.writeCharacters(QString::fromLatin1(question.pictures.at(k).data.toBase64()));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        textElement(u"generalfeedback"_s, QString());
        xml.writeTextElement(u"defaultgrade"_s, u"1"_s);
        xml.writeTextElement(u"penalty"_s, u"0.3333333"_s);
        xml.writeTextElement(u"hidden"_s, u"0"_s);
        xml.writeTextElement(u"single"_s, correct == 1 ? u"true"_s : u"false"_s);
        // Tavik shows the answers in their order.
        xml.writeTextElement(u"shuffleanswers"_s, u"false"_s);
        xml.writeTextElement(u"answernumbering"_s, u"abc"_s);
        for (int i : filled) {
            xml.writeStartElement(u"answer"_s);
            xml.writeAttribute(u"fraction"_s, values.Correct[size_t(i)]
                                                  ? CorrectFraction(correct)
                                                  : WrongFraction(correct, int(filled.size())));
            xml.writeAttribute(u"format"_s, u"html"_s);
            xml.writeTextElement(
                u"text"_s, bilingual(values.AnswersCZ[size_t(i)], values.AnswersEN[size_t(i)]));
            textElement(u"feedback"_s, QString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
        ++result.exported;
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (!result.data.endsWith('\n'))
        result.data += '\n';
    return result;
}
