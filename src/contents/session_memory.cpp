#include "contents/session_memory.h"

#include "contents/panels.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

const std::array<QString, 2> PanelGroups{u"left"_s, u"right"_s};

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

bool IsFileOrNothing(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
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

SessionMemory ReadSessionMemory(const QString &iniPath)
{
    SessionMemory memory;
    if (!QFileInfo(iniPath).isFile())
        return memory;
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(SessionSection.toString());
    memory.present = !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
    bool ok = false;
    const int mode = settings.value(u"workMode"_s).toString().toInt(&ok);
    memory.workMode = ok && mode >= 0 && mode <= 255 ? quint8(mode) : wm_one;
    memory.activePanel = settings.value(u"activePanel"_s).toString();
    for (size_t side = 0; side < 2; ++side) {
        settings.beginGroup(PanelGroups[side]);
        PanelMemory &panel = memory.panels[side];
        panel.topic = settings.value(u"topic"_s).toString();
        panel.kind = settings.value(u"kind"_s).toString();
        panel.page = settings.value(u"page"_s).toString().toInt(&ok);
        if (!ok)
            panel.page = -1; // unreadable: not a page of any kind
        panel.description = settings.value(u"description"_s).toString() == u"true";
        const double zoom = settings.value(u"zoom"_s).toString().toDouble(&ok);
        if (ok)
            panel.zoom = zoom;
        settings.endGroup();
    }
    memory.geometry = settings.value(u"geometry"_s).toByteArray();
    memory.contentsFile = settings.value(u"contentsFile"_s).toString();
    settings.endGroup();
    return memory;
}

bool WriteSessionMemory(const QString &iniPath, const SessionMemory &memory)
{
    if (!IsFileOrNothing(iniPath))
        return false;
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.remove(SessionSection.toString());
    settings.beginGroup(SessionSection.toString());
    settings.setValue(u"workMode"_s, int(memory.workMode));
    settings.setValue(u"activePanel"_s, memory.activePanel);
    for (size_t side = 0; side < 2; ++side) {
        const PanelMemory &panel = memory.panels[side];
        settings.beginGroup(PanelGroups[side]);
        settings.setValue(u"topic"_s, panel.topic);
        settings.setValue(u"kind"_s, panel.kind);
        settings.setValue(u"page"_s, panel.page);
        settings.setValue(u"description"_s, panel.description ? u"true"_s : u"false"_s);
        if (panel.zoom)
            settings.setValue(u"zoom"_s, QString::number(*panel.zoom, 'g', 4));
        settings.endGroup();
    }
    if (!memory.geometry.isEmpty())
        settings.setValue(u"geometry"_s, memory.geometry);
    if (!memory.contentsFile.isEmpty())
        settings.setValue(u"contentsFile"_s, memory.contentsFile);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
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
