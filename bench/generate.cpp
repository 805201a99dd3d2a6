// Writes the benchmark's inputs:
//   bench_generate contents APPDIR TOPICS         APPDIR/data/toc.txt, its documents, title.html
//   bench_generate next6 APPDIR SIDE               APPDIR/data/next6.tkt and its six pictures
//   bench_generate tkt FILE QUESTIONS              a test file
//   bench_generate jpeg FILE SIDE                  a SIDE × SIDE colour JPEG
//   bench_generate gift FILE QUESTIONS             a GIFT question bank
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

bool touch(int dirFd, const std::string &name, const std::string &contents = std::string())
{
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = contents.empty() ||
                         ::write(fd, contents.data(), contents.size()) == ssize_t(contents.size());
    ::close(fd);
    return written;
}

// A reference laid out as a real one: TOPICS topics under headings of 100 ("none"), all
// documents in the one data folder, in both languages. Each topic has its main page, 0 to 3
// further pages, 0 to 2 pages of each state of the material, and a description of the main
// page and of the first page of a state now and then; plus title.html. About 16 files a topic.
int generateContents(const std::string &appDir, int topics)
{
    const std::string data = appDir + "/data";
    if (::mkdir(appDir.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(appDir);
    if (::mkdir(data.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(data);
    const int dirFd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return fail(data);
    if (!touch(dirFd, "title.html", "<html><body><h1>Tavik</h1></body></html>\n"))
        return fail(data + "/title.html");

    std::string toc = "% generated contents file\r\n";
    long files = 1;
    char line[160];
    for (int t = 0; t < topics; ++t) {
        if (t % 100 == 0) {
            // Czech captions in Windows-1250: "Oddíl" with í = 0xED, "č" = 0xE8.
            std::snprintf(
                line, sizeof line,
                "10\tnone\tOdd\xEDl %d: oceli a litiny\tSection %d: steels and cast irons\r\n",
                t / 100 + 1, t / 100 + 1);
            toc += line;
        }
        const std::string index = "struct" + std::to_string(t);
        std::snprintf(line, sizeof line,
                      "20\t%s\tStruktura \xE8. %d (ocel s %d,%d %% C)\tStructure no. %d (steel, "
                      "%d.%d %% C)\r\n",
                      index.c_str(), t, t % 2, t % 10, t, t % 2, t % 10);
        toc += line;
        for (const char *language : {"CZ", "EN"}) {
            const std::string stem = index + language;
            std::vector<std::string> names{stem + ".html"};
            if (t % 3 == 0)
                names.push_back(stem + "P.html");
            for (int k = 0; k < 6; ++k) {
                const int pages = k == 0 ? t % 4 : (t + k) % 3;
                for (int p = 0; p < pages; ++p)
                    names.push_back(stem + KindLetters[k] + PageDigits[p] + ".html");
                if (pages > 0 && (t + k) % 4 == 0)
                    names.push_back(stem + KindLetters[k] + "0P.html");
            }
            for (const std::string &name : names) {
                if (!touch(dirFd, name))
                    return fail(data + "/" + name);
            }
            files += long(names.size());
        }
    }
    ::close(dirFd);
    FILE *out = std::fopen((data + "/toc.txt").c_str(), "wb");
    if (!out || std::fwrite(toc.data(), 1, toc.size(), out) != toc.size() || std::fclose(out))
        return fail(data + "/toc.txt");
    std::printf("contents: %d topics, %ld files in %s\n", topics, files, data.c_str());
    return 0;
}

// Multiple-choice questions as a teacher writes them: a title, a Czech question of a sentence
// or two, one right answer and five wrong ones.
int generateGift(const std::string &file, long questions)
{
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
        return fail(file);
    for (long q = 0; q < questions; ++q) {
        const std::string n = std::to_string(q + 1);
        const std::string text = "::Ot\xC3\xA1zka " + n +
                                 "::Kter\xC3\xA1 struktura vznik\xC3\xA1 p\xC5\x99i kalen\xC3\xAD "
                                 "oceli \xC4\x8D\xC3\xADslo " +
                                 n +
                                 "? Vyberte jednu z mo\xC5\xBEnost\xC3\xAD n\xC3\xAD\xC5\xBE"
                                 "e.{\n"
                                 "=martenzit " +
                                 n + "\n~ferit a perlit " + n + "\n~bainit horn\xC3\xAD " + n +
                                 "\n~austenit zbytkov\xC3\xBD " + n + "\n~ledeburit " + n +
                                 "\n~cementit " + n + "\n}\n\n";
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
            return fail(file);
    }
    if (std::fclose(out) != 0)
        return fail(file);
    std::printf("gift: %ld questions in %s\n", questions, file.c_str());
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

// A test of two questions in APPDIR/data: the first without pictures, the second with six
// SIDE × SIDE pictures (img/next1.jpg … img/next6.jpg).
int generateNext6(const std::string &appDir, int side)
{
    const std::string data = appDir + "/data";
    const std::string img = data + "/img";
    for (const std::string &folder : {appDir, data, img}) {
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return fail(folder);
    }
    for (int k = 1; k <= 6; ++k) {
        // Each its own file, as a real question's pictures are.
        if (generateJpeg(img + "/next" + std::to_string(k) + ".jpg", side, 90 - k) != 0)
            return 1;
    }
    const std::string file = data + "/next6.tkt";
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
        return fail(file);
    std::vector<char> record(RecordSize);
    for (int q = 0; q < 2; ++q) {
        std::fill(record.begin(), record.end(), 0);
        putText(record, 0x0000, q ? "Ot\xE1zka s obr\xE1zky" : "Ot\xE1zka bez obr\xE1zk\xF9");
        putText(record, 0x03E8, q ? "A question with pictures" : "A question without pictures");
        for (int slot = 0; q && slot < 6; ++slot) {
            const std::string image = "img/next" + std::to_string(slot + 1) + ".jpg";
            record[0x07D0 + 256 * size_t(slot)] = char(image.size());
            std::memcpy(record.data() + 0x07D0 + 256 * size_t(slot) + 1, image.data(),
                        image.size());
        }
        for (int a = 0; a < 6; ++a) {
            const std::string answer =
                "Answer " + std::string(1, char('a' + a)) + (q ? " of two" : " of one");
            putText(record, 0x0DD0 + TextSize * size_t(a), answer);
            putText(record, 0x2540 + TextSize * size_t(a), answer);
        }
        record[0x3CB0] = 1;
        if (std::fwrite(record.data(), 1, record.size(), out) != record.size())
            return fail(file);
    }
    if (std::fclose(out) != 0)
        return fail(file);
    std::printf("next6: two questions in %s\n", file.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "contents" && argc >= 3)
        return generateContents(argv[2], argc > 3 ? std::atoi(argv[3]) : 20000);
    if (what == "next6" && argc >= 3)
        return generateNext6(argv[2], argc > 3 ? std::atoi(argv[3]) : 3000);
    if (what == "tkt" && argc >= 3)
        return generateTest(argv[2], argc > 3 ? std::atol(argv[3]) : 10000);
    if (what == "jpeg" && argc >= 3)
        return generateJpeg(argv[2], argc > 3 ? std::atoi(argv[3]) : 3000,
                            argc > 4 ? std::atoi(argv[4]) : 90);
    if (what == "gift" && argc >= 3)
        return generateGift(argv[2], argc > 3 ? std::atol(argv[3]) : 20000);
    std::fprintf(stderr, "usage: bench_generate contents APPDIR [TOPICS]\n"
                         "       bench_generate next6 APPDIR [SIDE]\n"
                         "       bench_generate tkt FILE [QUESTIONS]\n"
                         "       bench_generate jpeg FILE [SIDE QUALITY]\n"
                         "       bench_generate gift FILE [QUESTIONS]\n");
    return 2;
}
