#pragma once

// The six answer slots as the testing and review windows show them.

#include "testfile/test_file.h"

#include <QString>
#include <QStringView>

#include <array>

inline constexpr std::array<QStringView, QuestionSlots> SlotLetters{u"(a)", u"(b)", u"(c)",
                                                                    u"(d)", u"(e)", u"(f)"};

// What a screen reader calls an answer's tick box: the whole answer, or the slot's letter when
// the answer is empty.
inline QString AnswerTickName(size_t slot, const QString &answer)
{
    return answer.isEmpty() ? SlotLetters[slot].toString() : answer;
}
