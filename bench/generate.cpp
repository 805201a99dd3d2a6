// Writes the benchmark's inputs:
//   bench_generate contents APPDIR TOPICS PAGES   APPDIR/data/toc.txt and its documents
//   bench_generate tkt FILE QUESTIONS              a test file
//   bench_generate jpeg FILE SIDE                  a SIDE × SIDE colour JPEG
//
// Plain C++ and libjpeg: no part of the program is used, so the inputs do not depend on the
// code they measure.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace
{

constexpr char PageDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char KindLetters[] = "XABCDE";
constexpr size_t RecordSize = 15542;
constexpr size_t TextSize = 1000;

int fail(const std::string &what)
{
    std::fprintf(stderr, "bench_generate: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

bool touch(int dirFd, const std::string &name)
{
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// 100 headings ("none") of TOPICS / 100 topics each; every topic has its main page, PAGES pages
// of each of the six kinds, and description variants of the main page and of every tenth page,
// in English (the language the program starts in).
int generateContents(const std::string &appDir, int topics, int pages)
{
    const std::string data = appDir + "/data";
    if (::mkdir(appDir.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(appDir);
    if (::mkdir(data.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(data);
    const int dirFd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return fail(data);

    std::string toc = "% generated contents file\r\n";
    const int perSection = topics >= 100 ? topics / 100 : topics;
    long files = 0;
    char name[64];
    for (int t = 0; t < topics; ++t) {
        if (t % perSection == 0) {
            // Czech captions in Windows-1250: "Oddíl" with í = 0xED.
            std::snprintf(name, sizeof name, "10\tnone\tOdd\xEDl %d\tSection %d\r\n",
                          t / perSection + 1, t / perSection + 1);
            toc += name;
        }
        const std::string index = "topic" + std::to_string(t);
        toc += "20\t" + index + "\tT\xE9ma " + std::to_string(t) + "\tTopic " + std::to_string(t) +
               "\r\n";
        if (!touch(dirFd, index + "EN.html") || !touch(dirFd, index + "ENP.html"))
            return fail(data + "/" + index);
        files += 2;
        for (const char *kind = KindLetters; *kind; ++kind) {
            for (int p = 0; p < pages && p < 36; ++p) {
                const std::string page = index + "EN" + *kind + PageDigits[p];
                if (!touch(dirFd, page + ".html"))
                    return fail(data + "/" + page);
                ++files;
                if (p % 10 == 0) {
                    if (!touch(dirFd, page + "P.html"))
                        return fail(data + "/" + page);
                    ++files;
                }
            }
        }
    }
    ::close(dirFd);
    FILE *out = std::fopen((data + "/toc.txt").c_str(), "wb");
    if (!out || std::fwrite(toc.data(), 1, toc.size(), out) != toc.size() || std::fclose(out))
        return fail(data + "/toc.txt");
    std::printf("contents: %d topics, %ld documents in %s\n", topics, files, data.c_str());
    return 0;
}

void putText(std::vector<char> &record, size_t offset, const std::string &text)
{
    std::memcpy(record.data() + offset, text.data(), std::min(text.size(), TextSize));
}

// Records of realistic fill: two question texts, three image names, six answers in each
// language, two correct answers.
int generateTest(const std::string &file, long questions)
{
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
        return fail(file);
    std::vector<char> record(RecordSize);
    for (long q = 0; q < questions; ++q) {
        std::fill(record.begin(), record.end(), 0);
        const std::string n = std::to_string(q + 1);
        putText(record, 0x0000, "Ot\xE1zka " + n + ": kter\xE1 struktura je na sn\xEDmku?");
        putText(record, 0x03E8, "Question " + n + ": which structure does the picture show?");
        for (int slot = 0; slot < 3; ++slot) {
            const std::string image = "img/q" + n + "_" + std::to_string(slot + 1) + ".jpg";
            record[0x07D0 + 256 * size_t(slot)] = char(image.size());
            std::memcpy(record.data() + 0x07D0 + 256 * size_t(slot) + 1, image.data(),
                        image.size());
        }
        for (int a = 0; a < 6; ++a) {
            const std::string letter(1, char('a' + a));
            putText(record, 0x0DD0 + TextSize * size_t(a),
                    "Odpov\xEC"
                    "d " +
                        letter + " " + n);
            putText(record, 0x2540 + TextSize * size_t(a), "Answer " + letter + " " + n);
        }
        record[0x3CB0 + size_t(q % 6)] = 1;
        record[0x3CB0 + size_t((q + 3) % 6)] = 1;
        if (std::fwrite(record.data(), 1, record.size(), out) != record.size())
            return fail(file);
    }
    if (std::fclose(out) != 0)
        return fail(file);
    std::printf("tkt: %ld questions, %ld bytes in %s\n", questions, questions * long(RecordSize),
                file.c_str());
    return 0;
}

// Something like a micrograph: large grains of slowly varying tone, grain boundaries, and
// fine texture, so that the entropy coder has as much to do as with a photograph.
int generateJpeg(const std::string &file, int side, int quality)
{
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
        return fail(file);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(side);
    info.image_height = JDIMENSION(side);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(side) * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double u = double(x) / side, v = double(y) / side;
            const double grains =
                std::sin(u * 37 + std::sin(v * 11) * 3) * std::cos(v * 29 + std::sin(u * 13) * 2);
            const double boundary = std::fabs(grains) < 0.04 ? -60 : 0;
            noise = noise * 1664525u + 1013904223u;
            const double fine = double((noise >> 24) & 15) - 7.5;
            const double tone = 128 + 70 * grains + boundary + fine;
            const auto clamp = [](double value) {
                return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
            };
            row[size_t(x) * 3 + 0] = clamp(tone + 20 * u);
            row[size_t(x) * 3 + 1] = clamp(tone * 0.9 + 10);
            row[size_t(x) * 3 + 2] = clamp(tone * 0.8 + 30 * v);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    if (std::fclose(out) != 0)
        return fail(file);
    struct stat written {
    };
    ::stat(file.c_str(), &written);
    std::printf("jpeg: %d x %d, quality %d, %lld bytes in %s\n", side, side, quality,
                static_cast<long long>(written.st_size), file.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "contents" && argc >= 3)
        return generateContents(argv[2], argc > 3 ? std::atoi(argv[3]) : 2000,
                                argc > 4 ? std::atoi(argv[4]) : 20);
    if (what == "tkt" && argc >= 3)
        return generateTest(argv[2], argc > 3 ? std::atol(argv[3]) : 10000);
    if (what == "jpeg" && argc >= 3)
        return generateJpeg(argv[2], argc > 3 ? std::atoi(argv[3]) : 3000,
                            argc > 4 ? std::atoi(argv[4]) : 90);
    std::fprintf(stderr, "usage: bench_generate contents APPDIR [TOPICS PAGES]\n"
                         "       bench_generate tkt FILE [QUESTIONS]\n"
                         "       bench_generate jpeg FILE [SIDE QUALITY]\n");
    return 2;
}
