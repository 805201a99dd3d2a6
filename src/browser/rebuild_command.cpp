#include "browser/rebuild_command.h"

#include "authoring/reference_build.h"
#include "core/language_table.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/support_unit.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// A message box holds the first problems; the rest are for tavik-data build to list.
constexpr qsizetype ProblemsShown = 15;

QString Text(QStringView name)
{
    return LanguageText(MainFormName, name, Language);
}

void Tell(MsgType type, const QString &text)
{
    MessageRequest request;
    request.text = text;
    request.type = type;
    appShell().showMessage(request);
}

} // namespace

bool RebuildDataFromSource(QWidget *parent)
{
    QString source = ReadAuthoringSourceSetting(SettingsReadPaths());
    if (source.isEmpty() || !QFileInfo(source + u"/contents.txt"_s).isFile()) {
        FileDialogRequest request;
        request.parent = parent;
        request.title = Text(u"RebuildChoose");
        request.directory = source;
        request.filter = Text(u"RebuildFilter");
        const QString chosen = appShell().getOpenFileName(request);
        if (chosen.isEmpty())
            return false;
        source = QFileInfo(chosen).absolutePath();
    }
    QString data = DataDir();
    data.replace(u'\\', u'/');
    while (data.endsWith(u'/'))
        data.chop(1);
    const tavik::BuildSummary summary =
        tavik::BuildReference(source, data, tavik::DefaultBuildCacheFolder());
    const QString shownSource = QDir::toNativeSeparators(source);
    if (!summary.failure.isEmpty()) {
        Tell(MsgType::Error, Text(u"RebuildFailed").arg(shownSource, summary.failure));
        return false;
    }
    if (!summary.problems.isEmpty()) {
        QStringList lines;
        for (qsizetype i = 0; i < std::min(summary.problems.size(), ProblemsShown); ++i)
            lines << tavik::ProblemLine(source, summary.problems.at(i));
        if (summary.problems.size() > ProblemsShown)
            lines << Text(u"RebuildMore").arg(summary.problems.size() - ProblemsShown);
        Tell(MsgType::Error, Text(u"RebuildProblems").arg(shownSource, lines.join(u'\n')));
        return false;
    }
    (void)WriteAuthoringSourceSetting(SettingsFilePath(), source);
    Tell(MsgType::Information,
         Text(u"RebuildDone")
             .arg(shownSource, QString::number(summary.topics), QString::number(summary.pages)));
    return true;
}
