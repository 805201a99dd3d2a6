// A program that carries only a version note, for the version-text test.
#include "core/version_note.h"

TAVIK_DEFINE_VERSION_NOTE(2, 5, 3, 7);

int main()
{
    return 0;
}
