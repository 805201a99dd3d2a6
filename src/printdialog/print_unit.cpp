#include "printdialog/print_unit.h"

#include "core/language_table.h"
#include "core/shell.h"
#include "core/useful_routines_unit.h"
#include "printing/print_job.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// A long list of missing pictures would make a message taller than the screen.
constexpr qsizetype MaxWarningLines = 12;

template <typename T> T *named(const QString &name, QWidget *parent)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    return control;
}

class WaitCursor final
{
    Q_DISABLE_COPY_MOVE(WaitCursor)

public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TPrint_Form::TPrint_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(PrintFormName.toString());
    setModal(true);
    buildControls();
    PresetFields();
}

TPrint_Form::~TPrint_Form() = default;

void TPrint_Form::buildControls()
{
    // Captions and hints come from the language table.
    auto *column = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    column->addLayout(grid);

    // Each label names its field, to a screen reader too.
    auto *fileLabel = named<QLabel>(u"LPrintFile"_s, this);
    grid->addWidget(fileLabel, 0, 0);
    m_fileEdit = named<QLineEdit>(u"ED_PrintFile"_s, this);
    fileLabel->setBuddy(m_fileEdit);
    // Only the Choose button changes it, so the name is always one the dialog chose.
    m_fileEdit->setReadOnly(true);
    m_fileEdit->setMinimumWidth(320);
    grid->addWidget(m_fileEdit, 0, 1, 1, 2);
    auto *choose = named<QPushButton>(u"BB_PrintChoose"_s, this);
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &TPrint_Form::BB_PrintChooseClick);
    grid->addWidget(choose, 0, 3);

    auto *languages = named<QGroupBox>(u"RG_PrintLanguage"_s, this);
    auto *languageRow = new QHBoxLayout(languages);
    m_czech = named<QRadioButton>(u"RG_PrintLanguage_0"_s, languages);
    m_english = named<QRadioButton>(u"RG_PrintLanguage_1"_s, languages);
    languageRow->addWidget(m_czech);
    languageRow->addWidget(m_english);
    languageRow->addStretch();
    grid->addWidget(languages, 1, 0, 1, 4);

    auto *questionsLabel = named<QLabel>(u"LPrintQuestions"_s, this);
    grid->addWidget(questionsLabel, 2, 0);
    m_questionCount = named<QSpinBox>(u"SE_PrintQuestions"_s, this);
    questionsLabel->setBuddy(m_questionCount);
    m_questionCount->setRange(0, int(MaxTestQuestions));
    connect(m_questionCount, &QSpinBox::valueChanged, this, [this] { RefreshPrint(); });
    grid->addWidget(m_questionCount, 2, 1);

    auto *seedLabel = named<QLabel>(u"LPrintSeed"_s, this);
    grid->addWidget(seedLabel, 3, 0);
    m_seedEdit = named<QLineEdit>(u"ED_PrintSeed"_s, this);
    seedLabel->setBuddy(m_seedEdit);
    m_seedEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), m_seedEdit));
    grid->addWidget(m_seedEdit, 3, 1);
    auto *newSeed = named<QPushButton>(u"BB_PrintNewSeed"_s, this);
    newSeed->setAutoDefault(false);
    connect(newSeed, &QPushButton::clicked, this, &TPrint_Form::BB_PrintNewSeedClick);
    m_newSeed = newSeed;
    grid->addWidget(newSeed, 3, 2, Qt::AlignLeft);

    m_answerKey = named<QCheckBox>(u"CB_PrintKey"_s, this);
    grid->addWidget(m_answerKey, 4, 0, 1, 4);
    grid->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    column->addLayout(buttons);
    auto *print = named<QPushButton>(u"BB_Print"_s, this);
    auto *pdf = named<QPushButton>(u"BB_PrintPdf"_s, this);
    auto *close = named<QPushButton>(u"BB_PrintClose"_s, this);
    print->setDefault(true);
    pdf->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, &TPrint_Form::BB_PrintClick);
    connect(pdf, &QPushButton::clicked, this, &TPrint_Form::BB_PrintPdfClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addStretch();
    buttons->addWidget(close);
}

QString TPrint_Form::text(QStringView name) const
{
    return LanguageText(PrintFormName, name, Language);
}

void TPrint_Form::PresetFields()
{
    m_fileEdit->setText(QDir::toNativeSeparators(TestFileName.isEmpty() ? DataDir() + u"qtest.tkt"_s
                                                                        : TestFileName));
    (Language == langCzech ? m_czech : m_english)->setChecked(true);
    m_questionCount->setValue(0);
    BB_PrintNewSeedClick();
    m_answerKey->setChecked(false);
    RefreshPrint();
}

void TPrint_Form::RefreshPrint()
{
    m_questionCount->setSpecialValueText(text(u"AllQuestions"));
    // All questions in file order draw nothing: the seed would not change the paper.
    const bool drawn = m_questionCount->value() > 0;
    m_seedEdit->setEnabled(drawn);
    m_newSeed->setEnabled(drawn);
}

void TPrint_Form::BB_PrintChooseClick()
{
    FileDialogRequest request;
    request.parent = this;
    request.directory = QFileInfo(m_fileEdit->text()).absolutePath();
    request.filter = TestFileFilter.toString();
    const QString chosen = appShell().getOpenFileName(request);
    if (chosen.isEmpty())
        return;
    m_fileEdit->setText(QDir::toNativeSeparators(chosen));
    RefreshPrint();
}

void TPrint_Form::BB_PrintNewSeedClick()
{
    m_seedEdit->setText(QString::number(quint32(RandomGenerator()())));
}

std::optional<TPrintOptions> TPrint_Form::optionsFromFields()
{
    TPrintOptions options;
    options.english = m_english->isChecked();
    options.questions = m_questionCount->value();
    options.key = m_answerKey->isChecked();
    options.title = PrintTitleOf(QDir::fromNativeSeparators(m_fileEdit->text()));
    options.dataDir = DataDir();
    if (options.questions > 0) {
        const std::optional<quint32> seed = ParseSeed(m_seedEdit->text());
        if (!seed) {
            ShowMessage(msgPrintBadSeed);
            m_seedEdit->setFocus();
            return std::nullopt;
        }
        options.seed = *seed;
    }
    return options;
}

bool TPrint_Form::loadTest(const TPrintOptions &options, daTest &test)
{
    const QString path = QDir::fromNativeSeparators(m_fileEdit->text());
    const TPrintJobLoad load = LoadTestForPrinting(path, options.questions, test);
    switch (load.failure) {
    case PrintJobFailure::None:
        return true;
    case PrintJobFailure::TestNotFound:
        ShowMessage(msgTestFileNotFound, m_fileEdit->text());
        break;
    case PrintJobFailure::TestUnreadable:
        ReportError(load.errorText);
        break;
    case PrintJobFailure::NotEnoughQuestions:
        ShowMessage(msgNotEnoughQuestions, m_fileEdit->text());
        break;
    }
    return false;
}

void TPrint_Form::reportResult(const TPrintResult &result)
{
    if (!result.ok) {
        ReportError(result.error);
        return;
    }
    if (result.warnings.isEmpty())
        return;
    QStringList lines = result.warnings.first(qMin(result.warnings.size(), MaxWarningLines));
    if (result.warnings.size() > MaxWarningLines)
        lines << u"…"_s;
    ShowMessage(msgPrintPicturesMissing, lines.join(u'\n'));
}

QPrinter &TPrint_Form::printer()
{
    // Made when first needed: a printer asks the print system for its printers.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TPrint_Form::BB_PrintClick()
{
    const std::optional<TPrintOptions> options = optionsFromFields();
    if (!options)
        return;
    // Checked before the printer is chosen, so that a bad file costs no dialog.
    daTest test;
    if (!loadTest(*options, test))
        return;
    QPrinter &target = printer();
    target.setDocName(options->title);
    QPrintDialog dialog(&target, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TPrintResult result;
    {
        const WaitCursor wait;
        // "Print to file" is a save like Save as PDF: the printer would open the name as it
        // is, waiting on a pipe for ever or writing into a device.
        if (target.outputFormat() == QPrinter::PdfFormat && !target.outputFileName().isEmpty())
            result = PrintTestToPdf(test, *options, target.outputFileName());
        else
            result = PrintTest(test, *options, target);
    }
    reportResult(result);
}

void TPrint_Form::BB_PrintPdfClick()
{
    const std::optional<TPrintOptions> options = optionsFromFields();
    if (!options)
        return;
    daTest test;
    if (!loadTest(*options, test))
        return;

    FileDialogRequest request;
    request.parent = this;
    request.filter = text(u"PdfFilter");
    const QString folder = m_pdfFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : m_pdfFolder;
    request.directory = folder;
    request.selectedFile = QDir(folder).filePath(options->title + u".pdf"_s);
    request.confirmOverwrite = true;
    const QString chosen = appShell().getSaveFileName(request);
    if (chosen.isEmpty())
        return;
    const QString target = PdfSaveFileName(chosen);
    // The dialog asked about the name as entered, not about the one with ".pdf" appended.
    if (target != chosen && QFileInfo::exists(target) &&
        ShowMessage(msgPrintReplaceExisting, QDir::toNativeSeparators(target)) != mrYes)
        return;
    m_pdfFolder = QFileInfo(target).absolutePath();

    TPrintResult result;
    {
        const WaitCursor wait;
        result = PrintTestToPdf(test, *options, target);
    }
    reportResult(result);
}
