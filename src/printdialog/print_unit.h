#pragma once

#include "core/support_unit.h"
#include "printing/test_printer.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QSpinBox;

inline constexpr TMessagePair msgPrintReplaceExisting{
    u"Soubor %s již existuje. Chcete jej nahradit?", u"File %s already exists. Replace it?",
    MsgType::Confirmation, mbYes | mbNo, false};
inline constexpr TMessagePair msgPrintBadSeed{
    u"Varianta musí být celé číslo od 0 do 4294967295.",
    u"The variant must be a whole number from 0 to 4294967295.", MsgType::Error, mbOK, false};
inline constexpr TMessagePair msgPrintPicturesMissing{
    u"Test byl vytištěn, ale některé obrázky chybějí:\n%s",
    u"The test was printed, but some pictures are missing:\n%s", MsgType::Warning, mbOK, false};

// The print dialog: a test file, the language, how many questions and the variant's seed, the
// answer key, and either a printer (QPrintDialog) or a PDF file. Shown modally from the main
// window's File menu; the printing itself is tavik_printing's.
class TPrint_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrint_Form)

public:
    explicit TPrint_Form(QWidget *parent = nullptr);
    ~TPrint_Form() override;

    // Before each showing: the testing window's test file, the interface language, all
    // questions, a new seed, no key.
    void PresetFields();
    // Enables the seed only where it draws something and names the "all" of the count.
    void RefreshPrint();

    void BB_PrintChooseClick();
    void BB_PrintNewSeedClick();
    void BB_PrintClick();
    void BB_PrintPdfClick();

    // The printer the Print button offers; it keeps the user's choices from one print to the
    // next.
    QPrinter &printer();

private:
    void buildControls();
    QString text(QStringView name) const;
    // The options of the fields, or nothing after a message said what is wrong with them.
    std::optional<TPrintOptions> optionsFromFields();
    // Reads and checks the test of the field; false after a message said why not.
    bool loadTest(const TPrintOptions &options, daTest &test);
    // Says what the printing could not do: an error, or pictures that are missing.
    void reportResult(const TPrintResult &result);

    QLineEdit *m_fileEdit = nullptr;
    QRadioButton *m_czech = nullptr;
    QRadioButton *m_english = nullptr;
    QSpinBox *m_questionCount = nullptr;
    QLineEdit *m_seedEdit = nullptr;
    QWidget *m_newSeed = nullptr;
    QCheckBox *m_answerKey = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdfFolder; // where the last PDF went, proposed again
};
