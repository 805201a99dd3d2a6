#include "auxiliary/master_unit.h"

#include "auxiliary/spin_edit.h"
#include "core/refresh.h"
#include "core/shell.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent, int tag = 0)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (tag != 0)
        button->setProperty("tag", tag);
    button->setAutoDefault(false);
    return button;
}

QGroupBox *makeGroup(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(name, parent);
    label->setObjectName(name);
    // The values come from the contents file.
    label->setTextFormat(Qt::PlainText);
    return label;
}

TSpinEdit *makeSpinEdit(const QString &name, int minimum, int maximum, int value, QWidget *parent)
{
    auto *edit = new TSpinEdit(parent);
    edit->setObjectName(name);
    edit->setRange(minimum, maximum);
    edit->setSingleStep(10);
    edit->setValue(value);
    return edit;
}

} // namespace

TMaster_Form::TMaster_Form(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Master_Form"_s);
    setWindowTitle(u":: master form ::"_s);

    auto *sizeGroup = makeGroup(u"GroupBox2"_s, u":: main form size ::"_s, this);
    seWidth = makeSpinEdit(u"seWidth"_s, 800, 2400, 1020, sizeGroup);
    seHeight = makeSpinEdit(u"seHeight"_s, 600, 2400, 680, sizeGroup);
    // Both would be named after their group.
    seWidth->setAccessibleName(u"main form width"_s);
    seHeight->setAccessibleName(u"main form height"_s);
    auto *setSize = makeButton(u"BB_Set_Main_Form_Size"_s, u"set main form &size"_s, sizeGroup);
    auto *sizeLayout = new QHBoxLayout(sizeGroup);
    sizeLayout->addWidget(seWidth);
    sizeLayout->addWidget(seHeight);
    sizeLayout->addWidget(setSize);

    auto *modeGroup = makeGroup(u"GroupBox1"_s, u":: work mode ::"_s, this);
    BB_WM_One = makeButton(u"BB_WM_One"_s, u"set wm_&one"_s, modeGroup, 1);
    BB_WM_twoLeft = makeButton(u"BB_WM_twoLeft"_s, u"set wm_two&Left"_s, modeGroup, 2);
    BB_WM_twoRight = makeButton(u"BB_WM_twoRight"_s, u"set wm_two&Right"_s, modeGroup, 3);
    auto *modeLayout = new QHBoxLayout(modeGroup);
    modeLayout->addWidget(BB_WM_One);
    modeLayout->addWidget(BB_WM_twoLeft);
    modeLayout->addWidget(BB_WM_twoRight);

    auto *browserGroup = makeGroup(u"GroupBox5"_s, u":: browsers ::"_s, this);
    BB_Load_Left = makeButton(u"BB_Load_Left"_s, u"&navigate left"_s, browserGroup, 11);
    BB_Load_Right = makeButton(u"BB_Load_Right"_s, u"navigate r&ight"_s, browserGroup, 12);
    auto *browserLayout = new QHBoxLayout(browserGroup);
    browserLayout->addWidget(BB_Load_Left);
    browserLayout->addWidget(BB_Load_Right);

    auto *loadToc = makeButton(u"BB_Load_Toc"_s, u"load &TOC.txt"_s, this);

    auto *nodeGroup = makeGroup(u"gb_sNode_Info"_s, u":: selected node info ::"_s, this);
    auto *mainGroup = makeGroup(u"GroupBox3"_s, u"[main]"_s, nodeGroup);
    auto *filesGroup = makeGroup(u"GroupBox4"_s, u"[files info]"_s, nodeGroup);
    auto *mainLayout = new QGridLayout(mainGroup);
    auto *filesLayout = new QGridLayout(filesGroup);
    const QString captions[] = {u"caption CZ:"_s, u"caption EN:"_s, u"index name:"_s,
                                u"docsX:"_s,      u"docsA:"_s,      u"docsB:"_s,
                                u"docsC:"_s,      u"docsD:"_s,      u"docsE:"_s};
    for (int i = 0; i < 9; ++i) {
        QGroupBox *group = i < 3 ? mainGroup : filesGroup;
        QGridLayout *grid = i < 3 ? mainLayout : filesLayout;
        const int row = i < 3 ? i : i - 3;
        QLabel *caption = makeLabel(u"Label"_s + QString::number(2 * i + 1), group);
        caption->setText(captions[i]);
        // Value labels show their own names until a node's record is shown.
        QLabel *value = makeLabel(u"Label"_s + QString::number(2 * i + 2), group);
        value->setMinimumWidth(i < 3 ? 260 : 60);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        Label[i] = value;
    }
    mainLayout->setColumnStretch(1, 1);
    filesLayout->setColumnStretch(1, 1);
    auto *nodeLayout = new QHBoxLayout(nodeGroup);
    nodeLayout->addWidget(mainGroup, 3);
    nodeLayout->addWidget(filesGroup, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sizeGroup);
    layout->addWidget(modeGroup);
    layout->addWidget(browserGroup);
    layout->addWidget(loadToc);
    layout->addWidget(nodeGroup);
    setFixedSize(sizeHint());

    connect(setSize, &QPushButton::clicked, this, &TMaster_Form::BB_Set_Main_Form_SizeClick);
    connect(loadToc, &QPushButton::clicked, this, &TMaster_Form::BB_Load_TocClick);
    FormCreate();
}

void TMaster_Form::RefreshNodeInfo()
{
    // A pop-up hint guesses rich text; a path named by the contents file is shown as written.
    BB_Load_Left->setToolTip(Qt::convertFromPlainText(LeftState.Path, Qt::WhiteSpaceNoWrap));
    BB_Load_Left->setStatusTip(LeftState.Path);
    BB_Load_Right->setToolTip(Qt::convertFromPlainText(RightState.Path, Qt::WhiteSpaceNoWrap));
    BB_Load_Right->setStatusTip(RightState.Path);
    for (QPushButton *button :
         {BB_Load_Left, BB_Load_Right, BB_WM_One, BB_WM_twoLeft, BB_WM_twoRight})
        button->setEnabled(false);

    // While a contents file is still to be read the tree's records are not to be trusted.
    if (ReloadContents || !m_selectedNode)
        return;
    const TNodeRecord *node = m_selectedNode();
    if (!node)
        return;
    const QString values[] = {node->CaptionCZ,
                              node->CaptionEN,
                              node->IndexName,
                              QString::number(node->docsX),
                              QString::number(node->docsA),
                              QString::number(node->docsB),
                              QString::number(node->docsC),
                              QString::number(node->docsD),
                              QString::number(node->docsE)};
    for (int i = 0; i < 9; ++i)
        Label[i]->setText(values[i]);
}

void TMaster_Form::FormActivate()
{
    RefreshNodeInfo();
}

void TMaster_Form::BB_Set_Main_Form_SizeClick()
{
    // A field still being edited counts with its corrected value.
    seWidth->interpretText();
    seHeight->interpretText();
    if (!m_mainWindow)
        return;
    // The values are the outer size, frame included; the main window keeps its own minimum.
    const QSize frame = m_mainWindow->frameGeometry().size() - m_mainWindow->geometry().size();
    m_mainWindow->resize(seWidth->value() - frame.width(), seHeight->value() - frame.height());
}

void TMaster_Form::BB_Load_TocClick()
{
    FileDialogRequest request;
    request.parent = this;
    request.directory = m_contentsDialogDirectory;
    request.filter = u"all files|*|text file|*.txt"_s;
    request.filterIndex = 0;
    const QString chosen = appShell().getOpenFileName(request);
    if (chosen.isEmpty())
        return;
    // Only the name counts: the contents file is always read from the data folder.
    const QFileInfo file(chosen);
    ContentsFileName = file.fileName();
    QString directory = file.path();
    if (!directory.endsWith(u'/'))
        directory += u'/';
    m_contentsDialogDirectory = directory;
    ReloadContents = true;
    RefreshAll();
}

void TMaster_Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMaster_Form::keyPressEvent(QKeyEvent *event)
{
    FormKeyPress(event);
}

void TMaster_Form::FormKeyPress(QKeyEvent *event)
{
    if (EscapeCloses && event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
