/*
 * Prints the topics of a contents file as nested JSON or as an indented list with page counts.
 * Both forms come from a single read of the file, whose result owns the nodes. JSON is built by
 * recursion over the children, while the list first walks the whole tree to collect line heads and
 * their width, then prints them with the counts. A missing file or a failed read ends in
 * ExitFileError before any output.
 */
#include "tree_command.h"

#include "contents/contents.h"
#include "json_text.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

// Returns the object without a final line end, so that the caller can put a comma or a closing
// bracket after it. A node at indent 2 has its keys at 4 and its child objects at 6.
QByteArray NodeToJson(const ContentsNode &node, int indent)
{
    const TNodeRecord &r = node.record;
    const QByteArray pad(indent, ' ');
    const QByteArray inner = pad + "  ";
    QByteArray json = pad + "{\n";
    json += inner + "\"IndexName\": " + JsonString(r.IndexName) + ",\n";
    json += inner + "\"CaptionCZ\": " + JsonString(r.CaptionCZ) + ",\n";
    json += inner + "\"CaptionEN\": " + JsonString(r.CaptionEN) + ",\n";
    const std::pair<const char *, qint32> counts[] = {{"docsX", r.docsX}, {"docsA", r.docsA},
                                                      {"docsB", r.docsB}, {"docsC", r.docsC},
                                                      {"docsD", r.docsD}, {"docsE", r.docsE}};
    // The comma after every count is right because "children" always follows, even when it is
    // empty.
    for (const auto &[key, value] : counts)
        json += inner + '"' + key + "\": " + QByteArray::number(value) + ",\n";
    json += inner + "\"children\": [";
    for (size_t i = 0; i < node.children.size(); ++i)
        json += (i ? ",\n" : "\n") + NodeToJson(*node.children[i], indent + 4);
    if (node.children.empty())
        json += "]\n";
    else
        json += "\n" + inner + "]\n";
    return json + pad + '}';
}

} // namespace

int TreeCommand(const TreeOptions &options, const Console &console)
{
    const QString path = QDir(options.dataDir).filePath(options.contentsName);
    if (!QFileInfo::exists(path)) {
        console.error(ToolName + u": contents file not found: "_s + QDir::toNativeSeparators(path));
        return ExitFileError;
    }
    // Must stay alive until the last line is printed: the list below keeps pointers into its
    // nodes.
    const ContentsReadResult read = ReadContentsFile(path, options.language, options.dataDir);
    if (!read.ok) {
        console.error(ToolName + u": "_s + read.errorText);
        return ExitFileError;
    }

    if (options.json) {
        QByteArray json = "[";
        for (size_t i = 0; i < read.topics.size(); ++i)
            json += (i ? ",\n" : "\n") + NodeToJson(*read.topics[i], 2);
        json += read.topics.empty() ? "]\n" : "\n]\n";
        console.printRaw(json);
        return ExitOk;
    }

    // One line a topic, indented by depth, the six counts in aligned columns. Captions and
    // index names are a file's text: controls are shown escaped, and the columns line up only
    // up to a width, so that one runaway caption does not pad every line to its length.
    constexpr qsizetype MaxAlignedWidth = 60;
    QStringList heads;
    // Filled together with heads, so the same index in both means the same topic.
    QList<const TNodeRecord *> records;
    qsizetype width = 0;
    ForEachNode(read.topics, [&](const ContentsNode &node, int depth) {
        const TNodeRecord &r = node.record;
        // A language other than Czech takes the English caption. The JSON form has both captions
        // and does not depend on this choice.
        const QString caption = options.language == langCzech ? r.CaptionCZ : r.CaptionEN;
        // Top-level topics are at depth 1 and get no indent; depth 3 gets 2 * (3 - 1) = 4 spaces.
        // The indent counts towards the width measured below.
        heads << QString(2 * (depth - 1), u' ') + TerminalText(caption) + u" ["_s +
                     TerminalText(r.IndexName) + u']';
        records << &r;
        // Heads of 20, 45 and 80 characters give a width of 45. The one of 80 is still printed in
        // full, and only its own counts move right.
        if (heads.last().size() <= MaxAlignedWidth)
            width = qMax(width, heads.last().size());
    });
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const TNodeRecord &r = *records.at(i);
        QString line = heads.at(i).leftJustified(width + 2);
        const std::pair<QChar, qint32> counts[] = {{u'X', r.docsX}, {u'A', r.docsA},
                                                   {u'B', r.docsB}, {u'C', r.docsC},
                                                   {u'D', r.docsD}, {u'E', r.docsE}};
        // A count of 3 is padded to two places, giving "X  3". From 100 on, a count shifts those
        // after it on that line.
        for (const auto &[letter, count] : counts)
            line += u"  "_s + letter + u' ' + QString::number(count).rightJustified(2);
        console.print(line);
    }
    return ExitOk;
}
