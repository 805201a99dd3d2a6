#pragma once

// File → Rebuild from source… of the maintenance mode: the data folder built again from the
// source folder it was last built from (asked for the first time), the outcome told in the
// interface language. No state of the main window here.

class QWidget;

// True when the data folder was built (and the source folder remembered for next time); false
// when the user cancelled or the build refused, which has been told.
bool RebuildDataFromSource(QWidget *parent);
