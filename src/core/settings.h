#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Where tavik.ini is written: beside the program, or in the user's configuration folder when the
// program's folder cannot be written.
QString SettingsFilePath();

// Where tavik.ini is read, in this order: where it is written and, when that is the user's
// file, the one beside the program, which an administrator or a data author may have set up.
// A key is taken from the first file that has it.
QStringList SettingsReadPaths();

// The "language" of section "Main"; 1 when no file has the key, the value is not an integer, or
// it is neither 0 nor 1.
quint8 ReadLanguageSetting(const QStringList &paths);
quint8 ReadLanguageSetting(const QString &path);

// Writes the language on its own line, the rest of the file as it was; when the file does not
// hold it afterwards (and only then) reports "Unable to write to <path>" and returns false. A
// link is written through. A file larger than a settings file may be is left as it is, and the
// report then says so and what to do.
bool WriteLanguageSetting(const QString &path, quint8 language);

// Whether pages may run scripts: "javascript=1" in section "Documents" (off otherwise). The
// program never writes it; a data folder's author sets it.
bool ReadDocumentScriptsSetting(const QStringList &paths);
bool ReadDocumentScriptsSetting(const QString &path);

// [Results]: "askname=1" asks for the student's name at the start of every test, "folder=PATH"
// keeps the record in a shared folder (each machine's user writing a file of their own), and
// "name" is the name given last, offered again at the next test.
struct ResultsSettings {
    bool askName = false;
    QString folder;
    QString studentName;
};
ResultsSettings ReadResultsSettings(const QStringList &paths);
// Keeps the name for the next test; reports "Unable to write to <path>" and returns false when
// the file does not hold it afterwards.
bool WriteStudentNameSetting(const QString &path, const QString &name);

// [Authoring] "source=PATH": the source folder the data folder was last built from in the
// maintenance mode, empty when none was.
QString ReadAuthoringSourceSetting(const QStringList &paths);
// Reports "Unable to write to <path>" and returns false when the file does not hold it
// afterwards.
bool WriteAuthoringSourceSetting(const QString &path, const QString &folder);
