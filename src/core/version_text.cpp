// The program's version text, read from the ELF note that version_note.h puts into the
// executable. libelf stays in this one file.

#include "core/useful_routines_unit.h"

#include <QFile>

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cstring>
#include <memory>

// The version lives in an ELF note of the executable: owner "Tavik", type 1, four
// little-endian 16-bit numbers major, minor, release, build.
QString GetVersionText(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    if (elf_version(EV_CURRENT) == EV_NONE)
        return QString();
    std::unique_ptr<Elf, decltype(&elf_end)> elf(elf_begin(fd, ELF_C_READ_MMAP, nullptr), &elf_end);
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
        return QString();

    Elf_Scn *section = nullptr;
    while ((section = elf_nextscn(elf.get(), section)) != nullptr) {
        GElf_Shdr header;
        if (!gelf_getshdr(section, &header) || header.sh_type != SHT_NOTE)
            continue;
        Elf_Data *data = elf_getdata(section, nullptr);
        if (!data || !data->d_buf)
            continue;
        size_t offset = 0;
        GElf_Nhdr note;
        size_t nameOffset = 0;
        size_t descOffset = 0;
        while ((offset = gelf_getnote(data, offset, &note, &nameOffset, &descOffset)) > 0) {
            const auto *bytes = static_cast<const unsigned char *>(data->d_buf);
            if (note.n_type != 1 || note.n_namesz != 6 || note.n_descsz != 8 ||
                std::memcmp(bytes + nameOffset, "Tavik", 6) != 0)
                continue;
            const unsigned char *d = bytes + descOffset;
            auto number = [d](int i) { return int(d[2 * i]) | (int(d[2 * i + 1]) << 8); };
            return QStringLiteral("%1.%2.%3").arg(number(0)).arg(number(2)).arg(number(3));
        }
    }
    return QString();
}
