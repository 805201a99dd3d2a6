#include "contents/session_memory.h"

#include "contents/panels.h"
#include "core/ini_text.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

constexpr QByteArrayView Section = "LastSession";
const std::array<QByteArray, 2> PanelGroups{"left", "right"};

struct KindEntry {
    TDocKind kind;
    QStringView name;
};
constexpr std::array<KindEntry, 7> Kinds{{{dk_info, u"info"},
                                          {dk_X, u"X"},
                                          {dk_A, u"A"},
                                          {dk_B, u"B"},
                                          {dk_C, u"C"},
                                          {dk_D, u"D"},
                                          {dk_E, u"E"}}};

std::optional<TDocKind> KindOf(const QString &name)
{
    for (const KindEntry &entry : Kinds) {
        if (entry.name == name)
            return entry.kind;
    }
    return std::nullopt;
}

} // namespace

QString KindName(TDocKind kind)
{
    for (const KindEntry &entry : Kinds) {
        if (entry.kind == kind)
            return entry.name.toString();
    }
    return QString();
}

SessionMemory ReadSessionMemory(const QStringList &iniPaths)
{
    SessionMemory memory;
    // The memory of one run, all from one file: mixing in keys of another run would make a
    // session that never was.
    IniText ini;
    for (const QString &path : iniPaths) {
        ini = ReadIniFile(path);
        if (!ini.keys(Section).isEmpty())
            break;
    }
    memory.present = !ini.keys(Section).isEmpty();
    if (!memory.present)
        return memory;
    const auto text = [&](const QByteArray &key) {
        return IniStringValue(ini.value(Section, key).value_or(QByteArray()));
    };
    bool ok = false;
    const int mode = text("workMode").toInt(&ok);
    memory.workMode = ok && mode >= 0 && mode <= 255 ? quint8(mode) : wm_one;
    memory.activePanel = text("activePanel");
    for (size_t side = 0; side < 2; ++side) {
        const QByteArray group = PanelGroups[side] + '\\';
        PanelMemory &panel = memory.panels[side];
        panel.topic = text(group + "topic");
        panel.kind = text(group + "kind");
        panel.page = text(group + "page").toInt(&ok);
        if (!ok)
            panel.page = -1; // unreadable: not a page of any kind
        panel.description = text(group + "description") == u"true";
        const double zoom = text(group + "zoom").toDouble(&ok);
        if (ok)
            panel.zoom = zoom;
    }
    memory.geometry = IniByteArrayValue(ini.value(Section, "geometry").value_or(QByteArray()));
    memory.contentsFile = text("contentsFile");
    return memory;
}

SessionMemory ReadSessionMemory(const QString &iniPath)
{
    return ReadSessionMemory(QStringList{iniPath});
}

bool WriteSessionMemory(const QString &iniPath, const SessionMemory &memory)
{
    // The keys as QSettings wrote them (a panel's keys in a group of their own), so that the
    // files of earlier versions read on.
    QList<std::pair<QByteArray, QByteArray>> values{
        {"workMode", QByteArray::number(memory.workMode)},
        {"activePanel", IniStringText(memory.activePanel)}};
    for (size_t side = 0; side < 2; ++side) {
        const PanelMemory &panel = memory.panels[side];
        const QByteArray group = PanelGroups[side] + '\\';
        values.append({group + "topic", IniStringText(panel.topic)});
        values.append({group + "kind", IniStringText(panel.kind)});
        values.append({group + "page", QByteArray::number(panel.page)});
        values.append({group + "description", panel.description ? "true" : "false"});
        if (panel.zoom)
            values.append({group + "zoom", IniStringText(QString::number(*panel.zoom, 'g', 4))});
    }
    if (!memory.geometry.isEmpty())
        values.append({"geometry", IniByteArrayText(memory.geometry)});
    if (!memory.contentsFile.isEmpty())
        values.append({"contentsFile", IniStringText(memory.contentsFile)});

    return EditIniFile(iniPath, [&](IniText &ini) {
        // The section is replaced: what this run does not remember goes.
        for (const QByteArray &key : ini.keys(Section)) {
            const bool kept = std::any_of(values.cbegin(), values.cend(), [&](const auto &value) {
                return SameIniKey(key, value.first);
            });
            if (!kept)
                ini.removeKey(Section, key);
        }
        for (const auto &[key, value] : values)
            ini.setValue(Section, key, value);
    });
}

PanelMemory RememberPanel(const TStateRecord &state, bool descriptionOn)
{
    PanelMemory memory;
    memory.description = descriptionOn;
    if (state.Node) {
        memory.topic = state.Node->IndexName;
        memory.kind = KindName(state.Kind);
        memory.page = state.Page;
    }
    return memory;
}

RestoredPanel RestorePanel(const PanelMemory &memory, const FindTopic &find)
{
    RestoredPanel restored;
    MakeEmpty(restored.state);
    restored.descriptionOn = memory.description;
    if (memory.zoom) {
        if (*memory.zoom >= MinZoom && *memory.zoom <= MaxZoom)
            restored.zoom = memory.zoom;
        else
            restored.dropped << u"zoom %1"_s.arg(*memory.zoom);
    }
    if (memory.topic.isEmpty())
        return restored;
    const TNodeRecord *node = find ? find(memory.topic) : nullptr;
    if (!node || node->IndexName == u"none") {
        restored.dropped << u"topic %1"_s.arg(memory.topic);
        return restored;
    }
    restored.state.Node = node;
    restored.state.Kind = dk_info;
    restored.state.Page = 0;
    const std::optional<TDocKind> kind = KindOf(memory.kind);
    // The kinds with pages are reached only when the topic has some; the main page always.
    if (!kind || (*kind != dk_info && PageCount(*node, *kind) <= 0)) {
        restored.dropped << u"kind %1"_s.arg(memory.kind);
        return restored;
    }
    restored.state.Kind = *kind;
    if (*kind == dk_info) {
        if (memory.page != 0)
            restored.dropped << u"page %1"_s.arg(memory.page);
        return restored;
    }
    if (memory.page < 0 || memory.page >= PageCount(*node, *kind))
        restored.dropped << u"page %1"_s.arg(memory.page);
    else
        restored.state.Page = memory.page;
    return restored;
}

quint8 RestoreWorkMode(const SessionMemory &memory, bool leftHasTopic, bool rightHasTopic)
{
    if (memory.workMode != wm_twoLeft && memory.workMode != wm_twoRight)
        return wm_one;
    if (!leftHasTopic || !rightHasTopic)
        return wm_one;
    if (memory.activePanel == u"right")
        return wm_twoRight;
    if (memory.activePanel == u"left")
        return wm_twoLeft;
    return memory.workMode;
}

std::optional<QRect> SavedNormalGeometry(const QByteArray &geometry)
{
    // QWidget::saveGeometry's layout: magic, version, frame geometry, normal geometry, ...
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    stream >> magic >> major >> minor >> frame >> normal;
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || !normal.isValid())
        return std::nullopt;
    return normal;
}

bool GeometryFitsScreens(const QByteArray &geometry, const QList<QRect> &screens)
{
    const std::optional<QRect> normal = SavedNormalGeometry(geometry);
    if (!normal)
        return false;
    for (const QRect &screen : screens) {
        if (screen.contains(*normal))
            return true;
    }
    return false;
}

bool ContentsFileUsable(const QString &name, const QString &dataDir)
{
    if (name.isEmpty() || name == u"toc.txt" || name.contains(u'/') || name.contains(u'\\') ||
        name == u"." || name == u"..")
        return false;
    return QFileInfo(dataDir + name).isFile();
}

} // namespace tavik
