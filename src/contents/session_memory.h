#pragma once

// Where the program was left: the work mode, what each document panel showed, the main
// window's geometry and the contents file, kept in tavik.ini in a section of their own, and
// the rules that decide at the next start what of it still makes sense. Each item that no
// longer does is dropped on its own, back to what the program starts with.

#include "core/support_unit.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tavik
{

struct PanelMemory {
    QString topic; // index name; empty: the panel showed no topic
    QString kind;  // "info", "X", "A" ... "E"
    qint32 page = 0;
    bool description = false; // the panel's description toggle
    std::optional<double> zoom;
};

struct SessionMemory {
    bool present = false;              // the file has the section
    quint8 workMode = wm_one;          // as stored, not yet checked
    QString activePanel;               // "left" or "right"
    std::array<PanelMemory, 2> panels; // left, right
    QByteArray geometry;               // QWidget::saveGeometry of the main window
    QString contentsFile;              // a contents file other than the default, by name
};

// The section of the settings file, from the first of the files that has it; `present` false
// when none has (a missing file, or a path that is no regular file, has none).
SessionMemory ReadSessionMemory(const QStringList &iniPaths);
SessionMemory ReadSessionMemory(const QString &iniPath);
// Replaces the section's keys, leaving every other line of the file as it is. False when it
// cannot be written; the caller's write of the language reports that.
bool WriteSessionMemory(const QString &iniPath, const SessionMemory &memory);

// The memory of a panel's state.
PanelMemory RememberPanel(const TStateRecord &state, bool descriptionOn);
QString KindName(TDocKind kind);

// What a panel gets back. A topic no longer in the contents (or a heading) leaves the panel
// empty; a kind the topic has no pages of gives its main page; a page past the kind's pages
// gives the kind's first page.
struct RestoredPanel {
    TStateRecord state; // Node, Kind and Page; empty without a topic
    bool descriptionOn = false;
    std::optional<double> zoom; // within the panels' range, else none
    QStringList dropped;        // what did not make sense any more, for the log
};
using FindTopic = std::function<const TNodeRecord *(const QString &indexName)>;
RestoredPanel RestorePanel(const PanelMemory &memory, const FindTopic &find);

// The work mode back: two panels only with a topic in both (as the split button makes them),
// the active one as stored; anything else one panel.
quint8 RestoreWorkMode(const SessionMemory &memory, bool leftHasTopic, bool rightHasTopic);

// Zoom factors the panels accept.
inline constexpr double MinZoom = 0.25;
inline constexpr double MaxZoom = 5.0;

// The normal geometry that a saveGeometry holds (without its frame); nullopt when the bytes
// are none.
std::optional<QRect> SavedNormalGeometry(const QByteArray &geometry);
// The saved geometry lies wholly on one of the screens (given by their geometries).
bool GeometryFitsScreens(const QByteArray &geometry, const QList<QRect> &screens);

// A contents file to read again: a plain name (no folder) of a regular file in the data
// folder, other than the default.
bool ContentsFileUsable(const QString &name, const QString &dataDir);

} // namespace tavik
