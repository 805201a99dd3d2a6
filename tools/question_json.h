#pragma once

// Test files as JSON: an array of questions in file order, each an object with "TextCZ",
// "TextEN" (strings), "Images" (six names), "AnswersCZ", "AnswersEN" (six strings each) and
// "Correct" (six flag bytes). Records are built by the test file format's own rule
// (BuildQuestionRecord), so a file made here is what the question manager would have saved.

#include "console.h"
#include "testfile/test_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The JSON object of one record, indented by `indent` spaces, without a line end after it.
QByteArray QuestionToJson(const TQuestionRecord &record, int indent);

// Builds the records of a JSON document. Returns the problems found, each naming the
// question (1-based) and the field; `test` is filled only when there are none.
QStringList QuestionsFromJson(const QByteArray &json, daTest &test);

// tavik-data export FILE.tkt
int ExportCommand(const QString &testFile, const Console &console);
// tavik-data import FILE.json OUT.tkt
int ImportCommand(const QString &jsonFile, const QString &outFile, const Console &console);
