#include "contents/panels.h"

#include "contents/document_path.h"

using namespace Qt::StringLiterals;

namespace tavik
{

qint32 PageCount(const TNodeRecord &node, TDocKind kind)
{
    switch (kind) {
    case dk_info:
    case dk_X:
        return node.docsX;
    case dk_A:
        return node.docsA;
    case dk_B:
        return node.docsB;
    case dk_C:
        return node.docsC;
    case dk_D:
        return node.docsD;
    case dk_E:
        return node.docsE;
    case dk_none:
        break;
    }
    return 0;
}

void MakeEmpty(TStateRecord &state)
{
    state = TStateRecord{};
}

bool ShowTopic(TStateRecord &target, const TNodeRecord *node)
{
    if (!node || node->IndexName == u"none" || target.Node == node)
        return false;
    target.Node = node;
    target.Kind = dk_info;
    target.Page = 0;
    return true;
}

bool ChooseTheme(TStateRecord &state, int theme)
{
    if (!state.Node)
        return false;
    TDocKind kind;
    if (theme >= 1 && theme <= 5) {
        kind = TDocKind(dk_A + theme - 1);
        if (PageCount(*state.Node, kind) <= 0)
            return false;
    } else if (theme == 6) {
        kind = dk_info;
    } else {
        return false;
    }
    state.Kind = kind;
    state.Page = 0;
    return true;
}

bool FollowDocumentLink(TStateRecord &state, bool &descriptionOn, const TNodeRecord *node,
                        const DocumentName &name)
{
    if (!node || node->IndexName == u"none" || node->IndexName != name.indexName)
        return false;
    if (name.kind == dk_info) {
        if (name.page != 0)
            return false;
    } else if (name.kind < dk_X || name.kind > dk_E || name.page < 0 ||
               name.page >= PageCount(*node, name.kind)) {
        // A page behind a gap exists as a file, but paging could never reach it.
        return false;
    }
    state.Node = node;
    state.Kind = name.kind;
    state.Page = name.page;
    descriptionOn = name.description;
    return true;
}

void TurnPage(TStateRecord &state, bool forward)
{
    if (state.Kind == dk_info && state.Node && state.Node->docsX > 0) {
        state.Kind = dk_X;
        state.Page = 0;
        return;
    }
    const qint32 pages =
        (state.Node && state.Kind != dk_info) ? PageCount(*state.Node, state.Kind) : 0;
    // With nothing to walk the wrap would leave page -1, a name no document has.
    if (pages <= 0)
        return;
    if (forward)
        state.Page = state.Page + 1 > pages - 1 ? 0 : state.Page + 1;
    else
        state.Page = state.Page - 1 < 0 ? pages - 1 : state.Page - 1;
}

bool ResolvePanel(TStateRecord &state, bool descriptionOn, const QString &appDir, quint8 language,
                  const std::function<bool(const QString &)> &fileExists)
{
    if (!state.Node) {
        state.Path = TitleDocumentPath(appDir);
        return false;
    }
    const QString &name = state.Node->IndexName;
    const bool variantExists =
        fileExists(DocumentPath(appDir, language, name, state.Kind, state.Page, true));
    state.Description = variantExists && descriptionOn;
    state.Path = DocumentPath(appDir, language, name, state.Kind, state.Page, state.Description);
    return variantExists;
}

PanelBarLook PanelBarFor(const TStateRecord &state, bool descriptionOn, bool descriptionExists)
{
    PanelBarLook look;
    const TNodeRecord *node = state.Node;
    if (node && state.Kind != dk_none) {
        look.themeEnabled = {node->docsA > 0, node->docsB > 0, node->docsC > 0,
                             node->docsD > 0, node->docsE > 0, true};
    }

    look.counterText = u"-/-"_s;
    if (node) {
        const qint32 pages = PageCount(*node, state.Kind);
        look.pagingEnabled = pages > 0;
        if (state.Kind == dk_info) {
            look.counterText = QString::number(pages);
            look.counterLeft = pages <= 10 ? 42 : 36;
        } else {
            look.counterText = QString::number(state.Page + 1) + u'/' + QString::number(pages);
            look.counterLeft = pages <= 10 ? 36 : (state.Page <= 8 ? 34 : 30);
        }
    }

    look.descriptionMarked = descriptionOn;
    look.descriptionEnabled = node && descriptionExists;

    switch (state.Kind) {
    case dk_info:
        look.markedTheme = 6;
        break;
    case dk_A:
    case dk_B:
    case dk_C:
    case dk_D:
    case dk_E:
        look.markedTheme = state.Kind - dk_A + 1;
        break;
    case dk_none:
    case dk_X:
        break;
    }
    return look;
}

bool RightPanelActive(quint8 workMode)
{
    return workMode == wm_twoRight;
}

bool TwoPanels(quint8 workMode)
{
    return workMode == wm_twoLeft || workMode == wm_twoRight;
}

bool Split(quint8 &workMode, const TStateRecord &left, TStateRecord &right)
{
    if (left.Kind == dk_none)
        return false;
    if (TwoPanels(workMode)) {
        workMode = wm_one;
    } else {
        workMode = wm_twoLeft;
        right = left;
    }
    return true;
}

bool PressShape(quint8 &workMode, int shape)
{
    if (!TwoPanels(workMode))
        return false;
    if (shape == 0 && workMode == wm_twoRight)
        workMode = wm_twoLeft;
    else if (shape == 1 && workMode == wm_twoLeft)
        workMode = wm_twoRight;
    return true;
}

} // namespace tavik
