#include "browser/document_panel.h"

#include "browser/document_view.h"
#include "browser/find_bar.h"
#include "browser/panel_widgets.h"
#include "corewidgets/standard_icon.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

constexpr int PanelBarHeight = 70;

// Theme buttons by number 1 to 6: design geometry (the language routine moves 3, 4 and 5).
struct ThemeButtonDesign {
    int left, top, width;
};
constexpr std::array<ThemeButtonDesign, 6> ThemeButtons{{
    {169, 6, 106},
    {281, 6, 101},
    {151, 37, 105},
    {88, 37, 57},
    {262, 37, 120},
    {88, 6, 75},
}};

} // namespace

DocumentPanel::DocumentPanel(int side, QWidget *parent) : QWidget(parent), m_side(side)
{
    const bool left = side == 0;
    const QString l = left ? u"l"_s : u"r"_s;
    setObjectName(left ? u"Panel1"_s : u"Panel2"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_view = new DocumentView(this, left ? DocumentView::Creation::Now
                                         : DocumentView::Creation::WhenShown);
    m_view->setObjectName(left ? u"WebBrowser1"_s : u"WebBrowser2"_s);
    column->addWidget(m_view, 1);

    m_find = new FindBar(left ? u'l' : u'r', this);
    column->addWidget(m_find);
    DocumentView *view = m_view;
    connect(m_find, &FindBar::findRequested, view,
            [view](const QString &text, bool backward) { view->find(text, backward); });
    connect(view, &DocumentView::findFinished, m_find, &FindBar::showResult);
    connect(m_find, &FindBar::closed, view, [view] {
        view->find(QString());
        view->setFocus();
    });

    m_bar = new BevelPanel(this);
    m_bar->setObjectName(left ? u"panel_bLeft"_s : u"panel_bRight"_s);
    m_bar->setFixedHeight(PanelBarHeight);
    column->addWidget(m_bar);

    QFont bold = m_bar->font();
    bold.setBold(true);
    const auto pagingButton = [&](const QString &name, int tag, int x,
                                  QStyle::StandardPixmap arrow) {
        auto *button = new QPushButton(m_bar);
        button->setObjectName(name);
        button->setProperty("tag", tag);
        button->setIcon(StandardIcon(arrow));
        button->setFont(bold);
        button->setGeometry(x, 6, 20, 25);
        return button;
    };
    m_previous = pagingButton(u"BB_"_s + l + u"Previous", left ? 0 : 2, 4, QStyle::SP_ArrowLeft);
    m_next = pagingButton(u"BB_"_s + l + u"Next", left ? 1 : 3, 62, QStyle::SP_ArrowRight);

    m_counter = new QLabel(u"0/0"_s, m_bar);
    m_counter->setObjectName(left ? u"Label1"_s : u"Label2"_s);
    m_counter->setGeometry(36, 12, m_counter->sizeHint().width(), 13);

    const auto themeButton = [&](int number) {
        const ThemeButtonDesign &design = ThemeButtons[number - 1];
        auto *button = new QPushButton(m_bar);
        button->setObjectName(u"BB_"_s + l + u"Theme" + QString::number(number));
        button->setProperty("tag", left ? number : number + 10);
        button->setGeometry(design.left, design.top, design.width, 25);
        m_themes[number - 1] = button;
    };
    // Made in the order of the layout, row by row from the left, which is the order of Tab.
    for (const int number : {6, 1, 2})
        themeButton(number);
    m_description = new QPushButton(m_bar);
    m_description->setObjectName(u"BB_"_s + l + u"Description");
    m_description->setProperty("tag", side);
    m_description->setGeometry(4, 37, 78, 25);
    for (const int number : {4, 3, 5})
        themeButton(number);
}
