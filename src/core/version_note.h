#pragma once

// Puts the product version into the executable as an ELF note (owner "Tavik", type 1,
// descriptor: major, minor, release, build as little-endian 16-bit numbers), which
// GetVersionText reads back and `readelf -n` shows. Use once, in the program's own sources.
#define TAVIK_VERSION_NOTE_STR2(x) #x
#define TAVIK_VERSION_NOTE_STR(x) TAVIK_VERSION_NOTE_STR2(x)

// clang-format off
#define TAVIK_DEFINE_VERSION_NOTE(major, minor, release, build)                 \
    __asm__(".pushsection .note.tavik.version,\"a\",@note\n"                    \
            ".balign 4\n"                                                       \
            ".long 6\n"   /* name size: "Tavik" and its zero */                 \
            ".long 8\n"   /* descriptor size */                                 \
            ".long 1\n"   /* type */                                            \
            ".asciz \"Tavik\"\n"                                                \
            ".balign 4\n"                                                       \
            ".short " TAVIK_VERSION_NOTE_STR(major) ","                         \
                      TAVIK_VERSION_NOTE_STR(minor) ","                         \
                      TAVIK_VERSION_NOTE_STR(release) ","                       \
                      TAVIK_VERSION_NOTE_STR(build) "\n"                        \
            ".balign 4\n"                                                       \
            ".popsection\n")
// clang-format on
