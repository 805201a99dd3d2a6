#pragma once

// The question manager: the editor of test files. It holds one test, shows one question at a
// time and creates, opens and saves test files.

#include "core/support_unit.h"
#include "testfile/test_file.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class LimitedLineEdit;
class LimitedMemo;

// The questions being edited; never empty once the window exists.
extern ::daTest EditorQuestions;
// Full path of the current test file; AppDir + "qTest" at first.
extern QString EditorFileName;
// Zero-based index of the question on screen, always valid.
extern int EditorIndex;

// The confirmation of a new test; Czech in both languages, in the standard dialog.
inline constexpr QStringView msgEditorReallyNew = u"určitě?";

// A field holds a character that a test file cannot store; "%s" names the fields.
inline constexpr TMessagePair msgUnencodableCharacter{
    u"Pole %s obsahuje znak, který nelze uložit do souboru testu (kódování Windows-1250).",
    u"Field %s contains a character that cannot be stored in a test file (Windows-1250 "
    u"encoding).",
    MsgType::Error, mbOK, false};

// ".tkt" was appended to the chosen name and the resulting file exists; "%s" is its name.
inline constexpr TMessagePair msgReplaceExistingTest{
    u"Soubor %s již existuje. Chcete jej nahradit?", u"File %s already exists. Replace it?",
    MsgType::Confirmation, mbYes | mbNo, false};

class TQM_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQM_Form)

public:
    explicit TQM_Form(QWidget *parent = nullptr);

    // Shows the file label, the counter and the question at EditorIndex.
    void RefreshEditor();
    // Builds the question from the fields. A text or image name not edited since the question
    // was shown is stored as it was read, byte for byte. Returns false, leaving `question`
    // untouched, when a field holds a character that Windows-1250 cannot hold; the report names
    // the fields.
    bool ControlsToQuestion(TQuestionRecord &question,
                            TQuestionBuildReport *report = nullptr) const;
    // Shows the question in the fields, texts whatever their length.
    void QuestionToControls(const TQuestionRecord &question);
    // True when the test differs from the one last made new, opened or saved, the fields on
    // screen included.
    bool hasUnsavedEdits() const;
    // Before the test is replaced or the program ends: asks whether to save unsaved edits
    // (Save, Discard, Cancel). True when the caller may go on: nothing to save, saved, or
    // discarded; false when cancelled or the save did not happen.
    bool MaybeSaveEdits();

public Q_SLOTS:
    void BB_new_fileClick();
    void BB_open_fileClick();
    void BB_save_fileClick();
    // Previous (tag 1) and next (tag 2).
    void BB_q_previousClick(int tag);
    void BB_q_deleteClick();
    void BB_q_addClick();

protected:
    // FormKeyPress: Escape closes the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void buildControls();
    // Copies the question on screen over EditorQuestions[EditorIndex]. When a field cannot be
    // stored, says which, puts the cursor there and returns false: the operation stops.
    bool storeQuestionOnScreen();
    // A field differs from what it showed at the last refresh.
    bool questionOnScreenEdited() const;
    // The save command; true when the file was written.
    bool saveTest();
    // The window to put a dialog over: this one, or the main window while this one is hidden.
    QWidget *dialogParent();
    QWidget *fieldWidget(const TQuestionField &field) const;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    LimitedMemo *Memo1 = nullptr;
    LimitedMemo *Memo2 = nullptr;
    std::array<LimitedLineEdit *, QuestionSlots> EIMG{}; // EIMG1..EIMG6
    std::array<LimitedLineEdit *, QuestionSlots> EACZ{}; // EACZ1..EACZ6
    std::array<LimitedLineEdit *, QuestionSlots> EAEN{}; // EAEN1..EAEN6
    std::array<QCheckBox *, QuestionSlots> CB{};         // CB1..CB6
    // The question last shown, and the fields' texts as they were then.
    TQuestionRecord m_shownRecord{};
    TQuestionValues m_shownValues;
    std::array<bool, QuestionSlots> m_shownCorrect{};
    // The questions were changed (stored edits, added, deleted) since the last new, open, save.
    bool m_modified = false;
};
