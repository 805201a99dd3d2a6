#pragma once

// The whole program as main() starts it, on a program folder of the test's own: for the tests
// of what the windows do together.

#include "app/program.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <memory>

class ProgramFixture
{
public:
    ProgramFixture();
    ~ProgramFixture();

    // A fresh program folder with data/toc.txt holding contents (empty: no contents file).
    [[nodiscard]] bool makeFolder(const QByteArray &contents);
    QString appDir() const; // ends in '/', as AppDir does
    QString dataPath(const QString &name) const;

    // Constructs and starts the program; with maintenance the maintenance word is its argument.
    TavikProgram &start(bool maintenance = false);
    // The program's end (it stores what it keeps); folder and shell stay for the next start.
    void end();
    // All of it gone, the folder removed.
    void reset();

    TavikProgram &program() const { return *m_program; }
    // A window of the started program by its objectName ("Main_Form", "Review_Form", ...);
    // nullptr for a name it has no window of.
    QWidget *window(const QString &objectName) const;
    FakeShell &shell() const { return *m_shell; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TavikProgram> m_program;
};
