#include "exchange/export_question.h"

#include "fileio/regular_file.h"
#include "jpeg/jpeg_loader.h"
#include "testinglogic/testing_logic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// The system's reason alone: the report names the picture already.
QString SystemReason(const tavik::OpenResult &opened, const QFile &file)
{
    const QString prefix = QDir::toNativeSeparators(file.fileName()) + u": "_s;
    return opened.errorText.startsWith(prefix) ? opened.errorText.mid(prefix.size())
                                               : opened.errorText;
}

} // namespace

QList<TExportQuestion> ExportQuestions(const daTest &test, const QString &dataDir,
                                       bool withPictures, QStringList &reports)
{
    QList<TExportQuestion> questions;
    questions.reserve(qsizetype(test.size()));
    // A picture goes out only when it is a regular file inside the data folder once every
    // link is resolved, as the windows show it: a link in a received folder must not carry
    // some other file of the sender's machine to a learning platform.
    const TImageLocator locator(dataDir);
    for (size_t q = 0; q < test.size(); ++q) {
        TExportQuestion question;
        question.number = int(q + 1);
        question.values = QuestionValuesFromRecord(test[q]);
        if (withPictures) {
            for (int slot = 0; slot < QuestionSlots; ++slot) {
                const QString name = question.values.Images[size_t(slot)];
                if (name.isEmpty())
                    continue;
                const QString about = QuestionLabel(question.number) + u": picture "_s +
                                      QString::number(slot + 1) + u" \""_s + name + u"\" ";
                const TImageLocation location = locator.locate(name);
                switch (location.status) {
                case TImageLocation::NoName:
                case TImageLocation::Present:
                    break;
                case TImageLocation::NameLeaves:
                    reports << about + u"leaves the data folder: not exported"_s;
                    continue;
                case TImageLocation::Missing:
                    reports << about + u"not found: not exported"_s;
                    continue;
                case TImageLocation::LinkLeaves:
                    reports << about +
                                   u"is a link that leads out of the data folder: not exported"_s;
                    continue;
                }
                QFile file(location.path);
                if (const tavik::OpenResult opened = tavik::OpenRegularFile(file, JpegMaxFileBytes);
                    !opened.ok()) {
                    if (opened.failure == tavik::OpenFailure::TooLarge)
                        reports << about + u"larger than a picture can be: not exported"_s;
                    else if (opened.failure == tavik::OpenFailure::System)
                        reports << about + SystemReason(opened, file) + u": not exported"_s;
                    else
                        reports << about + u"not found: not exported"_s;
                    continue;
                }
                TExchangePicture picture;
                picture.name = QFileInfo(file.fileName()).fileName();
                picture.data = file.read(JpegMaxFileBytes);
                question.pictures << picture;
            }
        }
        questions << question;
    }
    return questions;
}

QList<int> FilledAnswers(const TQuestionValues &values, bool either, bool english)
{
    QList<int> filled;
    for (int i = 0; i < QuestionSlots; ++i) {
        const bool cz = !values.AnswersCZ[size_t(i)].isEmpty();
        const bool en = !values.AnswersEN[size_t(i)].isEmpty();
        if (either ? (cz || en) : (english ? en : cz))
            filled << i;
    }
    return filled;
}

QString ExportSkipReason(const TQuestionValues &values, const QList<int> &filled,
                         const QString &language)
{
    const QString in = language.isEmpty() ? QString() : u" in "_s + language;
    for (int i = 0; i < QuestionSlots; ++i) {
        if (values.Correct[size_t(i)] && !filled.contains(i))
            return u"correct answer ("_s + QChar(u'a' + i) + u") has no text"_s + in;
    }
    if (filled.isEmpty())
        return u"no answers"_s + in;
    for (int i : filled) {
        if (values.Correct[size_t(i)])
            return QString();
    }
    return u"no correct answer"_s;
}
