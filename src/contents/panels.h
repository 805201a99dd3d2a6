#pragma once

// What the document panels show and how the buttons change it: the rules on TStateRecord and
// WorkMode that the main window's handlers apply before they refresh. No widgets here.

#include "contents/document_links.h"
#include "core/support_unit.h"

#include <QString>

#include <array>
#include <functional>

namespace tavik
{

// Pages that previous and next walk through for a kind of the node: docsX for dk_info and
// dk_X, docsA ... docsE for dk_A ... dk_E, 0 for dk_none.
qint32 PageCount(const TNodeRecord &node, TDocKind kind);

// The state a panel takes when nothing is shown.
void MakeEmpty(TStateRecord &state);

// A topic click on `node` for the panel `target`: shows the node's main page. False (and no
// change) for no node, a heading ("none"), or the node already shown there.
bool ShowTopic(TStateRecord &target, const TNodeRecord *node);

// Theme button 1 to 5 (natural ... quenched and tempered) or 6 (info). False (and no change)
// without a topic, for a theme without pages, or another number.
bool ChooseTheme(TStateRecord &state, int theme);

// Previous (forward false) or next page, wrapping around; from the main page either button
// goes to the first X page when there are any. Without pages to walk the page stays.
void TurnPage(TStateRecord &state, bool forward);

// A clicked link to the document `name` of the topic `node` (whose index name it carries):
// the panel shows that document with its description toggle as the link has it. False (and
// no change) without a node, for a heading, and for a page past the pages the node counts.
bool FollowDocumentLink(TStateRecord &state, bool &descriptionOn, const TNodeRecord *node,
                        const DocumentName &name);

// Settles Description and Path for the panel's toggle. fileExists answers for full paths.
// Returns whether the description variant of the current document exists (false without a
// topic).
bool ResolvePanel(TStateRecord &state, bool descriptionOn, const QString &appDir, quint8 language,
                  const std::function<bool(const QString &)> &fileExists);

// How a panel's button bar shows its state.
struct PanelBarLook {
    std::array<bool, 6> themeEnabled{}; // theme buttons 1 to 6
    bool pagingEnabled = false;         // previous, next and the counter
    QString counterText;
    int counterLeft = -1; // left edge of the counter; -1: keep where it is
    bool descriptionEnabled = false;
    bool descriptionMarked = false; // the toggle is on: red bold caption
    int markedTheme = 0;            // theme button in navy bold, 1 to 6; 0 for none
};
PanelBarLook PanelBarFor(const TStateRecord &state, bool descriptionOn, bool descriptionExists);

// Work modes. The panel that topic clicks go to: the right one only in wm_twoRight.
bool RightPanelActive(quint8 workMode);
bool TwoPanels(quint8 workMode);
// The split button: one panel becomes two (the right panel starts as a copy of the left one,
// which stays active) and two become one. False (and no change) while the left panel shows
// no topic.
bool Split(quint8 &workMode, const TStateRecord &left, TStateRecord &right);
// A panel shape pressed (0 left, 1 right): activates that panel in two-panel modes. False in
// wm_one, where the window is not refreshed; true otherwise, also when nothing changed.
bool PressShape(quint8 &workMode, int shape);

} // namespace tavik
