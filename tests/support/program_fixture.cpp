#include "program_fixture.h"

#include "core/support_unit.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

ProgramFixture::ProgramFixture() = default;
ProgramFixture::~ProgramFixture() = default;

bool ProgramFixture::makeFolder(const QByteArray &contents)
{
    reset();
    m_folder = std::make_unique<QTemporaryDir>();
    m_shell = std::make_unique<FakeShell>();
    if (!m_folder->isValid() || !QDir(m_folder->path()).mkpath(u"data"_s))
        return false;
    return contents.isEmpty() || WriteBytes(dataPath(u"toc.txt"_s), contents);
}

QString ProgramFixture::appDir() const
{
    return m_folder->path() + u'/';
}

QString ProgramFixture::dataPath(const QString &name) const
{
    return appDir() + u"data/"_s + name;
}

TavikProgram &ProgramFixture::start(bool maintenance)
{
    QStringList arguments{QCoreApplication::applicationFilePath()};
    if (maintenance)
        arguments << MaintenanceWord();
    m_program = std::make_unique<TavikProgram>(ProgramSetup{appDir(), arguments, m_shell.get()});
    m_program->start();
    return *m_program;
}

void ProgramFixture::end()
{
    m_program.reset();
}

void ProgramFixture::reset()
{
    m_program.reset();
    m_shell.reset();
    m_folder.reset();
}

QWidget *ProgramFixture::window(const QString &objectName) const
{
    if (!m_program)
        return nullptr;
    TavikProgram &p = *m_program;
    if (objectName == u"Main_Form")
        return &p.mainForm();
    if (objectName == u"Testing_Form")
        return &p.testingForm();
    if (objectName == u"QM_Form")
        return &p.qmForm();
    if (objectName == u"Options_Form")
        return &p.optionsForm();
    if (objectName == u"Search_Form")
        return &p.searchForm();
    if (objectName == u"Print_Form")
        return &p.printForm();
    if (objectName == u"Review_Form")
        return &p.testingForm().reviewForm();
    if (objectName == u"Master_Form")
        return &p.masterForm();
    return nullptr;
}
