#include "editor/qm_unit.h"

#include "core/language_table.h"
#include "core/shell.h"
#include "core/useful_routines_unit.h"
#include "editor/limited_fields.h"
#include "editorlogic/editor_logic.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

::daTest EditorQuestions;
QString EditorFileName;
int EditorIndex = 0;

namespace
{

// Typing limits: one below the text field, so that typed text is never cut.
constexpr int TypedTextLimit = 999;
constexpr int TypedImageNameLimit = 255;

const QString AnswerLetters[QuestionSlots] = {u"(a)"_s, u"(b)"_s, u"(c)"_s,
                                              u"(d)"_s, u"(e)"_s, u"(f)"_s};

QLabel *newNavyLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Shows a file's name: never read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

// Captions come from the language table.
QPushButton *newButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    // Enter in a text field must not press a button of the dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QGroupBox *newGroup(const QString &name, QWidget *parent)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(name);
    return box;
}

// The field as the user knows it, for messages.
QString FieldCaption(const TQuestionField &field, bool czech)
{
    const int k = field.element - 1;
    switch (field.kind) {
    case TQuestionField::TextCZ:
        return czech ? u"text otázky CZ"_s : u"question text CZ"_s;
    case TQuestionField::TextEN:
        return czech ? u"text otázky EN"_s : u"question text EN"_s;
    case TQuestionField::Image:
        return (czech ? u"obrázek "_s : u"image "_s) + QString::number(field.element);
    case TQuestionField::AnswerCZ:
        return (czech ? u"odpověď "_s : u"answer "_s) + AnswerLetters[k] + u" CZ";
    case TQuestionField::AnswerEN:
        return (czech ? u"odpověď "_s : u"answer "_s) + AnswerLetters[k] + u" EN";
    }
    return QString();
}

// A question in the interface language, with its own captions for the buttons.
MessageRequest EditorQuestion(QStringView name, const QString &argument)
{
    MessageRequest request;
    request.czechDialog = Language == langCzech;
    request.text = LanguageText(QMFormName, name, Language).replace(u"%s"_s, argument);
    request.type = MsgType::Confirmation;
    return request;
}

FileDialogRequest TestFileRequest(QWidget *parent)
{
    FileDialogRequest request;
    request.parent = parent;
    request.directory = QFileInfo(EditorFileName).absolutePath();
    request.filter = TestFileFilter.toString();
    return request;
}

} // namespace

TQM_Form::TQM_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"QM_Form"_s);
    // The language routine sets the title in the current language.
    setWindowTitle(u":: editor testu ::"_s);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    FormCreate();
}

void TQM_Form::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size window

    // The file group.
    auto *top = new QHBoxLayout;
    root->addLayout(top);
    QGroupBox *fileGroup = newGroup(u"GroupBox7"_s, this);
    auto *fileLayout = new QVBoxLayout(fileGroup);
    Label1 = newNavyLabel(u"Label1"_s, fileGroup);
    Label1->setMinimumWidth(260);
    fileLayout->addWidget(Label1);
    auto *fileButtons = new QHBoxLayout;
    fileLayout->addLayout(fileButtons);
    QPushButton *newFile = newButton(u"BB_new_file"_s, fileGroup);
    QPushButton *openFile = newButton(u"BB_open_file"_s, fileGroup);
    QPushButton *saveFile = newButton(u"BB_save_file"_s, fileGroup);
    fileButtons->addWidget(newFile);
    fileButtons->addWidget(openFile);
    fileButtons->addWidget(saveFile);
    top->addWidget(fileGroup);

    // The navigation group.
    QGroupBox *navigationGroup = newGroup(u"GroupBox8"_s, this);
    auto *navigationLayout = new QVBoxLayout(navigationGroup);
    Label2 = newNavyLabel(u"Label2"_s, navigationGroup);
    navigationLayout->addWidget(Label2);
    auto *navigationButtons = new QHBoxLayout;
    navigationLayout->addLayout(navigationButtons);
    QPushButton *previous = newButton(u"BB_q_previous"_s, navigationGroup);
    previous->setProperty("tag", 1);
    QPushButton *next = newButton(u"BB_q_next"_s, navigationGroup);
    next->setProperty("tag", 2);
    QPushButton *remove = newButton(u"BB_q_delete"_s, navigationGroup);
    QPushButton *add = newButton(u"BB_q_add"_s, navigationGroup);
    for (QPushButton *button : {previous, next, remove, add})
        navigationButtons->addWidget(button);
    top->addWidget(navigationGroup);

    // The quality-assurance group.
    QGroupBox *qualityGroup = newGroup(u"GroupBox9"_s, this);
    auto *qualityLayout = new QVBoxLayout(qualityGroup);
    auto *mark = new QLabel(u"?"_s, qualityGroup);
    mark->setObjectName(u"Label3"_s);
    QFont markFont = mark->font();
    markFont.setPixelSize(67);
    mark->setFont(markFont);
    mark->setAlignment(Qt::AlignCenter);
    qualityLayout->addWidget(mark);
    top->addWidget(qualityGroup, 1);

    // The question group.
    QGroupBox *questionGroup = newGroup(u"GroupBox1"_s, this);
    root->addWidget(questionGroup);
    auto *questionLayout = new QGridLayout(questionGroup);

    QGroupBox *textGroup = newGroup(u"GroupBox5"_s, questionGroup);
    auto *textLayout = new QHBoxLayout(textGroup);
    Memo1 = new LimitedMemo(TypedTextLimit, textGroup);
    Memo1->setObjectName(u"Memo1"_s);
    Memo2 = new LimitedMemo(TypedTextLimit, textGroup);
    Memo2->setObjectName(u"Memo2"_s);
    // Sized so that the window fits a screen of 1024 × 768 with its frame.
    for (LimitedMemo *memo : {Memo1, Memo2}) {
        memo->setFixedSize(340, 110);
        textLayout->addWidget(memo);
    }
    questionLayout->addWidget(textGroup, 0, 0, 1, 2);

    QGroupBox *imageGroup = newGroup(u"GroupBox4"_s, questionGroup);
    auto *imageLayout = new QVBoxLayout(imageGroup);
    for (int i = 0; i < QuestionSlots; ++i) {
        auto *edit = new LimitedLineEdit(TypedImageNameLimit, imageGroup);
        edit->setObjectName(u"EIMG"_s + QString::number(i + 1));
        edit->setMinimumWidth(200);
        imageLayout->addWidget(edit);
        EIMG[size_t(i)] = edit;
    }
    imageLayout->addStretch(1);
    questionLayout->addWidget(imageGroup, 0, 2);

    const auto answerGroup = [&](const QString &name,
                                 std::array<LimitedLineEdit *, QuestionSlots> &edits,
                                 const QString &editPrefix, int firstLabel, int labelStep) {
        QGroupBox *group = newGroup(name, questionGroup);
        auto *layout = new QGridLayout(group);
        for (int i = 0; i < QuestionSlots; ++i) {
            auto *label = new QLabel(AnswerLetters[i], group);
            label->setObjectName(u"Label"_s + QString::number(firstLabel + labelStep * i));
            auto *edit = new LimitedLineEdit(TypedTextLimit, group);
            edit->setObjectName(editPrefix + QString::number(i + 1));
            edit->setMinimumWidth(280);
            label->setBuddy(edit);
            layout->addWidget(label, i, 0);
            layout->addWidget(edit, i, 1);
            edits[size_t(i)] = edit;
        }
        return group;
    };
    questionLayout->addWidget(answerGroup(u"GroupBox2"_s, EACZ, u"EACZ"_s, 4, 1), 1, 0);
    questionLayout->addWidget(answerGroup(u"GroupBox3"_s, EAEN, u"EAEN"_s, 15, -1), 1, 1);

    QGroupBox *correctGroup = newGroup(u"GroupBox6"_s, questionGroup);
    auto *correctLayout = new QVBoxLayout(correctGroup);
    for (int i = 0; i < QuestionSlots; ++i) {
        auto *box = new QCheckBox(AnswerLetters[i], correctGroup);
        box->setObjectName(u"CB"_s + QString::number(i + 1));
        box->setLayoutDirection(Qt::RightToLeft); // caption left of the box
        correctLayout->addWidget(box, 0, Qt::AlignAbsolute | Qt::AlignLeft);
        CB[size_t(i)] = box;
    }
    questionLayout->addWidget(correctGroup, 1, 2);

    connect(newFile, &QPushButton::clicked, this, &TQM_Form::BB_new_fileClick);
    connect(openFile, &QPushButton::clicked, this, &TQM_Form::BB_open_fileClick);
    connect(saveFile, &QPushButton::clicked, this, &TQM_Form::BB_save_fileClick);
    connect(previous, &QPushButton::clicked, this, [this] { BB_q_previousClick(1); });
    connect(next, &QPushButton::clicked, this, [this] { BB_q_previousClick(2); });
    connect(remove, &QPushButton::clicked, this, &TQM_Form::BB_q_deleteClick);
    connect(add, &QPushButton::clicked, this, &TQM_Form::BB_q_addClick);
}

void TQM_Form::FormCreate()
{
    EditorFileName = AppDir + u"qTest";
    EditorQuestions.assign(1, TQuestionRecord{});
    ClearQuestion(EditorQuestions.front());
    EditorIndex = 0;
    m_modified = false;
    RefreshEditor();
}

void TQM_Form::RefreshEditor()
{
    Label1->setText(EditorFileLabel(EditorFileName, Language));
    Label2->setText(EditorCounter(EditorIndex, int(EditorQuestions.size())));
    QuestionToControls(EditorQuestions.at(size_t(EditorIndex)));
}

bool TQM_Form::ControlsToQuestion(TQuestionRecord &question, TQuestionBuildReport *report) const
{
    TQuestionValues values;
    values.TextCZ = Memo1->storedText();
    values.TextEN = Memo2->storedText();
    for (size_t i = 0; i < size_t(QuestionSlots); ++i) {
        values.Images[i] = EIMG[i]->text();
        values.AnswersCZ[i] = EACZ[i]->text();
        values.AnswersEN[i] = EAEN[i]->text();
        values.Correct[i] = CB[i]->isChecked();
    }
    if (!BuildQuestionRecord(values, question, report))
        return false;
    // A text not edited since it was shown keeps the bytes it was read with: the fields would
    // write a lone CR or LF of a file made elsewhere as CR LF, and a long text would grow past
    // its field and be cut.
    const auto keepText = [](const QString &now, const QString &shown, const TTextBuffer &read,
                             TTextBuffer &stored) {
        if (now == shown)
            StringToTextBuffer(TextBufferToString(read), stored);
    };
    keepText(values.TextCZ, m_shownValues.TextCZ, m_shownRecord.TextCZ, question.TextCZ);
    keepText(values.TextEN, m_shownValues.TextEN, m_shownRecord.TextEN, question.TextEN);
    for (size_t i = 0; i < size_t(QuestionSlots); ++i) {
        keepText(values.AnswersCZ[i], m_shownValues.AnswersCZ[i], m_shownRecord.AnswersCZ[i],
                 question.AnswersCZ[i]);
        keepText(values.AnswersEN[i], m_shownValues.AnswersEN[i], m_shownRecord.AnswersEN[i],
                 question.AnswersEN[i]);
        if (values.Images[i] == m_shownValues.Images[i])
            StringToShortString(ShortStringToString(m_shownRecord.Images[i]), question.Images[i]);
    }
    return true;
}

void TQM_Form::QuestionToControls(const TQuestionRecord &question)
{
    const TQuestionValues values = QuestionValuesFromRecord(question);
    Memo1->setStoredText(values.TextCZ);
    Memo2->setStoredText(values.TextEN);
    for (size_t i = 0; i < size_t(QuestionSlots); ++i) {
        EIMG[i]->setFieldText(values.Images[i]);
        EACZ[i]->setFieldText(values.AnswersCZ[i]);
        EAEN[i]->setFieldText(values.AnswersEN[i]);
        CB[i]->setChecked(values.Correct[i]);
        m_shownCorrect[i] = values.Correct[i];
    }
    // What the fields say now, to tell later which of them were edited.
    m_shownRecord = question;
    m_shownValues.TextCZ = Memo1->storedText();
    m_shownValues.TextEN = Memo2->storedText();
    for (size_t i = 0; i < size_t(QuestionSlots); ++i) {
        m_shownValues.Images[i] = EIMG[i]->text();
        m_shownValues.AnswersCZ[i] = EACZ[i]->text();
        m_shownValues.AnswersEN[i] = EAEN[i]->text();
    }
}

QWidget *TQM_Form::fieldWidget(const TQuestionField &field) const
{
    const auto k = size_t(std::max(field.element - 1, 0));
    switch (field.kind) {
    case TQuestionField::TextCZ:
        return Memo1;
    case TQuestionField::TextEN:
        return Memo2;
    case TQuestionField::Image:
        return EIMG.at(k);
    case TQuestionField::AnswerCZ:
        return EACZ.at(k);
    case TQuestionField::AnswerEN:
        return EAEN.at(k);
    }
    return nullptr;
}

bool TQM_Form::questionOnScreenEdited() const
{
    if (Memo1->storedText() != m_shownValues.TextCZ || Memo2->storedText() != m_shownValues.TextEN)
        return true;
    for (size_t i = 0; i < size_t(QuestionSlots); ++i) {
        if (EIMG[i]->text() != m_shownValues.Images[i] ||
            EACZ[i]->text() != m_shownValues.AnswersCZ[i] ||
            EAEN[i]->text() != m_shownValues.AnswersEN[i] ||
            CB[i]->isChecked() != m_shownCorrect[i])
            return true;
    }
    return false;
}

bool TQM_Form::hasUnsavedEdits() const
{
    return m_modified || questionOnScreenEdited();
}

QWidget *TQM_Form::dialogParent()
{
    return isVisible() || !parentWidget() ? this : parentWidget();
}

bool TQM_Form::MaybeSaveEdits()
{
    if (!hasUnsavedEdits())
        return true;
    MessageRequest request = EditorQuestion(u"msgSaveEdits", FileNamePart(EditorFileName));
    request.buttons = mbYes | mbNo | mbCancel;
    request.defaultButton = mbYes;
    request.captions = {{mbYes, LanguageText(QMFormName, u"BT_SaveEdits", Language)},
                        {mbNo, LanguageText(QMFormName, u"BT_DiscardEdits", Language)},
                        {mbCancel, LanguageText(QMFormName, u"BT_KeepEditing", Language)}};
    switch (appShell().showMessage(request)) {
    case mrYes:
        return saveTest();
    case mrNo:
        return true;
    default: // Cancel, Escape and the close box
        return false;
    }
}

bool TQM_Form::storeQuestionOnScreen()
{
    TQuestionRecord question{};
    TQuestionBuildReport report;
    if (!ControlsToQuestion(question, &report)) {
        // Storing would change the text behind the user's back; let them fix it first.
        QStringList fields;
        for (const TQuestionField &field : std::as_const(report.unencodable))
            fields << FieldCaption(field, Language == langCzech);
        ShowMessage(msgUnencodableCharacter, fields.join(u", "));
        if (QWidget *first = fieldWidget(report.unencodable.constFirst()); first->isEnabled())
            first->setFocus();
        return false;
    }
    if (questionOnScreenEdited())
        m_modified = true;
    EditorQuestions.at(size_t(EditorIndex)) = question;
    return true;
}

void TQM_Form::BB_new_fileClick()
{
    // Unsaved edits are asked about instead: that question already offers to keep them.
    if (hasUnsavedEdits()) {
        if (!MaybeSaveEdits())
            return;
    } else if (ShowStandardMessage(msgEditorReallyNew.toString(), MsgType::Confirmation,
                                   mbYes | mbNo, mbYes) == mrNo) {
        return;
    }
    FormCreate();
}

void TQM_Form::BB_open_fileClick()
{
    if (!MaybeSaveEdits())
        return;
    const QString chosen = appShell().getOpenFileName(TestFileRequest(this));
    if (chosen.isEmpty())
        return;
    EditorFileName = chosen;

    // Read aside: a failure part-way keeps the test held before, nothing half-read.
    daTest loaded;
    const TTestFileReadResult result = ReadTestFile(chosen, loaded);
    if (!result.ok) {
        ReportError(result.errorText);
        return;
    }
    if (loaded.empty()) {
        loaded.resize(1);
        ClearQuestion(loaded.front());
    }
    EditorQuestions = std::move(loaded);
    EditorIndex = 0;
    m_modified = false;
    RefreshEditor();
}

void TQM_Form::BB_save_fileClick()
{
    saveTest();
}

bool TQM_Form::saveTest()
{
    if (!storeQuestionOnScreen())
        return false;
    FileDialogRequest request = TestFileRequest(dialogParent());
    request.selectedFile = EditorFileName;
    request.confirmOverwrite = true;
    const QString chosen = appShell().getSaveFileName(request);
    if (chosen.isEmpty())
        return false;

    const QString saved = TestSaveFileName(chosen);
    // The dialog asked about the name as entered, not about the one with ".tkt" appended.
    if (saved != chosen && QFileInfo::exists(saved) &&
        ShowMessage(msgReplaceExistingTest, QDir::toNativeSeparators(saved)) != mrYes)
        return false;

    EditorFileName = saved;
    const TTestFileWriteResult result = WriteTestFile(saved, EditorQuestions);
    if (!result.ok) {
        ReportError(result.errorText);
        return false;
    }
    m_modified = false;
    RefreshEditor();
    return true;
}

void TQM_Form::BB_q_previousClick(int tag)
{
    if (!storeQuestionOnScreen())
        return;
    EditorIndex = NeighbourIndex(EditorIndex, int(EditorQuestions.size()), tag);
    RefreshEditor();
}

void TQM_Form::BB_q_deleteClick()
{
    MessageRequest request = EditorQuestion(
        u"msgDeleteQuestion", EditorCounter(EditorIndex, int(EditorQuestions.size())));
    request.buttons = mbYes | mbNo;
    request.defaultButton = mbNo; // Enter alone deletes nothing
    if (appShell().showMessage(request) != mrYes)
        return;
    DeleteQuestion(EditorQuestions, EditorIndex);
    m_modified = true;
    RefreshEditor();
}

void TQM_Form::BB_q_addClick()
{
    if (!storeQuestionOnScreen())
        return;
    AddQuestion(EditorQuestions, EditorIndex);
    m_modified = true;
    RefreshEditor();
}

void TQM_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (EscapeCloses) {
            event->accept();
            reject(); // hides the window and ends its modal showing
        } else {
            event->ignore();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}
