#include "exchange/import_plan.h"

#include "exchange/closest_form.h"
#include "jpeg/jpeg_loader.h"
#include "jpeg/jpeg_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// A picture shown 200 pixels wide needs nothing near this; it bounds what a hostile file can
// make us allocate for the conversion (a 4-byte and a 3-byte copy).
constexpr qint64 MaxConvertedPixels = 16LL * 1000 * 1000;

QString FirstUnencodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QByteArray bytes;
        if (character == u"\0"_s || !EncodeWindows1250(character, bytes)) {
            const char32_t code = character.size() == 2
                                      ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                      : char32_t(character.at(0).unicode());
            const bool printable = character.at(0).isPrint() || character.size() == 2;
            return u"character U+"_s +
                   QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0') +
                   (printable ? u" '"_s + character + u'\'' : QString());
        }
        i += length;
    }
    return QString();
}

QString FieldText(const TQuestionValues &values, const TQuestionField &field)
{
    const size_t i = size_t(qMax(1, field.element) - 1);
    switch (field.kind) {
    case TQuestionField::TextCZ:
        return values.TextCZ;
    case TQuestionField::TextEN:
        return values.TextEN;
    case TQuestionField::Image:
        return values.Images[i];
    case TQuestionField::AnswerCZ:
        return values.AnswersCZ[i];
    case TQuestionField::AnswerEN:
        return values.AnswersEN[i];
    }
    return QString();
}

// Why the values do not fit a record exactly, naming the field; empty when they do.
QString LimitProblem(const TQuestionValues &values)
{
    TQuestionRecord record{};
    TQuestionBuildReport report;
    if (BuildQuestionRecord(values, record, &report) && report.clean())
        return QString();
    for (const TQuestionField &field : report.unencodable) {
        const QString text = FieldText(values, field);
        return u"field \""_s + QuestionFieldName(field) + u"\": "_s +
               (text.contains(QChar(u'\0'))
                    ? u"a zero character would end the text there"_s
                    : FirstUnencodable(text) + u" cannot be written in Windows-1250"_s);
    }
    for (const TQuestionField &field : report.cut) {
        QByteArray bytes;
        (void)EncodeWindows1250(FieldText(values, field), bytes);
        const bool name = field.kind == TQuestionField::Image;
        return u"field \""_s + QuestionFieldName(field) + u"\": "_s +
               QString::number(bytes.size()) + u" bytes in Windows-1250, more than the "_s +
               (name ? u"255 a picture's name can hold"_s : u"1000 a text can hold"_s);
    }
    return u"cannot be stored"_s;
}

} // namespace

TJpegPicture PictureAsJpeg(const QByteArray &data)
{
    TJpegPicture result;
    if (data.isEmpty()) {
        result.error = u"the picture is empty"_s;
        return result;
    }
    if (data.startsWith("\xFF\xD8")) {
        // Kept as it is, once the program's own loader has shown it can decode it.
        const JpegResult decoded = DecodeJpegForSlot(data);
        if (decoded.ok())
            result.jpeg = data;
        else
            result.error = u"the JPEG picture cannot be decoded: "_s + decoded.error;
        return result;
    }
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxConvertedPixels) {
        result.error =
            u"the picture is too large: %1 × %2 pixels"_s.arg(size.width()).arg(size.height());
        return result;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        result.error = u"the picture cannot be decoded: "_s + reader.errorString();
        return result;
    }
    const JpegEncodeResult encoded = EncodeJpeg(image);
    if (!encoded.ok()) {
        result.error = u"the picture cannot be converted to JPEG: "_s + encoded.error;
        return result;
    }
    result.jpeg = encoded.data;
    return result;
}

QString SafeFileName(const QString &name, int length, const QString &fallback)
{
    QString safe;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool plain = c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-' || c == u'_');
        const QChar out = plain ? c : QChar(u'_');
        if (out == u'_' && safe.endsWith(u'_'))
            continue;
        safe += out;
    }
    while (safe.startsWith(u'_') || safe.startsWith(u'-'))
        safe.remove(0, 1);
    safe.truncate(length);
    while (safe.endsWith(u'_'))
        safe.chop(1);
    return safe.isEmpty() ? fallback : safe;
}

QString PictureFolderOf(const QString &testFileName)
{
    QString base = testFileName.section(u'/', -1);
    if (base.endsWith(u".tkt", Qt::CaseInsensitive))
        base.chop(4);
    return SafeFileName(base, 60, u"test"_s);
}

TImportPlan PlanImport(const TExchangeDocument &document, const QString &folder, TImportKeeps keeps)
{
    TImportPlan plan;
    // Room for every record at once: a vector that grows by doubling holds the old records
    // and their copy together (20,000 questions, 311 MB of records, peaked at 585 MB).
    const size_t room = size_t(std::min<qsizetype>(document.questions.size(), MaxTestQuestions));
    if (keeps == TImportKeeps::Records)
        plan.test.reserve(room);
    else
        plan.values.reserve(room);
    QSet<QString> used; // lower case, so that no two differ only in case
    for (const TExchangeQuestion &question : document.questions) {
        const QString label = QuestionLabel(question.position, question.title);
        if (!question.skipReason.isEmpty()) {
            plan.skipped << label + u": "_s + question.skipReason;
            continue;
        }
        if (question.pictures.size() > QuestionSlots) {
            plan.skipped << label + u": "_s + QString::number(question.pictures.size()) +
                                u" pictures, more than the 6 a question can hold"_s;
            continue;
        }
        TQuestionValues values = question.values;
        QList<TImportPicture> pictures;
        QString problem;
        for (qsizetype k = 0; k < question.pictures.size() && problem.isEmpty(); ++k) {
            const TExchangePicture &picture = question.pictures.at(k);
            const TJpegPicture jpeg = PictureAsJpeg(picture.data);
            if (!jpeg.jpeg.isEmpty()) {
                QString base = picture.name.section(u'/', -1);
                if (base.contains(u'.'))
                    base = base.section(u'.', 0, -2);
                const QString stem = u"q"_s + QString::number(question.position) + u'-' +
                                     SafeFileName(base, 40, QString::number(k + 1));
                QString name = stem;
                for (int n = 2; used.contains(name.toLower()); ++n)
                    name = stem + u'-' + QString::number(n);
                used.insert(name.toLower());
                values.Images[size_t(k)] = folder + u'/' + name + u".jpg"_s;
                pictures << TImportPicture{values.Images[size_t(k)], jpeg.jpeg};
            } else {
                problem = u"picture "_s + QString::number(k + 1) + u" \""_s + picture.name +
                          u"\": "_s + jpeg.error;
            }
        }
        const QStringList replacements = ReplaceForWindows1250(values);
        if (problem.isEmpty())
            problem = LimitProblem(values);
        if (!problem.isEmpty()) {
            plan.skipped << label + u": "_s + problem;
            continue;
        }
        TQuestionRecord record{};
        if (!BuildQuestionRecord(values, record)) {
            plan.skipped << label + u": cannot be stored"_s;
            continue;
        }
        if (keeps == TImportKeeps::Records)
            plan.test.push_back(record);
        else
            plan.values.push_back(std::move(values));
        plan.pictures << pictures;
        if (!replacements.isEmpty())
            plan.replaced << label + u": characters replaced: "_s + replacements.join(u"; "_s);
    }
    return plan;
}
