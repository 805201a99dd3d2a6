#pragma once

// The question manager's rules on its test, free of widgets: moving through the questions,
// adding and deleting them, the texts of its labels, and the line breaks of question texts.

#include "testfile/test_file.h"

#include <QString>
#include <QStringView>

// The index previous (tag 1) or next (tag 2) to `index` among `count` questions, wrapping at
// both ends; any other tag keeps the index.
int NeighbourIndex(int index, int count, int tag);

// Appends an empty question and makes it the current one.
void AddQuestion(daTest &questions, int &index);

// Deletes the question at `index`. The only question is emptied instead; after the last one the
// new last one is current; otherwise the following questions move up one place and the one that
// followed the deleted question becomes current.
void DeleteQuestion(daTest &questions, int &index);

// "soubor: " (Czech) or "file: " followed by the file-name part of the path.
QString EditorFileLabel(const QString &fileName, quint8 language);
// "index + 1/count", so the first of five questions reads "1/5".
QString EditorCounter(int index, int count);

// Question texts keep line breaks as CR LF. A text field's document separates lines with its
// own characters; these convert between the two.
//
// The length a text takes in its record field: a line break ("\r\n", "\r", "\n" or a document
// separator) counts as the two bytes it becomes.
qsizetype StoredTextLength(QStringView text);
// A document's raw text with every line separator written as "\r\n".
QString StoredTextFromDocument(QStringView rawText);
