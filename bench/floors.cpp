#include "floors.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <numeric>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

extern char **environ;

namespace bench
{

long FloorReaddir(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    long count = 0;
    while (::readdir(dir))
        ++count;
    ::closedir(dir);
    return count;
}

namespace
{

std::vector<unsigned char> readWhole(const std::string &file);

// Windows-1250 bytes to UTF-16, from the system's iconv, made once.
const std::array<char16_t, 256> &cp1250Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        iconv_t cd = ::iconv_open("UTF-16LE", "CP1250");
        for (int byte = 0; byte < 256; ++byte) {
            char in = char(byte);
            char16_t out = 0xFFFD;
            char *inp = &in, *outp = reinterpret_cast<char *>(&out);
            size_t inLeft = 1, outLeft = 2;
            if (cd == iconv_t(-1) || ::iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
                out = byte < 0x80 ? char16_t(byte) : char16_t(0xFFFD);
            t[size_t(byte)] = out;
        }
        if (cd != iconv_t(-1))
            ::iconv_close(cd);
        return t;
    }();
    return table;
}

std::u16string decode(const unsigned char *begin, const unsigned char *end)
{
    const std::array<char16_t, 256> &table = cp1250Table();
    std::u16string text(size_t(end - begin), u'\0');
    for (size_t i = 0; begin != end; ++begin, ++i)
        text[i] = table[*begin];
    return text;
}

} // namespace

long FloorContents(const std::string &file, const std::string &folder)
{
    cp1250Table(); // outside the loop, as the program makes its table once
    const std::vector<unsigned char> bytes = readWhole(file);
    long topics = 0;
    std::vector<std::u16string> fields;
    const unsigned char *p = bytes.data(), *end = bytes.data() + bytes.size();
    while (p < end) {
        const unsigned char *lineEnd =
            static_cast<const unsigned char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        const unsigned char *stop = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (p < stop && *p != '%') {
            const unsigned char *tabs[3] = {};
            const unsigned char *q = p;
            int found = 0;
            for (; q < stop && found < 3; ++q) {
                if (*q == '\t')
                    tabs[found++] = q;
            }
            if (found == 3) {
                fields.push_back(decode(tabs[0] + 1, tabs[1]));
                fields.push_back(decode(tabs[1] + 1, tabs[2]));
                fields.push_back(decode(tabs[2] + 1, stop));
                ++topics;
            }
        }
        p = lineEnd + 1;
    }
    if (FloorReaddir(folder) < 0)
        return -1;
    return bytes.empty() ? -1 : topics;
}

Mapping FloorMmap(const std::string &file)
{
    Mapping mapping;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return mapping;
    struct stat info {
    };
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        void *address =
            ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (address != MAP_FAILED) {
            mapping.address = address;
            mapping.length = size_t(info.st_size);
        }
    }
    ::close(fd);
    return mapping;
}

void UnmapFloor(Mapping mapping)
{
    if (mapping.address)
        ::munmap(mapping.address, mapping.length);
}

std::vector<std::int32_t> FloorShuffle(std::int32_t n, std::mt19937 &generator, std::int32_t draws)
{
    std::vector<std::int32_t> values(static_cast<size_t>(n));
    std::iota(values.begin(), values.end(), 0);
    const std::int32_t steps = draws < 0 || draws > n ? n : draws;
    for (std::int32_t i = 0; i < steps; ++i) {
        std::uniform_int_distribution<std::int32_t> pick(i, n - 1);
        std::swap(values[size_t(i)], values[size_t(pick(generator))]);
    }
    return values;
}

namespace
{

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

std::vector<unsigned char> readWhole(const std::string &file)
{
    std::vector<unsigned char> data;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    struct stat info {
    };
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        data.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        data.resize(done);
    }
    ::close(fd);
    return data;
}

} // namespace

FullDecode FloorJpegDecode(const std::string &file, int denominator)
{
    FullDecode result;
    const std::vector<unsigned char> data = readWhole(file);
    if (data.empty()) {
        result.error = "cannot read " + file;
        return result;
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    std::vector<unsigned char> pixels;
    if (setjmp(errors.jump)) {
        result.error = errors.message;
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * size_t(info.output_components);
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    result.width = int(info.output_width);
    result.height = int(info.output_height);
    result.components = info.output_components;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

} // namespace bench
